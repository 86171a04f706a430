// The fill and the block copy work on whole pixel words; these tests hold them to plain
// pixel-by-pixel versions of the same rules on random rasters, clip rectangles and raster ops.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "charts/engine/raster/ChartRaster.h"
#include "charts/engine/raster/RasterReader.h"

namespace {

// Both random tests index this by round % 4, so the four ops take turns from round to round.
constexpr uint8_t kOps[] = {kRasterOpCopy, kRasterOpAnd, kRasterOpOr, kRasterOpXor};

// The scan-line seed fill one pixel at a time.
tChartStatus PixelFloodFill(tChartRaster& ctx, int32_t x, int32_t y) {
    // y counts from the opposite end to the stored rows: with height 40, y 0 is row 39 and y 39 is
    // row 0. Below this line only rows are used.
    const int32_t row = ctx.height - 1 - y;
    if (!raster::InClip(ctx, x, row)) return kRasterClipped;
    const uint8_t seed = raster::ReadPixelRow(ctx, x, row);
    // The seed is held against the whole colour byte, but closed() looks at its low four bits.
    // Colour 17 on a pixel of 1 passes this test, then finds its seed closed and ends with success
    // and no write.
    if (seed == ctx.color || seed == 255) return kChartSuccess;
    // A filled pixel can't always be told by its colour, because the op decides what is stored: 1
    // xor-ed onto 2 leaves 3, which still looks open. Without this record such pixels would be
    // filled over and over.
    std::vector<bool> filled(static_cast<size_t>(ctx.width) * ctx.height);
    auto closed = [&](int32_t px, int32_t pr) {
        // The clip test stands first: a run at the raster's edge asks about column or row -1,
        // which must not become an index into filled.
        if (!raster::InClip(ctx, px, pr) || filled[static_cast<size_t>(pr) * ctx.width + px]) {
            return true;
        }
        return raster::ReadPixelRow(ctx, px, pr) == (ctx.color & 0xF);
    };
    std::vector<std::pair<int32_t, int32_t>> stack{{x, row}};
    while (!stack.empty()) {
        // Copied, not referenced, because pop_back destroys the entry.
        const auto [sx, sr] = stack.back();
        stack.pop_back();
        // A run filled after this seed was pushed may already have covered it.
        if (closed(sx, sr)) continue;
        int32_t left = sx, right = sx;
        while (!closed(left - 1, sr)) --left;
        while (!closed(right + 1, sr)) ++right;
        for (int32_t px = left; px <= right; ++px) {
            filled[static_cast<size_t>(sr) * ctx.width + px] = true;
            raster::WritePixel(ctx, px, sr, ctx.color);
        }
        for (const int32_t next : {sr - 1, sr + 1}) {
            // Pushes one seed per open run within left..right. With left 0, right 5 and only pixel
            // 2 closed, 0 is pushed, the inner loop moves px to 2, the outer step to 3, and 3 is
            // pushed.
            for (int32_t px = left; px <= right; ++px) {
                if (closed(px, next)) continue;
                // Giving up leaves the runs written so far in the raster.
                if (stack.size() == 1000) return kRasterFillStackFull;
                stack.emplace_back(px, next);
                while (px <= right && !closed(px, next)) ++px;
            }
        }
    }
    return kChartSuccess;
}

// Random blobs in a few colours, so the fills meet ragged boundaries.
void Scribble(tTestRaster& r, std::mt19937& random) {
    std::uniform_int_distribution<int32_t> value(0, 255);
    for (uint32_t& w : r.words) {
        w = 0;
        // Eight four-bit pixels to a word. A draw below 70 of 256 gives colour 3, the rest 0 to 2
        // from a second draw, so the fill colours of the test below turn up as boundaries.
        for (int32_t n = 0; n < 8; ++n) w |= (value(random) < 70 ? 3u : value(random) % 3) << 4 * n;
    }
}

void RandomClip(tChartRaster& ctx, std::mt19937& random) {
    std::uniform_int_distribution<int32_t> xs(0, ctx.width - 1), rows(0, ctx.height - 1);
    const int32_t a = xs(random), b = xs(random), c = rows(random), d = rows(random);
    ctx.clipLeft = std::min(a, b);
    ctx.clipRight = std::max(a, b);
    ctx.clipTop = std::min(c, d);
    ctx.clipBottom = std::max(c, d);
}

TEST(RasterWordOps, FloodFillAgreesWithThePixelFill) {
    std::mt19937 random(67);
    for (int32_t round = 0; round < 400; ++round) {
        const int32_t width = 1 + static_cast<int32_t>(random() % 70);
        const int32_t height = 1 + static_cast<int32_t>(random() % 40);
        tTestRaster fast(width, height), slow(width, height);
        Scribble(fast, random);
        slow.words = fast.words;
        for (tTestRaster* r : {&fast, &slow}) {
            RasterSetRop(r->ctx, kOps[round % 4]);
            // Multiples of five use 17, which is wider than a pixel and has 1 in its low four
            // bits.
            RasterSetColor(r->ctx, static_cast<uint8_t>(round % 5 == 0 ? 17 : round % 4));
        }
        if (round % 3 == 0) {
            RandomClip(fast.ctx, random);
            // The clip is drawn once and copied; a second draw would give the slow raster another
            // one.
            slow.ctx.clipLeft = fast.ctx.clipLeft, slow.ctx.clipRight = fast.ctx.clipRight;
            slow.ctx.clipTop = fast.ctx.clipTop, slow.ctx.clipBottom = fast.ctx.clipBottom;
        }
        const int32_t x = static_cast<int32_t>(random() % width);
        const int32_t y = static_cast<int32_t>(random() % height);
        ASSERT_EQ(RasterFloodFill(fast.ctx, x, y), PixelFloodFill(slow.ctx, x, y)) << round;
        ASSERT_EQ(fast.Picture(), slow.Picture()) << round;
    }
}

TEST(RasterWordOps, BlockCopyAgreesWithThePixelCopy) {
    std::mt19937 random(68);
    for (int32_t round = 0; round < 600; ++round) {
        const int32_t width = 1 + static_cast<int32_t>(random() % 50);
        const int32_t height = 1 + static_cast<int32_t>(random() % 20);
        tTestRaster src(width, height), fast(width + 9, height), slow(width + 9, height);
        Scribble(src, random);
        for (uint32_t& w : src.words) w = w * 0x9E3779B1u;  // every colour
        Scribble(fast, random);
        slow.words = fast.words;
        RasterSetRop(fast.ctx, kOps[round % 4]);
        RasterSetRop(slow.ctx, kOps[round % 4]);
        if (round % 3 == 0) RandomClip(src.ctx, random);
        // Positions from -10 and sizes from 0 bring in blocks that are empty, hang over an edge or
        // miss the raster.
        std::uniform_int_distribution<int32_t> pos(-10, 30), size(0, 40);
        const int32_t x = pos(random), y = pos(random) / 2, w = size(random), h = size(random) / 2;
        const int32_t dx = pos(random), dy = pos(random) / 2;
        // The same cut as the block copy, then the pixels one at a time.
        const tChartStatus status = RasterBlit(src.ctx, x, y, w, h, fast.ctx, dx, dy);
        for (int32_t r = 0; r < h; ++r) {
            for (int32_t c = 0; c < w; ++c) {
                const int32_t srcRow = height - 1 - (y + r), dstRow = height - 1 - (dy + r);
                if (!raster::InClip(src.ctx, x + c, srcRow) ||
                    !raster::InClip(slow.ctx, dx + c, dstRow)) {
                    continue;
                }
                raster::WritePixel(slow.ctx, dx + c, dstRow,
                                   raster::ReadPixelRow(src.ctx, x + c, srcRow));
            }
        }
        // The status is only printed, since the pixel loop has none to compare it with.
        ASSERT_EQ(fast.Picture(), slow.Picture())
            << round << " status " << status << " " << x << "," << y << " " << w << "x" << h
            << " to " << dx << "," << dy;
    }
}

TEST(RasterWordOps, BlockMovedWithinOneRasterStaysWhole) {
    tTestRaster r(20, 6);
    for (int32_t x = 0; x < 20; ++x) {
        for (int32_t y = 0; y < 6; ++y) {
            // Neighbours differ, so a misplaced pixel shows: (5, 2) holds 11, while its target
            // under the first move, (8, 3), holds 17 % 16 = 1.
            RasterSetColor(r.ctx, static_cast<uint8_t>((x + 3 * y) % 16));
            RasterPlot(r.ctx, x, y);
        }
    }
    tTestRaster copy(20, 6);
    copy.words = r.words;
    // Source and target overlap in all four moves, with shifts both ways, so copying in one fixed
    // order would overwrite pixels still to be read. The targets stay inside 20 by 6, so nothing
    // is cut off.
    for (const auto& [dx, dy] : {std::pair{3, 1}, {-3, -1}, {5, 0}, {0, 1}}) {
        tTestRaster before(20, 6);
        before.words = r.words;
        RasterBlit(r.ctx, 5, 2, 10, 3, r.ctx, 5 + dx, 2 + dy);
        for (int32_t c = 0; c < 10; ++c) {
            for (int32_t rr = 0; rr < 3; ++rr) {
                ASSERT_EQ(r.At(5 + dx + c, 2 + dy + rr), before.At(5 + c, 2 + rr)) << dx << dy;
            }
        }
    }
}

}  // namespace
