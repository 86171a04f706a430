// Connects GroupManager (window system) to the subsystems above it: its sounds to Audio, the
// alarm re-evaluation to Alarms, the sound settings from Audio's record; and the events
// subsystem's links (interface started, language, alarm window, sound parameters) back to
// GroupManager. What is not built yet stays a stand-in: the serial port and beacon settings,
// EventGenerator's power-off save and periodic tick, the PC link, ModeServer and the window
// factory.
#pragma once

void InstallGroupManagerWiring();
