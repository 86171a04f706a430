// What the readers of both formats share about a cell: the range of valid bounds, the level
// from the scale unit and the north-south extent.
#pragma once

#include <cstdint>

#include "charts/engine/ChartEngineContext.h"

inline constexpr int32_t kChartMaxX = 20038300;
inline constexpr int32_t kChartMaxCellY = 15433199;
inline constexpr int32_t kChartCoordinateUnit = 6;
inline constexpr int32_t kChartResolutionShift = 12;

constexpr bool ChartCellXValid(int64_t x) { return x >= -kChartMaxX && x <= kChartMaxX; }
constexpr bool ChartCellYValid(int64_t y) { return y >= -kChartMaxCellY && y <= kChartMaxCellY; }

// The north-south extent in metres between two Mercator y of the chart sphere, divided by
// 2^(levelA - levelB); false (metres 0) unless both y lie strictly inside the valid range.
bool CellExtentMetres(int32_t y1, int32_t y2, int32_t levelA, int32_t levelB, double* metres);

// floor(log2(scale / 512)) of a scale (scale unit x 4096) above 0.
int32_t ChartCellLevel(int64_t scale);

// Sets level, extents and the engine's constants of a cell whose bounds and scale are
// known valid; false when the extent is not (the level and extents then stay 0).
bool ChartCellSetLevel(tChartCell& cell);
