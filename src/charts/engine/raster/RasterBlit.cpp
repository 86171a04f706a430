// The block copy between rasters: clipped against both clip rectangles, handed to the host's
// block-output callback for a hosted destination, else copied pixel by pixel with the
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
    // One source row at a time through a copy, so a block moved within one raster stays whole.
    std::vector<uint8_t> line(static_cast<size_t>(right - left));
    auto copyRow = [&](int32_t r) {
        for (int32_t c = left; c < right; ++c)
            line[c - left] = raster::ReadPixelRow(src, x + c, srcTop + r);
        for (int32_t c = left; c < right; ++c)
            raster::WritePixel(dst, dx + c, dstTop + r, line[c - left]);
    };
    const bool upwards = &src == &dst && dstTop > srcTop;
    if (upwards) {
        for (int32_t r = bottom - 1; r >= top; --r) copyRow(r);
    } else {
        for (int32_t r = top; r < bottom; ++r) copyRow(r);
    }
    return status;
}
