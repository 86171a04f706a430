// A polygon of at most 20 vertices for the raster's outline and scan fill, with its bounding
// box; vertices in y-up raster coordinates.
#pragma once

#include <cstdint>

#include "charts/engine/raster/ChartRaster.h"

struct tRasterPoint {
    int32_t x = 0;
    int32_t y = 0;
};

inline constexpr int32_t kPolygonMaxVertices = 20;
inline constexpr int32_t kPolygonMaxIntersections = 40;
inline constexpr int32_t kPolygonMaxSpans = 20;

struct tChartPolygon {
    int32_t count = 0;
    tRasterPoint vertices[kPolygonMaxVertices];
    int32_t minX = 0;
    int32_t minY = 0;
    int32_t maxX = 0;
    int32_t maxY = 0;
};

tChartStatus PolygonReset(tChartPolygon& poly);
tChartStatus PolygonAddVertex(tChartPolygon& poly, tRasterPoint point);  // 0x41e when full
tChartStatus PolygonOutline(tChartRaster& ctx, const tChartPolygon& poly);
// Fills row spans between the edge crossings of each row, drawn with the current line settings.
tChartStatus PolygonFill(tChartRaster& ctx, const tChartPolygon& poly);
