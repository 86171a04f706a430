// Choosing the cell and zoom level that serve a view: the cell choice
// over the plain directory or the cell index, the view record with its raster, placement and
// grid, and the accessors of the context's records.
#pragma once

#include <cstdint>

#include "charts/engine/ChartEngineContext.h"
#include "charts/engine/ChartGeodesy.h"
#include "charts/engine/ChartStatus.h"

inline constexpr tChartStatus kChartZoomAbove = 0x10008001;
inline constexpr tChartStatus kChartZoomBelow = 0x10008002;
inline constexpr tChartStatus kChartNoPoints = 0x800b;
inline constexpr tChartStatus kChartScaleTooSmall = 0x800d;
inline constexpr tChartStatus kChartNoView = 0x800e;
inline constexpr tChartStatus kChartCellSmallerThanArea = 0x10008005;
inline constexpr tChartStatus kChartNearestScale = 0x10008009;
inline constexpr tChartStatus kChartFallbackScale = 0x1000800A;
inline constexpr tChartStatus kChartNoCell = 0x1000800B;
inline constexpr tChartStatus kChartViewUnchanged = 0x1000800C;
inline constexpr tChartStatus kChartIndexEmpty = 0x810a;
inline constexpr tChartStatus kChartIndexedNoPoints = 0x810c;
inline constexpr tChartStatus kChartIndexedScaleTooSmall = 0x810e;
inline constexpr tChartStatus kChartIndexedNoView = 0x810f;
inline constexpr tChartStatus kChartIndexedNearestScale = 0x10008106;
inline constexpr tChartStatus kChartIndexedFallbackScale = 0x10008107;
inline constexpr tChartStatus kChartIndexedNoCell = 0x10008108;

// Nautical miles per 256 screen rows of one metre of north-south extent.
inline constexpr double kChartScalePerMetre = 0.00026993904776301513;
inline constexpr int32_t kChartLevelLimit = 12;
// After this many doublings of the wanted scale the selection gives up with the no-cell status.
inline constexpr int32_t kChartMaxRestarts = 32;

enum tChartPreference : int32_t { kPreferCoarser = 0, kPreferFiner = 1, kPreferNeither = 2 };

tChartStatus ChartEngineViewRecord(tChartEngineContext& context, tChartViewRecord** out);
tChartStatus ChartEngineIndexedViewRecord(tChartEngineContext& context,
                                          tChartIndexedViewRecord** out);
tChartStatus ChartEngineCellIndex(tChartEngineContext& context, tChartCell** out, int32_t* count);
tChartStatus ChartEngineSelectedChart(tChartEngineContext& context, tChartSelection** out);

// zoom(scale) of a cell: floor(log2(scale / finest) + 0.5); kChartZoomAbove or kChartZoomBelow
// when outside 0 .. min(level, coordinate unit + resolution shift).
tChartStatus ChartCellZoom(const tChartCell& cell, double scale, int32_t* zoom);

// The cell serving the points at the scale: its index among cells and the scale it answers
// with; statuses of the plain directory (the indexed twin maps them).
tChartStatus ChartEngineFindCell(const tChartCell* cells, int32_t count,
                                 const tChartPoint* points, int32_t pointCount, double scale,
                                 int32_t mode, int32_t* chosen, double* chosenScale);

// Chooses the view's cell and zoom, builds the view record and stores it in the context; out
// is the context's record, or null when no cell serves.
tChartStatus ChartEngineSelectCell(tChartEngineContext& context, const tChartPoint* points,
                                   int32_t count, double scale, int32_t mode, int32_t kind,
                                   tChartViewRecord** out);
tChartStatus ChartEngineSelectIndexedCell(tChartEngineContext& context, const tChartPoint* points,
                                          int32_t count, double scale, int32_t mode, int32_t kind,
                                          tChartIndexedViewRecord** out);

// A chart point in the view cell's raster units (y upwards from the cell's south edge); a
// view pixel at the view's zoom z is 2^z units.
void ChartRasterUnits(const tChartViewRecord& view, const tChartPoint& point, int64_t* x,
                      int64_t* y);
// The chart point of raster units of the view's cell (the inverse of ChartRasterUnits).
tChartPoint ChartRasterPoint(const tChartViewRecord& view, int64_t x, int64_t y);

// The grid step in minutes of arc for a view scale.
double ChartGridStep(double viewScale);
