// The raster hand-over into the map view's rotated drawing surface.
#include "charts/host/RasterHandOver.h"

#include <cstring>
#include <memory>
#include <new>

#include "graphics/engine/DrawingSurface.h"

namespace {

// Module-wide output target; while it is null, PutRasterBlock drops each block it receives.
tDrawingSurface* gOutputSurface = nullptr;

}  // namespace

void SetRasterOutputSurface(tDrawingSurface* surface) { gOutputSurface = surface; }

void PutRasterBlock(const tRasterBlock& block) { PutRasterBlockInto(block, gOutputSurface); }

void PutRasterBlockInto(const tRasterBlock& block, tDrawingSurface* surface) {
    if (surface == nullptr || block.srcPixels == nullptr) return;
    tPackedImage& image = surface->Image();
    if (image.Empty()) return;
    const int32_t lineBytes = image.BytesPerRow();
    const int32_t lineLength = image.Width();  // stored pixels along a line: the screen height
    const int32_t lines = image.Height();      // the screen width
    const size_t bytes = static_cast<size_t>(image.PixelBytes());
    // The copy below replaces the whole picture, so pixels the block does not reach become 0, and
    // the OR in the loop needs zeroed bytes to start from.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bytes]());
    if (!buffer) return;
    for (int32_t y = block.srcTop; y < block.srcBottom; ++y) {
        const int32_t r = block.dstRow + (y - block.srcTop);
        if (r < 0 || r >= lineLength) continue;
        // Rows are mirrored along the line: with lineLength 240, screen row 0 gives p = 239, the
        // low nibble of byte 119, and row 239 gives p = 0, the high nibble of byte 0.
        const int32_t p = lineLength - 1 - r;
        const uint32_t* row = block.srcPixels + static_cast<size_t>(y) * block.srcWordsPerRow;
        for (int32_t x = block.srcLeft; x < block.srcRight; ++x) {
            const int32_t c = block.dstX + (x - block.srcLeft);
            if (c < 0 || c >= lines) continue;
            // A source word holds eight 4-bit pixels with the leftmost in the lowest bits: x = 10
            // reads word 1 shifted right by 8.
            const uint32_t value = (row[x / 8] >> (4 * (x % 8))) & 0xF;
            buffer[static_cast<size_t>(c) * lineBytes + p / 2] |=
                static_cast<uint8_t>(p % 2 == 0 ? value << 4 : value);
        }
    }
    std::memcpy(image.Pixels(), buffer.get(), bytes);
    surface->SetKind(0);
}
