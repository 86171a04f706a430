// The engine's memory that the host allocates from the unit heap: the sine table of the table
// trigonometry and two scratch buffers. The host publishes each block when it allocates it and
// clears the pointer before it frees it; the engine only reads these pointers.
#pragma once

#include <algorithm>
#include <cstdint>

#include "charts/engine/draw/AreaMask.h"

inline constexpr int32_t kChartSineEntries = 15709;  // sin(i x 0.0001), i = 0..15708
inline constexpr int32_t kChartWorkBuffer1Bytes = 0x20000;
// The second buffer holds the area fill mask, whose edge table keeps its x values and slopes in
// 64 bits: it is sized to fit that record rather than the 160068 bytes of 32-bit edges.
inline constexpr int32_t kChartWorkBuffer2Bytes =
    std::max<int32_t>(160068, static_cast<int32_t>(sizeof(tAreaMask)));

struct tChartEngineMemory {
    double* mSineTable = nullptr;
    uint8_t* mWorkBuffer1 = nullptr;
    uint8_t* mWorkBuffer2 = nullptr;
    bool mSineFilled = false;  // the published table is filled
};

// Inline, so that the table lookups of the station predictions read the table's address
// without a call.
inline tChartEngineMemory gChartEngineMemory;
inline tChartEngineMemory& ChartEngineMemory() { return gChartEngineMemory; }
// Publishes a new sine table (null clears it); a new table is filled by the next
// FillSineTable.
void SetChartSineTable(double* table);
