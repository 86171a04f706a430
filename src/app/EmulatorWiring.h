// Connects the host to the unit software: keys to KeyServer, the drawing engine's frames and
// LCD controls to the host LCD, Screen Copy's redraw, the power-off post to GroupManager, and
// the serial ports' pacing.
#pragma once

void InstallEmulatorWiring();
// The window's power-off: posts GroupManager (server 11) its power-off message; with no
// GroupManager registered the emulator exits at once. Called inside an interrupt entry.
void PostPowerOff();
