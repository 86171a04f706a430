// The raster's points and lines: current point, plots, and the solid, patterned and thick lines
// with the floating-point clipper.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "charts/engine/raster/ChartRaster.h"
#include "charts/engine/raster/StyledLines.h"

namespace {

int32_t RoundAway(double v) {
    return static_cast<int32_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

// Clips the segment against the clip rectangle in floating point. Each end outside is replaced
// by a crossing with the clip edges (rows first, then columns) that lies on the border.
bool ClipFloat(const tChartRaster& ctx, int32_t& x0, int32_t& r0, int32_t& x1, int32_t& r1,
               bool& startMoved, bool& endMoved) {
    const bool in0 = raster::InClip(ctx, x0, r0);
    const bool in1 = raster::InClip(ctx, x1, r1);
    startMoved = !in0;
    endMoved = !in1;
    if (in0 && in1) return true;
    const double ax = x0, ay = r0, bx = x1, by = r1;
    const double left = ctx.clipLeft, right = ctx.clipRight;
    const double top = ctx.clipTop, bottom = ctx.clipBottom;
    constexpr double kEps = 1e-9;
    struct tCross {
        double t, x, y;
    };
    tCross found[4];
    int32_t count = 0;
    auto consider = [&](double t, double x, double y) {
        if (t < -kEps || t > 1 + kEps) return;
        if (x < left - kEps || x > right + kEps || y < top - kEps || y > bottom + kEps) return;
        for (int32_t i = 0; i < count; ++i) {
            if (std::fabs(found[i].x - x) < 1e-6 && std::fabs(found[i].y - y) < 1e-6) return;
        }
        found[count++] = {t, x, y};
    };
    if (by != ay) {
        for (double edge : {top, bottom}) {
            const double t = (edge - ay) / (by - ay);
            consider(t, ax + t * (bx - ax), edge);
        }
    }
    if (bx != ax) {
        for (double edge : {left, right}) {
            const double t = (edge - ax) / (bx - ax);
            consider(t, edge, ay + t * (by - ay));
        }
    }
    if (count == 0) return false;
    // Order the crossings along the segment: the first is nearest the start.
    for (int32_t i = 1; i < count; ++i) {
        for (int32_t k = i; k > 0 && found[k].t < found[k - 1].t; --k)
            std::swap(found[k], found[k - 1]);
    }
    if (!in0 && !in1) {
        if (count < 2) return false;
        x0 = RoundAway(found[0].x), r0 = RoundAway(found[0].y);
        x1 = RoundAway(found[count - 1].x), r1 = RoundAway(found[count - 1].y);
    } else if (!in0) {
        x0 = RoundAway(found[0].x), r0 = RoundAway(found[0].y);
    } else {
        // The start is inside: the end moves to where the segment leaves the rectangle.
        x1 = RoundAway(found[count - 1].x), r1 = RoundAway(found[count - 1].y);
    }
    return true;
}

// Walks Bresenham's line from (x0, r0) towards (x1, r1), the end excluded.
template <typename F>
void Walk(int32_t x0, int32_t r0, int32_t x1, int32_t r1, F visit) {
    const int32_t dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int32_t dy = -std::abs(r1 - r0), sy = r0 < r1 ? 1 : -1;
    int32_t err = dx + dy;
    int32_t x = x0, r = r0;
    while (x != x1 || r != r1) {
        visit(x, r);
        const int32_t e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, r += sy;
    }
}

tChartStatus ThinLine(tChartRaster& ctx, int32_t x0, int32_t r0, int32_t x1, int32_t r1,
                      bool patterned) {
    auto draw = [&](int32_t x, int32_t r) {
        if (!patterned || raster::PatternAllows(ctx)) raster::PlotPen(ctx, x, r);
    };
    if (std::abs(x1 - x0) <= 1 && std::abs(r1 - r0) <= 1) {
        if (!raster::InClip(ctx, x0, r0)) return kRasterClipped;
        if (patterned && !raster::PatternAllows(ctx)) return kRasterClipped;
        raster::PlotPen(ctx, x0, r0);
        return kChartSuccess;
    }
    bool startMoved = false, endMoved = false;
    if (!ClipFloat(ctx, x0, r0, x1, r1, startMoved, endMoved)) return kRasterClipped;
    const bool clipped = startMoved || endMoved;
    if (r0 == r1 && !patterned && !(ctx.penMode == 1 && ctx.penWidth > 1)) {
        // A row span, the end pixel only when the segment was clipped.
        const int32_t step = x1 > x0 ? 1 : -1;
        const int32_t first = startMoved && ctx.rasterOp == kRasterOpXor ? x0 + step : x0;
        const int32_t last = clipped ? x1 : x1 - step;
        if ((last - first) * step >= 0)
            raster::WriteRowSpan(ctx, std::min(first, last), std::max(first, last), r0, ctx.color);
        return clipped ? kRasterClipped : kChartSuccess;
    }
    // A solid line's start moved onto the clip border is drawn like its end there: a line that
    // leaves the raster and comes back leaves no gap at the border for a seed fill to run out
    // through. A patterned line (whose pattern keeps its phase) and an XOR line (which would
    // take back the pixel its previous segment left the raster by) leave it out.
    const bool skipStart = startMoved && (patterned || ctx.rasterOp == kRasterOpXor);
    bool first = true;
    Walk(x0, r0, x1, r1, [&](int32_t x, int32_t r) {
        if (!(first && skipStart)) draw(x, r);
        first = false;
    });
    if (clipped) {
        draw(x1, r1);
        return kRasterClipped;
    }
    return kChartSuccess;
}

tChartStatus ThickLine(tChartRaster& ctx, int32_t x0, int32_t r0, int32_t x1, int32_t r1) {
    Walk(x0, r0, x1, r1, [&](int32_t x, int32_t r) { raster::PlotPen(ctx, x, r); });
    return kChartSuccess;
}

}  // namespace

namespace raster {

tChartStatus LineRows(tChartRaster& ctx, int32_t x0, int32_t r0, int32_t x1, int32_t r1) {
    const bool patterned = ctx.patternOn != 0;
    if (patterned && ctx.patternIndex == 0 && ctx.patternVariant == kWavyVariant) {
        return DrawWavyLine(ctx, x0, r0, x1, r1);
    }
    if (ctx.penMode == 1 && ctx.penWidth > 1 && !patterned) return ThickLine(ctx, x0, r0, x1, r1);
    return ThinLine(ctx, x0, r0, x1, r1, patterned);
}

}  // namespace raster

uint8_t RasterGetPixel(const tChartRaster& ctx, int32_t x, int32_t y) {
    return raster::ReadPixelRow(ctx, x, ctx.height - 1 - y);
}

tChartStatus RasterMoveTo(tChartRaster& ctx, int32_t x, int32_t y) {
    if (ctx.hosted != 0) return kRasterHosted;
    ctx.curX = x;
    ctx.curRow = ctx.height - 1 - y;
    return raster::InClip(ctx, ctx.curX, ctx.curRow) ? kChartSuccess : kRasterClipped;
}

tChartStatus RasterMoveBy(tChartRaster& ctx, int32_t dx, int32_t dy) {
    if (ctx.hosted != 0) return kRasterHosted;
    ctx.curX += dx;
    ctx.curRow -= dy;
    return raster::InClip(ctx, ctx.curX, ctx.curRow) ? kChartSuccess : kRasterClipped;
}

tChartStatus RasterPlot(tChartRaster& ctx, int32_t x, int32_t y) {
    if (ctx.hosted != 0) return kRasterHosted;
    ctx.curX = x;
    ctx.curRow = ctx.height - 1 - y;
    if (!raster::InClip(ctx, ctx.curX, ctx.curRow)) return kRasterClipped;
    if (raster::PatternAllows(ctx)) raster::PlotPen(ctx, ctx.curX, ctx.curRow);
    return kChartSuccess;
}

tChartStatus RasterLineTo(tChartRaster& ctx, int32_t x, int32_t y) {
    if (ctx.hosted != 0) return kRasterHosted;
    const int32_t row = ctx.height - 1 - y;
    const tChartStatus status = raster::LineRows(ctx, ctx.curX, ctx.curRow, x, row);
    ctx.curX = x;
    ctx.curRow = row;
    return status;
}

tChartStatus RasterLineBy(tChartRaster& ctx, int32_t dx, int32_t dy) {
    if (ctx.hosted != 0) return kRasterHosted;
    return RasterLineTo(ctx, ctx.curX + dx, ctx.height - 1 - ctx.curRow + dy);
}
