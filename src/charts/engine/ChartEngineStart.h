// Starting a context: the view record cleared (cell number -1, no view), the drawing area, the
// level limit and the raster at zoom factor 1; the indexed start also clears the layer counters
// and shows every object kind. Both fill the engine's built-in patterns and symbol sets.
#pragma once

#include <cstdint>

#include "charts/engine/ChartEngineContext.h"
#include "charts/engine/ChartStatus.h"

tChartStatus ChartEngineInit(tChartEngineContext& context, int32_t width, int32_t height);
tChartStatus ChartEngineInitIndexed(tChartEngineContext& context, int32_t width, int32_t height);
