// One tidal-current event or one point of a current curve, as the current predictor produces
// it and the current station reply carries it. The speed keeps the unit of the station's
// constants (knots), signed by the direction of flow; times are seconds since 2000-01-01
// 00:00:00 in the unit's local time.
#pragma once

#include <cstdint>

struct tCurrentEvent {
    enum tKind : int32_t {
        kEmpty = 0,
        kEbbing = 1,
        kFlooding = 2,
        kSlack = 3,  // chart stations only
        kMaximumFlood = 4,
        kMaximumEbb = 5,
        kSlackBeforeFlood = 6,  // the flood begins
        kSlackBeforeEbb = 7,    // the ebb begins
    };
    // The kind of a curve sample.
    static constexpr int32_t kSample = kFlooding;

    int32_t mKind = kEmpty;
    float mSpeed = 0.0f;
    float mDirection = 0.0f;  // degrees; 0 in samples
    int32_t mTime = 0;

    bool operator==(const tCurrentEvent& other) const = default;
};
static_assert(sizeof(tCurrentEvent) == 16);
