#include <gtest/gtest.h>

#include "charts/engine/raster/RasterReader.h"
#include "charts/host/RasterHandOver.h"
#include "graphics/engine/DrawingSurface.h"
#include "graphics/engine/Graphics.h"

namespace {

// Test-only reader of a surface's stored picture, written from the drawing core's layout:
// screen column c is stored line c; screen row r lies at position L - 1 - r along it, two
// positions a byte, the even position in the high nibble.
int32_t StoredPixel(const tDrawingSurface& surface, int32_t c, int32_t r) {
    const tPackedImage& image = surface.Image();
    const int32_t p = image.Width() - 1 - r;
    const uint8_t byte = image.Pixels()[c * image.BytesPerRow() + p / 2];
    return p % 2 == 0 ? byte >> 4 : byte & 0xF;
}

class RasterHandOver : public testing::Test {
protected:
    tDrawingSurface* Make(tScreenSize size) {
        EXPECT_EQ(mGraphics.CreateSurface(size, false, kSurfaceShared, &mHandle), kSurfaceOk);
        return mHandle.Get();
    }

    tGraphics mGraphics;
    tSurfaceHandle mHandle;
};

TEST_F(RasterHandOver, SourcePixelsLandRotatedAndOffSurfacePixelsAreCut) {
    tTestRaster src(16, 8);
    // Pixel (x, row) of the source holds (x + 3 * row) mod 16.
    for (int32_t row = 0; row < 8; ++row) {
        for (int32_t x = 0; x < 16; ++x) {
            RasterSetColor(src.ctx, static_cast<uint8_t>((x + 3 * row) % 16));
            RasterPlot(src.ctx, x, 7 - row);
        }
    }
    tDrawingSurface* surface = Make({10, 12});
    ASSERT_NE(surface, nullptr);
    surface->FillStored(0, 0, surface->Image().Width() - 1, surface->Image().Height() - 1, 9);
    const tRasterBlock block{2,       1, 14, 7, 3, 8, src.words.data(), src.ctx.wordsPerRow,
                             nullptr, 0, 0};
    PutRasterBlockInto(block, surface);
    EXPECT_EQ(surface->Kind(), 0);
    for (int32_t r = 0; r < 12; ++r) {
        for (int32_t c = 0; c < 10; ++c) {
            const int32_t x = c - 3 + 2, row = r - 8 + 1;
            const bool inside = x >= 2 && x < 14 && row >= 1 && row < 7;
            EXPECT_EQ(StoredPixel(*surface, c, r), inside ? (x + 3 * row) % 16 : 0)
                << c << "," << r;
        }
    }
}

TEST_F(RasterHandOver, NoSurfaceDropsTheBlock) {
    tTestRaster src(8, 8);
    SetRasterOutputSurface(nullptr);
    PutRasterBlock({0, 0, 8, 8, 0, 0, src.words.data(), 1, nullptr, 0, 0});
}

}  // namespace
