// The styled lines: wavy line, arcs, sector legs and the fast solid line.
#include "charts/engine/raster/StyledLines.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// One step is 1.8 degrees, and indexes run from 0 to 199.
constexpr int32_t kArcSteps = 200;

int32_t RoundAway(double v) {
    return static_cast<int32_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

// {along, across} offsets of one bump; the line uses the first seven.
struct tWavyOffset {
    int32_t along;
    int32_t across;
};
// The seventh offset, {4, 0}, is the {0, 0} of the next bump, which starts 4 further along, so the
// bumps join without a gap.
constexpr tWavyOffset kWavyOffsets[12] = {
    {0, 0}, {0, 1},  {1, 2},  {2, 2},  {3, 2},  {4, 1},
    {4, 0}, {4, -1}, {3, -2}, {2, -2}, {1, -2}, {0, -1},
};
constexpr int32_t kWavyPairsUsed = 7;

struct tArcTable {
    std::array<double, kArcSteps> sine{};
    std::array<double, kArcSteps> cosine{};
    tArcTable() {
        for (int32_t i = 0; i < kArcSteps; ++i) {
            const double a = 2 * std::numbers::pi * i / kArcSteps;
            // Rounding to six decimals turns residues such as sin(pi), about 1e-16, into plain
            // zeros.
            sine[i] = std::round(std::sin(a) * 1e6) / 1e6;
            cosine[i] = std::round(std::cos(a) * 1e6) / 1e6;
        }
    }
};

const tArcTable& Arcs() {
    // The table is built on the first call, and the language guarantees that this happens once
    // even with several threads.
    static const tArcTable kTable;
    return kTable;
}

int32_t ArcIndex(double angle, double add) {
    // The remainder keeps the sign of the dividend, hence the correction below: -pi/2 gives -50
    // and so index 150.
    const int32_t i = RoundAway(angle * kArcSteps / (2 * std::numbers::pi) + add) % kArcSteps;
    return i < 0 ? i + kArcSteps : i;
}

}  // namespace

// Any index is accepted, negative ones too: -1 reads entry 199.
double ArcSine(int32_t index) { return Arcs().sine[((index % kArcSteps) + kArcSteps) % kArcSteps]; }
double ArcCosine(int32_t index) {
    return Arcs().cosine[((index % kArcSteps) + kArcSteps) % kArcSteps];
}

// Walks the offset table along the segment and turns each offset into the segment's direction. The
// dash pattern is off meanwhile and is switched on again at the end if it was on. Points outside
// the clip are skipped without changing the status, which can report clipping for a single point
// alone.
tChartStatus DrawWavyLine(tChartRaster& ctx, int32_t x0, int32_t row0, int32_t x1, int32_t row1) {
    const uint32_t patternWasOn = ctx.patternOn;
    ctx.patternOn = 0;
    tChartStatus status = kChartSuccess;
    // A segment without length has no direction and would divide by zero below.
    if (x0 == x1 && row0 == row1) {
        status = raster::PlotPen(ctx, x0, row0) ? kChartSuccess : kRasterClipped;
    } else {
        const double length = std::hypot(x1 - x0, row1 - row0);
        const int32_t whole = static_cast<int32_t>(std::floor(length));
        int32_t full = whole / 4;
        const int32_t rest = whole % 4;
        // The direction is a unit vector from the length cut to three decimals: a step of (3, 4)
        // has length 5, scale 5000, cosine 0.6 and sine 0.8.
        const double scale = std::trunc(length * 1000);
        const double cosine = (x1 - x0) * 1000 / scale;
        const double sine = (row1 - row0) * 1000 / scale;
        // Taken in 0..4 also for a negative x0: wavy lines arrive unclipped.
        int32_t index = ((x0 % 5) + 5) % 5;
        bool side = true;
        int32_t base = 0;
        // With length 10 from x 0 there are two full bumps and a rest of 2, so the third bump
        // stops at the offset whose along is 2. With length 8 the rest is 0 and the loop ends
        // after two bumps.
        while (full > 0 || rest != 0) {
            // The side changes at the start of a bump, which makes the bumps swing to alternate
            // sides.
            if (index == 0) side = !side;
            const int32_t along = kWavyOffsets[index].along;
            const int32_t across = side ? -kWavyOffsets[index].across : kWavyOffsets[index].across;
            const int32_t x = static_cast<int32_t>(x0 + (base + along) * cosine - across * sine);
            const int32_t row =
                static_cast<int32_t>(row0 + across * cosine + (base + along) * sine);
            if (raster::InClip(ctx, x, row)) raster::PlotPen(ctx, x, row);
            if (full == 0 && along == rest) break;
            if (++index == kWavyPairsUsed) {
                index = 0;
                base += 4;
                // A start index already past the rest never meets the break above. The count then
                // drops below zero and ends the line.
                if (--full < 0) break;
            }
        }
    }
    if (patternWasOn != 0) RasterSetPatternOn(ctx, 1);
    return status;
}

// Draws chords between neighbouring table steps and leaves the current point at the arc's last
// point. The status tells whether that last point is inside the clip; clipped chords before it are
// not reported.
tChartStatus DrawArc(tChartRaster& ctx, int32_t dx, int32_t dy, double startAngle, double endAngle,
                     int32_t radius) {
    if (ctx.hosted != 0) return kRasterHosted;
    if (radius < 1) return kChartSuccess;
    RasterRestartPattern(ctx);
    const int32_t cx = ctx.curX + dx;
    const int32_t crow = ctx.curRow - dy;
    const int32_t first = ArcIndex(startAngle, 0);
    // The extra step makes the end exclusive: from 0 to pi/2 the indexes are 0 and 51, and the
    // chords run to steps 1 to 50. An arc over index 199 wraps to 0.
    const int32_t end = ArcIndex(endAngle, 1);
    auto pointX = [&](int32_t i) { return cx + RoundAway(radius * ArcCosine(i)); };
    auto pointRow = [&](int32_t i) { return crow - RoundAway(radius * ArcSine(i)); };
    ctx.curX = pointX(first);
    ctx.curRow = pointRow(first);
    for (int32_t i = (first + 1) % kArcSteps; i != end; i = (i + 1) % kArcSteps) {
        const int32_t x = pointX(i), row = pointRow(i);
        raster::LineRows(ctx, ctx.curX, ctx.curRow, x, row);
        ctx.curX = x;
        ctx.curRow = row;
    }
    if (!raster::InClip(ctx, ctx.curX, ctx.curRow)) return kRasterClipped;
    raster::PlotPen(ctx, ctx.curX, ctx.curRow);
    return kChartSuccess;
}

// The pen mode is put back afterwards, but the colour and the current point stay changed, and a
// dashed leg leaves the pattern switched off.
tChartStatus DrawSectorLeg(tChartRaster& ctx, double angle, int32_t x, int32_t y, uint8_t color,
                           int32_t length, int32_t offset, bool dashed, uint8_t variant) {
    if (ctx.hosted != 0) return kRasterHosted;
    const uint32_t penMode = ctx.penMode;
    ctx.penMode = 0;
    RasterSetColor(ctx, color);
    if (dashed) {
        RasterSetPattern(ctx, 0);
        RasterSetPatternVariant(ctx, variant);
        RasterSetPatternOn(ctx, 1);
        RasterRestartPattern(ctx);
    }
    const double c = std::cos(angle), s = std::sin(angle);
    RasterMoveTo(ctx, x, y);
    // Offset and length are cut to whole pixels separately. At 0.5 radians an offset of 10 moves
    // (8, 4) and a length of 20 adds (17, 9).
    RasterMoveBy(ctx, static_cast<int32_t>(offset * c), static_cast<int32_t>(offset * s));
    const tChartStatus status =
        RasterLineBy(ctx, static_cast<int32_t>(length * c), static_cast<int32_t>(length * s));
    if (dashed) RasterSetPatternOn(ctx, 0);
    ctx.penMode = penMode;
    return status;
}

// The ends are changed in place, possibly also when the result is false. Points on an edge count
// as inside.
bool ClipSegment(const tChartRaster& ctx, double& x0, double& row0, double& x1, double& row1) {
    const double left = ctx.clipLeft, right = ctx.clipRight;
    const double top = ctx.clipTop, bottom = ctx.clipBottom;
    auto code = [&](double x, double row) {
        int32_t c = 0;
        if (row > bottom) c |= 1;
        if (row < top) c |= 2;
        if (x > right) c |= 4;
        if (x < left) c |= 8;
        return c;
    };
    int32_t c0 = code(x0, row0), c1 = code(x1, row1);
    // Each pass moves one end onto an edge it lies beyond, so four passes an end suffice.
    for (int32_t pass = 0; pass < 8; ++pass) {
        if ((c0 | c1) == 0) return true;
        // A shared bit puts both ends beyond the same edge. Past this test the ends differ across
        // the edge being cut, so the divisions below have a nonzero divisor.
        if ((c0 & c1) != 0) return false;
        const int32_t out = c0 != 0 ? c0 : c1;
        double x = 0, row = 0;
        if (out & 1) {
            x = x0 + (x1 - x0) * (bottom - row0) / (row1 - row0), row = bottom;
        } else if (out & 2) {
            x = x0 + (x1 - x0) * (top - row0) / (row1 - row0), row = top;
        } else if (out & 4) {
            row = row0 + (row1 - row0) * (right - x0) / (x1 - x0), x = right;
        } else {
            row = row0 + (row1 - row0) * (left - x0) / (x1 - x0), x = left;
        }
        if (out == c0) {
            x0 = x, row0 = row, c0 = code(x0, row0);
        } else {
            x1 = x, row1 = row, c1 = code(x1, row1);
        }
    }
    return (c0 | c1) == 0;
}

tChartStatus DrawFastLine(tChartRaster& ctx, bool clip, int32_t x0, int32_t y0, int32_t x1,
                          int32_t y1) {
    if (ctx.hosted != 0) return kRasterHosted;
    // Rows count downwards: with height 100, y 0 is row 99.
    int32_t r0 = ctx.height - 1 - y0, r1 = ctx.height - 1 - y1;
    if (clip) {
        double fx0 = x0, fr0 = r0, fx1 = x1, fr1 = r1;
        if (!ClipSegment(ctx, fx0, fr0, fx1, fr1)) return kRasterClipped;
        x0 = RoundAway(fx0), r0 = RoundAway(fr0), x1 = RoundAway(fx1), r1 = RoundAway(fr1);
    }
    const uint8_t color = ctx.color;
    if (x0 == x1) {
        for (int32_t r = std::min(r0, r1); r <= std::max(r0, r1); ++r)
            raster::WritePixel(ctx, x0, r, color);
        return kChartSuccess;
    }
    if (r0 == r1) {
        for (int32_t x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
            raster::WritePixel(ctx, x, r0, color);
        return kChartSuccess;
    }
    const bool steep = std::abs(r1 - r0) > std::abs(x1 - x0);
    // Ordering the ends along the longer axis gives the same pixels whichever end the caller names
    // first.
    if ((steep && r0 > r1) || (!steep && x0 > x1)) std::swap(x0, x1), std::swap(r0, r1);
    const int32_t dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int32_t dy = -std::abs(r1 - r0), sy = r0 < r1 ? 1 : -1;
    int32_t err = dx + dy;
    for (int32_t x = x0, r = r0;;) {
        raster::WritePixel(ctx, x, r, color);
        if (x == x1 && r == r1) break;
        // Both tests need the error from before this step, since the first one changes err. From
        // (0, 0) to (3, 1) the pixels are (0, 0), (1, 0), (2, 1) and (3, 1).
        const int32_t e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, r += sy;
    }
    return kChartSuccess;
}
