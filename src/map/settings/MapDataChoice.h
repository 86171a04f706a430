// The map data choice of one map index (settings record 32): how much map detail, which
// outlines and which kind of map data a view draws. The map database keeps the choice each
// view was last reset with.
#pragma once

#include <cstdint>

#include "base/text/String.h"

struct tMapDataChoice {
    int32_t earthMapDetail = 2;  // 0 "Off" .. 3 "High"; int16 in the stream
    bool drawBoundaries = true;
    int32_t mapKind = 0;  // 3: vector charts (chartName); int16 in the stream
    bool landGray = false;
    tString chartName;
    bool dataFlag = false;  // kept and written back
    int16_t dataValue = 0;  // kept and written back
};
