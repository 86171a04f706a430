// The unit conversions the simulator page and its steering overlay share: speed from knots and
// altitude from feet in the user's units, and whole degrees of a course.
#pragma once

#include <cstdint>

#include "base/text/String.h"

// Knots to the speed unit of the speed/distance choice (statute, nautical, metric).
double SimulatorSpeedFactor(int32_t speedUnit);
// Feet to the altitude unit (feet, metres).
double SimulatorAltitudeFactor(int32_t altitudeUnit);
// A course in radians as whole degrees, 0 to 359.
int32_t SimulatorTrackDegrees(double radians);
tString SimulatorSpeedUnitText(int32_t speedUnit, int32_t language);
tString SimulatorAltitudeUnitText(int32_t altitudeUnit, int32_t language);
tString SimulatorHeadingUnitText(int32_t headingUnit, int32_t language);

inline constexpr int32_t kSimulatorSpeedUnit = 0;
inline constexpr int32_t kSimulatorAltitudeUnit = 2;
inline constexpr int32_t kSimulatorHeadingUnit = 4;  // 0 true, 1 magnetic
