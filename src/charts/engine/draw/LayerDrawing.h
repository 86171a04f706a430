// The engine's object drawing of a cell-indexed chart: the layer loop over the view's cell, the
// line and area object loops with their styles, the second pass that draws the outlines of
// dredged areas over everything else, and the polyline drawing with line styles (and the host's
// fast line mode).
#pragma once

#include <cstdint>

#include "charts/engine/ChartEngineContext.h"
#include "charts/engine/ChartStatus.h"

struct tAreaMask;
struct tChartRaster;
struct tLayerObject;

inline constexpr uint8_t kSwitchOff = 1;
inline constexpr uint8_t kSwitchOn = 2;

// The host's options of one drawing (switches are 1 off, 2 on).
struct tChartDrawOptions {
    uint8_t soundingUnit = 1;  // 1 metres, 2 feet, 3 fathoms
    uint8_t marker = 255;      // always 255
    uint8_t detail = 0;        // 0 to 3: the depth shading preset
    tChartRotation view;       // the context's view rotation
    tAreaMask* areaMask = nullptr;
    uint8_t depthContours = kSwitchOn;
    uint8_t coastline = kSwitchOn;
    uint8_t navAids = kSwitchOn;
    uint8_t presentation = kSwitchOn;  // 2 the full symbol set, 1 the simplified one
    uint8_t text = kSwitchOn;
    uint8_t spotSoundings = kSwitchOn;
    uint8_t last = 1;  // always 1
    // Where the engine draws, and the host's fast line mode (off unless the host sets it).
    tChartRaster* raster = nullptr;
    uint8_t fastLines = 0;
};

// Draws the next layer of the view's cell; kChartLayersEnd when none is left. primitiveChanged
// is set when the layer's primitive differs from the last drawn layer's.
tChartStatus DrawNextLayer(tChartEngineContext& context, const tChartDrawOptions& options,
                           bool first, bool* primitiveChanged);
tChartStatus DrawLineLayer(const tChartDrawOptions& options, tChartEngineContext& context,
                           const tLayerObject& layer);
tChartStatus DrawAreaLayer(const tChartDrawOptions& options, tChartEngineContext& context,
                           const tLayerObject& layer);
// The second pass: the outlines of the dredged areas, one layer a call like DrawNextLayer.
tChartStatus DrawDredgedAreaOutlines(tChartEngineContext& context,
                                     const tChartDrawOptions& options, bool first,
                                     bool* primitiveChanged);
// Set when the current drawing met a dredged area.
bool DredgedAreaMet();
void ResetLayerDrawing();

void SetLineStyle(tChartRaster& raster, uint8_t op, int32_t width, uint8_t colour,
                  uint8_t pattern, uint8_t variant);
void ResetLineStyle(tChartRaster& raster);
// Draws a point buffer (count of values, then x, y) as a polyline with the raster's line style;
// box (x0, y0, x1, y1) is the object's box when the view is not rotated, else null.
tChartStatus DrawPolyline(const int32_t* points, const tChartDrawOptions& options,
                          const int32_t* box);
