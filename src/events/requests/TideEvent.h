// One tide event or one point of a tide curve, as the tide predictor produces it and the tide
// station reply carries it. Heights are metres above the station's chart datum; times are
// seconds since 2000-01-01 00:00:00 in the unit's local time.
#pragma once

#include <cstdint>

struct tTideEvent {
    enum tKind : int32_t {
        kEmpty = 0,
        kHighWater = 1,
        kLowWater = 2,
        kSample = 3,
        kRising = 5,   // a present height after a low water (PredictTideNow only)
        kFalling = 6,  // a present height after a high water (PredictTideNow only)
    };

    int32_t mKind = kEmpty;
    float mHeight = 0.0f;
    int32_t mTime = 0;

    bool operator==(const tTideEvent& other) const = default;
};
static_assert(sizeof(tTideEvent) == 12);
