#include "events/generator/CompassCalibrationState.h"

tCompassCalibrationState& CompassCalibrationState() {
    static tCompassCalibrationState state;
    return state;
}
