// The cell index of a cell-indexed chart (format kind 1, u32 0x081273AB at position 4): record
// 4 lists the u32 positions of the cells' records 17 (cell heads).
#pragma once

#include <cstdint>

#include "charts/engine/ChartEngineContext.h"
#include "charts/engine/ChartStatus.h"

// A range of the chart that the host holds in memory (read in image mode at position - start);
// start > end: none.
struct tChartRange {
    int32_t mStart = 0;
    int32_t mEnd = -1;
};

// One chart the indexed start loads: its cursor handle and the range the host holds of it.
struct tChartStartEntry {
    int32_t mHandle = 0;
    const tChartRange* mRange = nullptr;
};

tChartStatus ChartEngineCheckIndexedMagic(int32_t handle);
void ChartEngineClearCellIndex(tChartEngineContext& context);
// The record 17 at position, read from the in-memory range when it holds the position.
tChartStatus ChartEngineReadIndexedCell(const tChartStartEntry& entry, int32_t number,
                                        int32_t position, tChartCell* cell);
// Fills the context's cell index from the charts of the start-up table; cells gives the count.
tChartStatus ChartEngineLoadIndex(tChartEngineContext& context, const tChartStartEntry* entries,
                                  int32_t count, int32_t* cells);
