/*
 * Checks that selecting a registered symbol set resets the raster to its first image. The set is
 * registered through one raster and selected on another, because the slots are shared.
 */
#include <gtest/gtest.h>

#include <vector>

#include "charts/engine/raster/ChartRaster.h"
#include "charts/engine/raster/RasterReader.h"

namespace {

TEST(RasterSymbolSets, SelectingASetMakesItsFirstImageCurrent) {
    static const std::vector<uint8_t> images(4 * 8, 0x11);
    tTestRaster r(8, 8);
    RegisterSymbolSet(r.ctx, images.data(), 28, 4, 2, 8);
    tTestRaster other(8, 8);
    // Starts at another index so that the reset to 0 shows.
    other.ctx.symbolIndex = 3;
    EXPECT_EQ(RasterSelectSymbolSet(other.ctx, 28), kChartSuccess);
    EXPECT_EQ(other.ctx.symbolSet, 28);
    EXPECT_EQ(other.ctx.symbolIndex, 0);
    EXPECT_EQ(other.ctx.symbolImage, images.data());
    // An empty slot or one out of range changes nothing.
    EXPECT_EQ(RasterSelectSymbolSet(other.ctx, 29), kChartSuccess);
    EXPECT_EQ(RasterSelectSymbolSet(other.ctx, 200), kChartSuccess);
    EXPECT_EQ(other.ctx.symbolSet, 28);
    RegisterSymbolSet(r.ctx, nullptr, 28, 0, 0, 0);
}

}  // namespace
