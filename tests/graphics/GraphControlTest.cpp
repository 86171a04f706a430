/*
 * Exercises a round gauge that is drawn in stages: DrawData takes over the scales and makes the
 * face, SetScale stores needle values, and DrawTrace puts face and needles on the attached surface
 * at a given point. The order counts, since DrawTrace before any DrawData draws nothing. The tests
 * read angles, stored scale values and single pixels.
 */
#include <gtest/gtest.h>

#include "GraphicsFixture.h"
#include "graphics/GraphControl.h"

class GraphControlTest : public tGraphicsTest {
protected:
    void SetUp() override {
        tGraphicsTest::SetUp();
        mHandle = Make({kLcdWidth, kLcdHeight}, true);
        mContext.AttachSurface(mHandle);
    }
    void TearDown() override {
        // The context is attached to the surface, so it is replaced before the handle gives the
        // surface up, and both go before the base fixture.
        mContext = tDrawingContext();
        mHandle = tSurfaceHandle();
        tGraphicsTest::TearDown();
    }
    tSurfaceHandle mHandle;
    tDrawingContext mContext;
};

TEST_F(GraphControlTest, SpeedometerScaleSweepsAcrossTheTop) {
    tGraphControl gauge({120, 120}, mContext);
    tGraphData data;
    data.maximum[0] = 100;
    data.titles[2] = tString("kmh");
    gauge.DrawData(data);
    EXPECT_EQ(gauge.Sweep(0), 260);
    EXPECT_EQ(gauge.AngleOf(0, 50), 0);  // the middle points straight up
    EXPECT_EQ(gauge.AngleOf(0, 150), gauge.AngleOf(0, 100));
    // Values below the minimum are held at it: half of the 260 degree sweep is 130, so the low end
    // stands at 360 - 130 = 230.
    EXPECT_EQ(gauge.AngleOf(0, -20), 230);
    gauge.SetScale(50, 0, 0);
    for (int y = 0; y < kLcdHeight; ++y)
        for (int x = 0; x < kLcdWidth; ++x) Put(mHandle.Get(), x, y, 3);
    gauge.DrawTrace({10, 20});
    // The needle points up: ink above the centre on the vertical axis, the copy stays within
    // the control's rectangle at the target.
    int changedOutside = 0;
    for (int y = 0; y < kLcdHeight; ++y)
        for (int x = 0; x < kLcdWidth; ++x) {
            bool inside = x >= 10 && x < 130 && y >= 20 && y < 140;
            if (!inside && Get(mHandle.Get(), x, y) != 3) ++changedOutside;
        }
    EXPECT_EQ(changedOutside, 0);
    EXPECT_NE(Get(mHandle.Get(), 70, 80 - 20), Get(mHandle.Get(), 70, 80 + 30));
}

TEST_F(GraphControlTest, DegenerateScalesDrawWithoutDividingByZero) {
    struct tCase {
        int32_t minimum, maximum, minorStep, labelStep;
    };
    // Each row has an empty range, a zero step or both, and the zone 50 to 150 reaches past every
    // maximum used here.
    for (const tCase& c :
         {tCase{0, 0, 1, 10}, tCase{-10, 0, 1, 0}, tCase{5, 5, 0, 0}, tCase{0, 100, 0, 0}}) {
        tGraphControl gauge({80, 80}, mContext);
        tGraphData data;
        data.minimum[0] = c.minimum;
        data.maximum[0] = c.maximum;
        data.minorStep[0] = c.minorStep;
        data.labelStep[0] = c.labelStep;
        data.zoneEnabled[0] = 1;
        data.zoneLower[0] = 50;
        data.zoneUpper[0] = 150;
        gauge.DrawData(data);
        gauge.SetScale(7, 0, 0);
        gauge.DrawTrace({0, 0});
        EXPECT_GE(gauge.mScales[0].labelStep, 1);
    }
}

TEST_F(GraphControlTest, SetScaleChoosesTheNeedles) {
    tGraphControl gauge({80, 80}, mContext);
    gauge.SetScale(5, 0, 0);
    // Index 0 and index 2 set the two needles of mScales[0]; index 1 sets the first needle of
    // mScales[1].
    gauge.SetScale(9, 2, 0);
    gauge.SetScale(4, 1, 7);  // any other scale index is scale b
    gauge.SetScale(8, 3, 0);  // changes nothing
    EXPECT_EQ(gauge.mScales[0].needle[0], 5);
    EXPECT_EQ(gauge.mScales[0].needle[1], 9);
    EXPECT_EQ(gauge.mScales[1].needle[0], 4);
    gauge.DrawTrace({0, 0});  // no face yet: nothing happens
}
