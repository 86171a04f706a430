// The host's fonts and point symbol for the chart engine: the nine font records, their
// initialisers, and the loading into engine font slots 0 to 8 after each chart start.
#pragma once

#include <cstdint>

#include "charts/engine/raster/ChartFont.h"
#include "charts/engine/raster/ChartRaster.h"

inline constexpr int32_t kEngineFontCount = 9;

// Fills the record of the index-th font (0 "SeaChart06x09" .. 8 "SeaChart36x45"); 1 when given
// no record or an index out of range, else 0.
int32_t InitEngineFont(int32_t index, tChartFont* font);
// The host's record of the index-th font (filled by LoadEngineFontsInto); null out of range.
const tChartFont* EngineFont(int32_t index);
// Fills the nine records and registers them in slots 0 to 8, then registers the point symbol
// set as set 0 of the off-screen raster (when there is one), which makes it current there.
void LoadEngineFontsInto(tChartRaster* offScreen);
