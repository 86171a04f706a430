// Symbol images drawn from the symbol registry in four directions with pixel and row repeats.
#include "charts/engine/raster/ChartRaster.h"

// Draws a 4-bit image from a registered symbol set with its lower-left corner, in direction 0, at
// the current point, taking pixel values from the image, not the current colour. Selecting a set
// makes it the one this short form passes on; the longer form draws from a set given by number and
// leaves the selection alone.
tChartStatus RasterDrawSymbol(tChartRaster& ctx, uint8_t index) {
    return RasterDrawSymbolOfSet(ctx, ctx.symbolSet, index);
}

tChartStatus RasterDrawSymbolOfSet(tChartRaster& ctx, uint8_t set, uint8_t index) {
    if (ctx.hosted != 0) return kRasterHosted;
    const tRasterSymbolSet& entry = RegisteredSymbolSet(set);
    if (entry.data == nullptr) return kChartSuccess;
    const uint8_t* image = entry.data + static_cast<size_t>(index) * entry.bytesPerImage;
    // Index and image are recorded but symbolSet is not, so after drawing from another set
    // symbolImage can point outside the selected one.
    ctx.symbolIndex = index;
    ctx.symbolImage = image;
    const uint8_t color = ctx.color;
    tChartStatus status = kChartSuccess;
    const int32_t x0 = ctx.curX, row0 = ctx.curRow;
    const int32_t size = ctx.symbolPixelSize, repeat = ctx.symbolRowRepeat;
    for (int32_t j = 0; j < entry.height; ++j) {
        for (int32_t k = 0; k < repeat; ++k) {
            // Repeated rows are stacked: with a repeat of 2, image row 3 lands on offsets 6 and 7.
            const int32_t across = j * repeat + k;
            for (int32_t i = 0; i < entry.width; ++i) {
                const uint8_t byte = image[j * entry.bytesPerRow + i / 2];
                const uint8_t value = i % 2 == 0 ? byte >> 4 : byte & 0xF;
                if (ctx.transparent != 0 && value == ctx.keyColor) continue;
                for (int32_t m = 0; m < size; ++m) {
                    const int32_t along = i * size + m;
                    // Rows in buffer rows: upwards is a smaller row.
                    int32_t x = x0, row = row0;
                    // Each step turns the image a quarter clockwise: its rows run right, down,
                    // left, then up.
                    switch (ctx.symbolDirection & 3) {
                        case 0:
                            x += along, row -= across;
                            break;
                        case 1:
                            x += across, row += along;
                            break;
                        case 2:
                            x -= along, row += across;
                            break;
                        default:
                            x -= across, row -= along;
                            break;
                    }
                    // Clipping is per pixel, so a symbol partly outside still draws the rest and
                    // reports the notice.
                    if (!raster::InClip(ctx, x, row)) {
                        status = kRasterClipped;
                        continue;
                    }
                    raster::WritePixel(ctx, x, row, value);
                }
            }
        }
    }
    ctx.color = color;
    return status;
}

tChartStatus RasterSelectSymbolSet(tChartRaster& ctx, uint8_t set) {
    const tRasterSymbolSet& entry = RegisteredSymbolSet(set);
    // The range test comes first, so the entry is read only for a valid set number.
    if (set >= kRasterSymbolSets || entry.data == nullptr) return kChartSuccess;
    ctx.symbolSet = set;
    ctx.symbolIndex = 0;
    ctx.symbolImage = entry.data;
    return kChartSuccess;
}
