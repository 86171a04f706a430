// The set-up pages the window factory builds by their window keys: the start-up window, the
// display test, Screen, Sounds, Language, Units of Measure, Internal System Info. and Compass
// Calibration.
#pragma once

// Also lists the pages' layout tables.
void RegisterSettingsPages();
