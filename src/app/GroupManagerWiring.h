// Connects GroupManager (window system) to the subsystems above it: its sounds to Audio, the
// alarm re-evaluation to Alarms, the sound settings from Audio's record; its once-a-second
// tick, power-off save, blink phase, demo mode and the PC link of the software-update start to
// EventGenerator; the message box time-out to EventGenerator's delayed event 0; and the events
// subsystem's links (interface started, language, alarm window, sound parameters) and the menu
// rows' current group and window count back to GroupManager. The serial port and beacon
// settings stay stand-ins until SerialServer exists.
#pragma once

void InstallGroupManagerWiring();
