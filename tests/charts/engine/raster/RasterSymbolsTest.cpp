/*
 * Checks that symbols are turned, enlarged, made transparent and clipped as set in the raster's
 * context. A set is registered first, then the settings and the current point, which becomes the
 * position of the image's first pixel.
 */
#include <gtest/gtest.h>

#include "charts/engine/raster/ChartRaster.h"
#include "charts/engine/raster/RasterReader.h"

namespace {

// One 3 x 2 image: bottom row 1 2 3, top row 4 0 5 (first pixel in the high nibble).
constexpr uint8_t kImage[] = {0, 0, 0, 0, 0x12, 0x30, 0x40, 0x50};

TEST(RasterSymbols, DirectionsTurnTheImage) {
    struct tCase {
        uint8_t direction;
        std::string picture;
    };
    // Each direction is a further quarter turn clockwise about pixel 1 at (3, 3): the bottom row 1
    // 2 3 runs right, down, left, then up.
    const tCase cases[] = {
        {0, Golden({".......", ".......", "...4.5.", "...123.", ".......", ".......", "......."})},
        {1, Golden({".......", ".......", ".......", "...14..", "...2...", "...35..", "......."})},
        {2, Golden({".......", ".......", ".......", ".321...", ".5.4...", ".......", "......."})},
        {3, Golden({".......", "..53...", "...2...", "..41...", ".......", ".......", "......."})},
    };
    for (const tCase& t : cases) {
        tTestRaster r(7, 7);
        RegisterSymbolSet(r.ctx, kImage, 28, 3, 2, 4);
        r.ctx.symbolDirection = t.direction;
        RasterMoveTo(r.ctx, 3, 3);
        EXPECT_EQ(RasterDrawSymbol(r.ctx, 1), kChartSuccess);
        EXPECT_EQ(r.Picture(), t.picture) << int(t.direction) << "\n" << r.Picture();
    }
}

TEST(RasterSymbols, RepeatsAndTransparencyAndClip) {
    tTestRaster r(8, 6);
    RegisterSymbolSet(r.ctx, kImage, 28, 3, 2, 4);
    r.ctx.symbolPixelSize = 2;
    r.ctx.symbolRowRepeat = 2;
    RasterSetTransparent(r.ctx, 1, 2);
    RasterSetColor(r.ctx, 7);
    RasterMoveTo(r.ctx, 3, 1);
    // Doubled, the three pixels span x 3 to 8, so the last loses a column at the edge. Colour 2 is
    // skipped.
    EXPECT_EQ(RasterDrawSymbol(r.ctx, 1), kRasterClipped);
    EXPECT_EQ(r.ctx.color, 7);
    EXPECT_EQ(r.Picture(),
              Golden({"........", "...44..5", "...44..5", "...11..3", "...11..3", "........"}));
}

}  // namespace
