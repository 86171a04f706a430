// One tidal-current station's day as the current station reply carries it and the current
// page keeps it: the station's name, its slacks and maxima and a curve of speed samples. Like
// tTidePrediction it stands alone, and copying copies every slot.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "events/requests/CurrentEvent.h"

struct tCurrentPrediction {
    static constexpr int32_t kMaxEvents = 11;
    static constexpr int32_t kMaxSamples = 180;
    static constexpr int32_t kReservedSlots = 2;

    // Empty name, event count 11 and sample count 180, every slot of kind 0.
    tCurrentPrediction() = default;

    tString mName;  // words capitalised
    int32_t mEventCount = kMaxEvents;
    tCurrentEvent mEvents[kMaxEvents];  // in time order
    int32_t mSampleCount = kMaxSamples;
    tCurrentEvent mSamples[kMaxSamples];  // valid ones of kind 2 with direction 0
    tCurrentEvent mReserved[kReservedSlots];
};
