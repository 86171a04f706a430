// Starting a context. The engine's full start (raster, grid and layer set-up) comes with the
// engine start and view selection; until then these clear the view record (cell number -1,
// no view) and keep the drawing area.
#pragma once

#include <cstdint>

#include "charts/engine/ChartEngineContext.h"
#include "charts/engine/ChartStatus.h"

tChartStatus ChartEngineInit(tChartEngineContext& context, int32_t width, int32_t height);
tChartStatus ChartEngineInitIndexed(tChartEngineContext& context, int32_t width, int32_t height);
