// Record 16 of a cell-indexed chart, its header: the magic word, then the fields below in
// this order (at least 130 data bytes). The readers of the chart decide which fields besides
// the bounds they use.
#pragma once

#include <cstdint>

#include "charts/engine/ChartGeodesy.h"
#include "charts/engine/ChartStatus.h"

struct tChartHeaderRecord {
    uint8_t mByte0 = 0;
    uint16_t mWord0 = 0;
    uint32_t mValue0 = 0;
    uint16_t mWords1[7] = {};
    char mText1[9] = {};  // 8 characters and a terminating zero
    char mText2[9] = {};
    tChartPoint mSouthWest;
    tChartPoint mNorthEast;
    uint16_t mWord2 = 0;
    uint16_t mWords3[10] = {};
    uint8_t mByte1 = 0;
    uint16_t mWords4[2] = {};
    uint8_t mBytes2[2] = {};
    uint16_t mWord5 = 0;
    uint32_t mValues6[7] = {};
    uint16_t mWord7 = 0;
    uint32_t mValue8 = 0;
    uint16_t mWord9 = 0;
};

inline constexpr int32_t kChartHeaderMinBytes = 130;

// kChartWrongIndexedMagic, kChartNoHeader when the chart has no record 16, kChartShortHeader.
tChartStatus ReadChartHeaderRecord(int32_t handle, tChartHeaderRecord* header);
