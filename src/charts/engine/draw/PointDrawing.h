// The point layers of a cell-indexed chart: symbols and texts of point objects, aids to
// navigation and lights gathered by group with their light sectors, soundings handed to the host
// as figures, the light text list the host reads for its light labels, and object texts placed
// by their display-level entries.
#pragma once

#include <cstdint>

#include "charts/engine/ChartEngineContext.h"
#include "charts/engine/ChartStatus.h"
#include "charts/engine/draw/PointHandOver.h"
#include "charts/engine/draw/PointSymbols.h"

struct tChartDrawOptions;
struct tChartObjectRecord;
struct tChartRaster;
struct tLayerObject;

// Empties the light text list and the group lists: at the start of a drawing.
void ResetPointDrawing();

// Draws the point objects of one layer.
tChartStatus DrawPointLayer(tChartEngineContext& context, const tChartDrawOptions& options,
                            const tLayerObject& layer);

// The symbol and text of one point object of the layer (aids and lights join the group's lists);
// an error reading its attributes is returned.
tChartStatus PointPresentation(tChartEngineContext& context, const tChartObjectRecord& object,
                               const tLayerObject& layer, tPointResult* out);

// Appends the object's abbreviated light characteristic at (x, y) while the list holds at most
// 500 entries.
void QueueLightText(const tPointAttributes& attributes, int32_t x, int32_t y);

// The radius of light i's sector among the group's lights (30: all round).
int32_t SectorRadius(const tLightEntry* lights, int32_t count, int32_t i);
// Draws the sectors of the group's lights at (x, y) with the view's rotation (radians).
void DrawLightSectors(tChartRaster& raster, const tLightEntry* lights, int32_t count, int32_t x,
                      int32_t y, double rotation);

// A text at the object's point (x, y) by a display-level entry: the entry's offsets, turned with
// the view, its size (font slot 3 or 1) and placement code.
void PlaceObjectText(const tS57LevelEntry& entry, const tChartDrawOptions& options,
                     tChartRaster& raster, int32_t x, int32_t y, const char* text);
void DrawTextAt(tChartRaster& raster, int32_t x, int32_t y, int32_t fontSlot, const char* text);
