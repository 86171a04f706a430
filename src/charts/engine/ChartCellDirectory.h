// The cell directory of a plain chart (format kind 0): after a header of L bytes (u16 at 0,
// magic words 0x9753 and 0x8642 at 4 and 6) comes the marker 237 at L + 3, then one 4-byte
// entry per cell: a 24-bit position of the cell's head and a byte, 255 ending the directory.
#pragma once

#include <cstdint>

#include "charts/engine/ChartEngineContext.h"
#include "charts/engine/ChartStatus.h"

tChartStatus ChartEngineCheckMagic(int32_t handle);
void ChartEngineClearCellDirectory(tChartEngineContext& context);
// The head position of entry n: success, kChartDirectoryEnd at the 255 entry, kChartNoMarker.
tChartStatus ChartEngineReadCellEntry(int32_t handle, int32_t n, int32_t* position);
// The cell whose head lies at position: kChartBoundX / kChartBoundY for bounds out of range or
// a scale unit of 0.
tChartStatus ChartEngineReadCell(int32_t handle, int32_t number, int32_t position,
                                 tChartCell* cell);
// Appends the chart's cells to the context's directory (at most 400 in all).
tChartStatus ChartEngineReadCellDirectory(tChartEngineContext& context, int32_t handle);
// Opens charts on a started plain context: clears the directory, reads each chart's cells and
// keeps each chart's first cell's bounds; cells gives the directory's count. The result is the
// first error among the charts, else the last chart's status.
tChartStatus ChartEngineOpenChartSet(tChartEngineContext& context, const int32_t* handles,
                                     int32_t count, int32_t* cells);
