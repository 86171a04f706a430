// One tide station's day as the tide station reply carries it and the tide page keeps it: the
// station's name, its high and low waters and a curve of height samples. The record holds no
// pointer into its producer's data, so every copy stands alone; copying copies every slot,
// whatever the counts say.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "events/requests/TideEvent.h"

struct tTidePrediction {
    static constexpr int32_t kMaxEvents = 5;
    static constexpr int32_t kMaxSamples = 180;
    static constexpr int32_t kReservedSlots = 2;

    // Empty name, event count 5 of empty events, no samples, every slot of kind 0.
    tTidePrediction() = default;

    tString mName;  // words capitalised
    int32_t mEventCount = kMaxEvents;
    tTideEvent mEvents[kMaxEvents];  // high and low waters in time order
    int32_t mSampleCount = 0;
    tTideEvent mSamples[kMaxSamples];  // every valid one of kind 3, in time order
    tTideEvent mReserved[kReservedSlots];
};
