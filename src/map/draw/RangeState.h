// The address ranges along a line with segment records: for each run of points, the numbers at
// its start and their steps over the run on the first side (B) and the second side (C), and a
// further counter A. Each segment record moves the state on to its run.
#pragma once

#include <cstdint>

#include "map/style/SegmentRecord.h"

struct tRangeState {
    uint8_t mType = 0;
    int32_t mA = 0;
    int32_t mStepA = 0;
    int32_t mB = 0;
    int32_t mStepB = 0;
    int32_t mC = 0;
    int32_t mStepC = 0;

    bool operator==(const tRangeState& other) const = default;
};

void AdvanceRangeState(tRangeState* state, const tSegmentRecord& record, bool* changed);
