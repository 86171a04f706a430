// Polygon outline and scan fill with the turning-point rule at shared vertices.
#include "charts/engine/raster/ChartPolygon.h"

#include <algorithm>
#include <cmath>

namespace {

// Halves go away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3.
int32_t RoundAway(double v) {
    return static_cast<int32_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

}  // namespace

tChartStatus PolygonReset(tChartPolygon& poly) {
    poly = tChartPolygon{};
    return kChartSuccess;
}

// The first vertex seeds the bounding box; growing it from the reset zeros would pull the origin
// into each polygon. A full polygon is returned unchanged.
tChartStatus PolygonAddVertex(tChartPolygon& poly, tRasterPoint point) {
    if (poly.count >= kPolygonMaxVertices) return kRasterPolygonFull;
    if (poly.count == 0) {
        poly.minX = poly.maxX = point.x;
        poly.minY = poly.maxY = point.y;
    } else {
        poly.minX = std::min(poly.minX, point.x);
        poly.maxX = std::max(poly.maxX, point.x);
        poly.minY = std::min(poly.minY, point.y);
        poly.maxY = std::max(poly.maxY, point.y);
    }
    poly.vertices[poly.count++] = point;
    return kChartSuccess;
}

// The modulo joins the last vertex back to the first. A failed edge does not stop the loop: the
// rest are still drawn, and any failure is reported as kRasterClipped.
tChartStatus PolygonOutline(tChartRaster& ctx, const tChartPolygon& poly) {
    if (ctx.hosted != 0) return kRasterHosted;
    tChartStatus result = kChartSuccess;
    for (int32_t i = 0; i < poly.count; ++i) {
        const tRasterPoint& a = poly.vertices[i];
        const tRasterPoint& b = poly.vertices[(i + 1) % poly.count];
        RasterMoveTo(ctx, a.x, a.y);
        if (RasterLineTo(ctx, b.x, b.y) != kChartSuccess) result = kRasterClipped;
    }
    return result;
}

tChartStatus PolygonFill(tChartRaster& ctx, const tChartPolygon& poly) {
    if (ctx.hosted != 0) return kRasterHosted;
    const int32_t n = poly.count;
    if (n < 2) return kChartSuccess;
    int32_t rowOf[kPolygonMaxVertices];
    // Vertices are y-up and rows run downward: at height 100, y = 0 is row 99. That is why the
    // first row below comes from maxY and the last from minY.
    for (int32_t i = 0; i < n; ++i) rowOf[i] = ctx.height - 1 - poly.vertices[i].y;
    const int32_t first = std::max(ctx.clipTop, ctx.height - 1 - poly.maxY);
    const int32_t last = std::min(ctx.clipBottom, ctx.height - 1 - poly.minY);
    // A vertex where the outline turns back (or runs on flat) is crossed twice on its row.
    auto turning = [&](int32_t v) {
        // The product is positive only when the outline passes straight through: rows 5, 8, 10
        // give 2 x 3 = 6, while 5, 8, 5 give -3 x 3 = -9, a turn.
        const int32_t prev = rowOf[(v + n - 1) % n], next = rowOf[(v + 1) % n];
        return static_cast<int64_t>(next - rowOf[v]) * (rowOf[v] - prev) <= 0;
    };
    for (int32_t row = first; row <= last; ++row) {
        int32_t xs[kPolygonMaxIntersections];
        int32_t count = 0;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t j = (i + 1) % n;
            const int32_t y0 = rowOf[i], y1 = rowOf[j];
            // Flat edges add no crossing of their own, which also keeps the division by y1 - y0
            // below from meeting zero.
            if (y0 == y1 || row < std::min(y0, y1) || row > std::max(y0, y1)) continue;
            // The start vertex is shared with the previous edge when that edge also reached it;
            // it counts again only at a turning point. The closing edge meets vertex 0 likewise.
            const int32_t p = (i + n - 1) % n;
            if (row == y0 && rowOf[p] != y0 && i != 0 && !turning(i)) continue;
            // Edge 0 has already counted vertex 0, so the closing edge is the one that gives way.
            // For vertex rows 0, 4, 2, row 0 is a turn at vertex 0 and both edges count, giving a
            // pair.
            if (row == y1 && j == 0 && rowOf[1 % n] != y1 && !turning(0)) continue;
            if (count >= kPolygonMaxIntersections) return kRasterTooManyIntersections;
            const double x0 = poly.vertices[i].x, x1 = poly.vertices[j].x;
            xs[count++] = RoundAway(x0 + (x1 - x0) / (y1 - y0) * (row - y0));
        }
        // Spans need crossings in pairs. An error return here leaves the rows before this one
        // already drawn.
        if (count % 2 != 0) return kRasterOddIntersections;
        if (count / 2 > kPolygonMaxSpans) return kRasterTooManySpans;
        // Insertion sort from left to right, so that each even entry opens a span and the next one
        // closes it.
        for (int32_t i = 1; i < count; ++i) {
            const int32_t v = xs[i];
            int32_t k = i - 1;
            for (; k >= 0 && xs[k] > v; --k) xs[k + 1] = xs[k];
            xs[k + 1] = v;
        }
        for (int32_t i = 0; i < count; i += 2) raster::LineRows(ctx, xs[i], row, xs[i + 1], row);
    }
    return kChartSuccess;
}
