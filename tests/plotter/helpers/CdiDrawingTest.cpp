#include <gtest/gtest.h>

#include "graphics/pictures/BuiltinPictures.h"
#include "graphics/raster/RasterFixture.h"
#include "plotter/helpers/CdiDrawing.h"

// The CDI of a 35-pixel-wide field drawn into a small white surface with the interface
// symbols selected: dots in colour 7 (grey 11, 'B'), halos in colour 8 (grey 4).
class CdiDrawingTest : public tRasterTest {
protected:
    void SetUp() override {
        tRasterTest::SetUp();
        ASSERT_EQ(StoreUiSymbols(), 0);
        Attach({60, 17});
        mContext.SelectSymbolSet(kUiSymbolSet);
    }
};

TEST_F(CdiDrawingTest, NeedleInsideTheDots) {
    DrawCdi(mContext, 30, 1, 35, 15, 4, false);
    EXPECT_EQ(Grid(), "") << "GOLDEN_CENTRE";
}

TEST_F(CdiDrawingTest, BeyondTheRightDotTheArrowReplacesIt) {
    // e = 17: an offset of 18 lies beyond the outermost right dot.
    DrawCdi(mContext, 30, 1, 35, 15, 18, false);
    EXPECT_EQ(Grid(), "") << "GOLDEN_RIGHT";
}

TEST_F(CdiDrawingTest, BeyondTheLeftDotTheArrowReplacesIt) {
    // (-35) >> 1 = -18: an offset of -19 lies beyond the outermost left dot, -18 does not.
    DrawCdi(mContext, 30, 1, 35, 15, -19, false);
    EXPECT_EQ(Grid(), "") << "GOLDEN_LEFT";
    Clear();
    DrawCdi(mContext, 30, 1, 35, 15, -18, false);
    EXPECT_EQ(Pixel(30 - 18, 1), 0xB) << "the needle stands at -18";
}

TEST_F(CdiDrawingTest, HaloRingsEveryDot) {
    DrawCdi(mContext, 30, 1, 35, 15, 0, true);
    EXPECT_EQ(Grid(), "") << "GOLDEN_HALO";
}
