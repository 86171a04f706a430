/*
 * Draws the position marker on small surfaces and checks its shape through the pixels.
 */
#include <gtest/gtest.h>

#include "graphics/raster/RasterFixture.h"
#include "map/view/MapView.h"
#include "plotter/helpers/PositionMarker.h"

class PositionMarkerTest : public tRasterTest {
protected:
    // Attaches a surface for each call, so two returned grids can be compared as whole pictures.
    std::string Marker(int32_t heading) {
        Attach({24, 24});
        DrawPositionMarker(mContext, tPoint16{2, 2}, tPoint16{10, 10}, heading, false, nullptr,
                           2, 0);
        return Grid();
    }
};

// Headings up to 4 degrees either side of north snap to it, also across the full turn (356 and
// 364); 5 is the first that differs.
TEST_F(PositionMarkerTest, NearNorthHeadingsDrawAsNorth) {
    const std::string north = Marker(0);
    EXPECT_NE(north.find('0'), std::string::npos);
    EXPECT_EQ(Marker(4), north);
    EXPECT_EQ(Marker(-4), north);
    EXPECT_EQ(Marker(356), north);
    EXPECT_EQ(Marker(364), north);
    EXPECT_NE(Marker(5), north);
    EXPECT_NE(Marker(90), north);
}

TEST_F(PositionMarkerTest, TipPointsAlongTheHeading) {
    Marker(0);
    // Scaled by 2/3: the tip 7 pixels above the point (12, 12), the tail 5 below.
    EXPECT_EQ(Pixel(12, 4), kBackground);
    EXPECT_EQ(Pixel(12, 5), 0);
    EXPECT_EQ(Pixel(12, 20), kBackground);
    Marker(90);
    EXPECT_EQ(Pixel(19, 12), 0);
    EXPECT_EQ(Pixel(5, 12), kBackground);
}

// The centre is (20, 20), so the pixels tested lie 10 to each side.
TEST_F(PositionMarkerTest, CircleOnAFlatView) {
    Attach({40, 40});
    DrawPositionMarker(mContext, tPoint16{0, 0}, tPoint16{20, 20}, 0, true, nullptr, 2, 0);
    EXPECT_NE(Pixel(30, 20), kBackground);
    EXPECT_NE(Pixel(10, 20), kBackground);
}
