// The seed fills: a scan-line flood fill bounded by the current colour, with a stack of 1000
// spans, and the safe fill that refuses a seed next to the boundary.
#include <cstdint>
#include <vector>

#include "charts/engine/raster/ChartRaster.h"

namespace {

constexpr int32_t kFillStackSpans = 1000;

struct tSeed {
    int32_t x;
    int32_t row;
};

}  // namespace

tChartStatus RasterFloodFill(tChartRaster& ctx, int32_t x, int32_t y) {
    if (ctx.hosted != 0) return kRasterHosted;
    const int32_t row = ctx.height - 1 - y;
    if (!raster::InClip(ctx, x, row)) return kRasterClipped;
    const uint8_t seed = raster::ReadPixelRow(ctx, x, row);
    if (seed == ctx.color || seed == 255) return kChartSuccess;
    // Filled pixels are remembered apart from their colour: with a raster op other than copy the
    // fill does not turn them into the boundary colour, and the fill must still end.
    std::vector<uint64_t> filled((static_cast<size_t>(ctx.width) * ctx.height + 63) / 64, 0);
    auto isFilled = [&](int32_t px, int32_t pr) {
        const size_t bit = static_cast<size_t>(pr) * ctx.width + px;
        return (filled[bit / 64] >> (bit % 64)) & 1;
    };
    const uint32_t boundaryColor = ctx.color & 0xFu;
    auto boundary = [&](int32_t px, int32_t pr) {
        if (px < ctx.clipLeft || px > ctx.clipRight || pr < ctx.clipTop || pr > ctx.clipBottom ||
            isFilled(px, pr)) {
            return true;
        }
        const uint32_t word = ctx.pixels[static_cast<size_t>(pr) * ctx.wordsPerRow + px / 8];
        return ((word >> (4 * (px % 8))) & 0xF) == boundaryColor;
    };
    tSeed stack[kFillStackSpans];
    int32_t depth = 0;
    stack[depth++] = {x, row};
    while (depth > 0) {
        const tSeed s = stack[--depth];
        if (boundary(s.x, s.row)) continue;
        int32_t left = s.x, right = s.x;
        while (!boundary(left - 1, s.row)) --left;
        while (!boundary(right + 1, s.row)) ++right;
        for (int32_t px = left; px <= right; ++px) {
            const size_t bit = static_cast<size_t>(s.row) * ctx.width + px;
            filled[bit / 64] |= uint64_t{1} << (bit % 64);
            raster::WritePixel(ctx, px, s.row, ctx.color);
        }
        // Push each run of open pixels directly above and below; the span just filled is
        // boundary now, so the part the run came from is skipped.
        for (const int32_t next : {s.row - 1, s.row + 1}) {
            for (int32_t px = left; px <= right; ++px) {
                if (boundary(px, next)) continue;
                if (depth == kFillStackSpans) return kRasterFillStackFull;
                stack[depth++] = {px, next};
                while (px <= right && !boundary(px, next)) ++px;
            }
        }
    }
    return kChartSuccess;
}

tChartStatus RasterSafeFill(tChartRaster& ctx, int32_t x, int32_t y) {
    if (ctx.hosted != 0) return kRasterHosted;
    const int32_t row = ctx.height - 1 - y;
    if (!raster::InClip(ctx, x, row)) return kRasterClipped;
    for (int32_t dr = -1; dr <= 1; ++dr) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            if ((dr == 0 && dx == 0) || !raster::InClip(ctx, x + dx, row + dr)) continue;
            const uint8_t c = raster::ReadPixelRow(ctx, x + dx, row + dr);
            if (c == ctx.color || c == 255) return kChartSuccess;
        }
    }
    return RasterFloodFill(ctx, x, y);
}
