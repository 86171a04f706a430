// Connects GroupManager (window system) to the subsystems above it: its sounds to Audio, the
// alarm re-evaluation to Alarms, the sound settings from Audio's record; and the events
// subsystem's links (interface started, language, alarm window, sound parameters) and the menu
// rows' current group and window count back to GroupManager. What is not built yet stays a
// stand-in: the serial port and beacon settings, EventGenerator's power-off save, periodic
// tick, blink phase and demo mode, and the PC link of start-up mode 4.
#pragma once

void InstallGroupManagerWiring();
