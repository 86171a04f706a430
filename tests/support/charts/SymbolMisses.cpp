/*
 * Compares the 4-bit pixels of one built-in symbol image with the picture, placing them by the
 * image's hot spot, and counts those whose grey differs.
 */
#include "support/charts/SymbolMisses.h"

#include <cstddef>

#include "charts/engine/raster/SymbolPictures.h"

int32_t BuiltInSymbolMisses(uint8_t set, uint8_t image, int32_t x, int32_t y, bool yUp,
                            const std::function<int32_t(int32_t x, int32_t y)>& pixel) {
    tBuiltInSymbolSet s;
    if (!BuiltInSymbolSetOf(set, &s) || image >= s.images) return -1;
    const tSymbolHotSpot hot = BuiltInHotSpot(set, image);
    const uint8_t* data = BuiltInSymbolData(set) + static_cast<size_t>(image) * s.bytesPerImage;
    int32_t misses = 0;
    for (int32_t j = 0; j < s.height; ++j) {
        for (int32_t i = 0; i < s.width; ++i) {
            // Two pixels share a byte, the left one in the high nibble: i = 5 reads the low nibble
            // of byte 2 of the row.
            const uint8_t byte = data[j * s.bytesPerRow + i / 2];
            const uint8_t grey = i % 2 == 0 ? byte >> 4 : byte & 0xF;
            // Skipped before the lookup, so a transparent pixel may lie outside the picture
            // without giving -1.
            if (grey == kSymbolKey) continue;
            const int32_t up = j - hot.dy;
            const int32_t shown = pixel(x - hot.dx + i, yUp ? y + up : y - up);
            if (shown < 0) return -1;
            misses += shown != grey;
        }
    }
    return misses;
}
