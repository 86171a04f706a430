// The block copy between rasters: clipped against both clip rectangles, handed to the host's
// block-output callback for a hosted destination, else copied a word at a time with the
// destination's raster op.
#include <algorithm>
#include <vector>

#include "charts/engine/raster/ChartRaster.h"

tRasterBlockOutput RasterBlockOutput();

tChartStatus RasterBlit(const tChartRaster& src, int32_t x, int32_t y, int32_t w, int32_t h,
                        tChartRaster& dst, int32_t dx, int32_t dy) {
    if (src.hosted != 0 || src.pixels == nullptr) return kRasterHosted;
    if (w <= 0 || h <= 0) return kRasterClipped;
    const int32_t srcTop = src.height - 1 - (y + h - 1);
    const int32_t dstTop = dst.height - 1 - (dy + h - 1);
    // The part of the w x h block that lies inside both clip rectangles.
    const int32_t left = std::max({0, src.clipLeft - x, dst.clipLeft - dx});
    const int32_t right = std::min({w, src.clipRight + 1 - x, dst.clipRight + 1 - dx});
    const int32_t top = std::max({0, src.clipTop - srcTop, dst.clipTop - dstTop});
    const int32_t bottom = std::min({h, src.clipBottom + 1 - srcTop, dst.clipBottom + 1 - dstTop});
    if (left >= right || top >= bottom) return kRasterClipped;
    const tChartStatus status =
        left > 0 || top > 0 || right < w || bottom < h ? kRasterClipped : kChartSuccess;
    if (dst.hosted != 0) {
        const tRasterBlockOutput output = RasterBlockOutput();
        if (output != nullptr) {
            output({x + left, srcTop + top, x + right, srcTop + bottom, dx + left, dstTop + top,
                    src.pixels, src.wordsPerRow, dst.pixels, dst.wordsPerRow, dst.rasterOp});
        }
        return status;
    }
    if (dst.pixels == nullptr) return kRasterHosted;
    // Rows are copied in destination words: each is gathered from the two source words it
    // straddles, shifted into place, and combined with the destination under the mask of the
    // block's pixels. A whole row is gathered before it is written, so a block moved within one
    // raster stays whole.
    const int32_t dstFirst = dx + left;
    const int32_t dstLast = dx + right - 1;
    const int32_t firstWord = dstFirst / 8;
    const int32_t lastWord = dstLast / 8;
    const int32_t offset = x - dx;  // source x of a destination x
    std::vector<uint32_t> line(static_cast<size_t>(lastWord - firstWord + 1));
    auto sourceWord = [&](const uint32_t* row, int32_t w) {
        return w >= 0 && w < src.wordsPerRow ? row[w] : 0u;
    };
    auto copyRow = [&](int32_t r) {
        const uint32_t* from = src.pixels + static_cast<size_t>(srcTop + r) * src.wordsPerRow;
        uint32_t* to = dst.pixels + static_cast<size_t>(dstTop + r) * dst.wordsPerRow;
        for (int32_t w = firstWord; w <= lastWord; ++w) {
            const int32_t s0 = w * 8 + offset;
            const int32_t sw = s0 >= 0 ? s0 / 8 : -((7 - s0) / 8);
            const int32_t shift = 4 * (s0 - sw * 8);
            uint32_t value = sourceWord(from, sw) >> shift;
            if (shift != 0) value |= sourceWord(from, sw + 1) << (32 - shift);
            line[w - firstWord] = value;
        }
        for (int32_t w = firstWord; w <= lastWord; ++w) {
            const int32_t first = w == firstWord ? dstFirst % 8 : 0;
            const int32_t last = w == lastWord ? dstLast % 8 : 7;
            raster::CombineWord(to[w], line[w - firstWord], raster::NibbleMask(first, last),
                                dst.rasterOp);
        }
    };
    const bool upwards = src.pixels == dst.pixels && dstTop > srcTop;
    if (upwards) {
        for (int32_t r = bottom - 1; r >= top; --r) copyRow(r);
    } else {
        for (int32_t r = top; r < bottom; ++r) copyRow(r);
    }
    return status;
}
