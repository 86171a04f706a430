// The pages of the GPS receiver side: status, power, alarms, initialisation, simulator and
// altitude calibration, and the position and power status windows of the screen groups.
// Registers them by window key, with every page's layout table.
#pragma once

void RegisterGpsPages();
