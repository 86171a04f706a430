// The fix record that the GPS server publishes in every fix notice and that Navigation and
// EventGenerator copy: six flag bytes, the position and its motion, the averaged position
// error and turn rate, and the source of the differential corrections.
#pragma once

#include <cstdint>

#include "base/geo/Position.h"

struct tGpsFix {
    static constexpr int32_t kNoTime = -1;

    uint8_t mPresent = 0;       // this epoch carries receiver or simulator data
    uint8_t mValid = 0;         // the position is a usable fix
    uint8_t mThreeD = 0;        // the altitude is measured
    uint8_t mDifferential = 0;  // corrections are applied
    uint8_t mSimulated = 0;
    uint8_t mSixthFlag = 0;         // set by the binary receiver and the simulator, clear for NMEA
    tPosition mPosition;            // radians, WGS-84
    double mAltitude = 0.0;         // feet
    double mSpeed = 0.0;            // knots over ground
    double mClimbRate = 0.0;        // feet per minute, average of 7 samples
    double mCourse = 0.0;           // radians over ground, smoothed
    double mPositionError = 0.0;    // feet, average of 15 samples
    double mTurnRate = 0.0;         // degrees per second, average of 2 samples
    int32_t mDifferentialKind = 0;  // 0 none, 1 WAAS, 2 beacon DGPS
    // The first fix accepted after a rejected position jump, farther than a jump from the last
    // accepted one: the unit did not travel there.
    uint8_t mJumped = 0;
    // UTC seconds since 2000 of the receiver's epoch that gave the fix; kNoTime for a fix
    // without one (the simulator's, a silent receiver's, an epoch without its date).
    int32_t mTime = kNoTime;
};
