// The compass calibration flags the compass calibration page sets and clears: whether a
// calibration runs and the compass check flag that a new calibration clears. They belong to
// EventGenerator and are read and written under its mutex; the calibrated flag itself is the
// one of the sensor record (tEventGenerator::SensorCalibration).
#pragma once

#include <cstdint>

struct tCompassCalibrationState {
    uint8_t calibrating = 0;
    uint8_t checked = 0;
};

// The one state object; hold EventGenerator().Mutex() while using it.
tCompassCalibrationState& CompassCalibrationState();
