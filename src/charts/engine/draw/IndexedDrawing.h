// The engine's driver of the cell-indexed drawing: the set-up of a view (drawing area, the
// engine's own rotation record, the fonts of slots 9 to 11, the chart's centre and reference
// scale, the area fill mask in the work buffers) and the sweeps over the cell's layers.
#pragma once

#include <cstdint>

#include "charts/engine/ChartEngineContext.h"
#include "charts/engine/ChartStatus.h"
#include "charts/engine/raster/ChartFont.h"

struct tAreaMask;
struct tChartDrawOptions;
struct tChartRaster;

inline constexpr int32_t kIndexedDrawingSide = 1024;
inline constexpr int32_t kIndexedFontSlots[3] = {9, 10, 11};
// The host's fonts the indexed drawing registers in slots 9 to 11.
inline constexpr int32_t kIndexedFontIndexes[3] = {0, 1, 3};
inline constexpr tChartStatus kNoIndexedViewRecord = 0x810F;
inline constexpr tChartStatus kNoWorkBuffers = 0x8127;

// The host fills a font record of its table (0 when it filled it).
using tEngineFontInitialiser = int32_t (*)(int32_t index, tChartFont* font);
void SetIndexedFontInitialiser(tEngineFontInitialiser initialiser);

// The state DrawIndexedChartFirst sets up.
struct tIndexedDrawState {
    int32_t areaWidth = 0;
    int32_t areaHeight = 0;
    tChartRotation rotation;  // the engine's own, angle 0 about the drawing area's centre
    int32_t centreLatDegrees = 0;
    int32_t centreLatMinutes = 0;
    int32_t centreLonDegrees = 0;
    int32_t centreLonMinutes = 0;
    int32_t referenceScale = 0;  // half the chart's latitude span in minutes
    double viewScale = 0;
    tAreaMask* mask = nullptr;  // in the second work buffer, its words in the first
};
const tIndexedDrawState& IndexedDrawState();

// The raster the engine draws into (the host's off-screen raster while a pass runs).
void SetEngineDrawRaster(tChartRaster* raster);
tChartRaster* EngineDrawRaster();

// The context's drawing area.
tChartStatus ChartGetDrawingArea(const tChartEngineContext& context, int32_t* width,
                                 int32_t* height);
// The centre of a chart's extent from its two corners (degrees): latitude the mean, longitude
// the mean unless the chart crosses the 180th meridian.
void ChartExtentCentre(double lat1, double lon1, double lat2, double lon2, double* lat,
                       double* lon);

tChartStatus DrawIndexedChartFirst(tChartEngineContext& context);
// Draws every layer (first call marked first) until none is left, then the dredged-area
// outlines when the first sweep met one. The options take the area mask of the set-up.
tChartStatus DrawIndexedChartLayers(tChartEngineContext& context, tChartDrawOptions& options);
tChartStatus DrawIndexedChartAgain(tChartEngineContext& context, int32_t again,
                                   tChartDrawOptions& options);
