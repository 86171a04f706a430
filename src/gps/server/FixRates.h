// The turn rate and climb rate of successive fixes: each is the change since the previous fix
// over the elapsed host time, kept as a short moving average that a gap of 2 s or more (or a
// clock that did not advance) resets to 0. Owned by the GPS server, used under its mutex.
#pragma once

#include <cstdint>

#include "base/numeric/MovingAverage.h"

class tFixRates {
public:
    tFixRates();

    // Degrees per second (average of 2) for the course (radians) at host millisecond now.
    double TurnRate(double course, uint32_t now);
    // Feet per minute (average of 7) for the altitude (feet).
    double ClimbRate(double altitude, uint32_t now);

    static constexpr uint32_t kGapMs = 2000;

private:
    tMovingAverage mTurn{2, 100.0f};
    tMovingAverage mClimb{7, 100.0f};
    double mPreviousCourse = 0.0;
    uint32_t mCourseTick = 0;
    double mPreviousAltitude = 0.0;
    uint32_t mAltitudeTick = 0;
};
