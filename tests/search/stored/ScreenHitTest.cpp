// Requests 2 and 4's screen distances: the map view travels as bytes, distances are taken in 64
// bits so that far (saturated) points never count as under the cursor.
#include <gtest/gtest.h>

#include "search/stored/ScreenHit.h"

namespace {

// 1 pixel per 10 map units, 200 by 200 pixels from (0, 0).
tMapView View() {
    return tMapView({0, 0}, {1990, 1990}, {200, 200}, 0, {995, 995}, 1.0f, false, {0, 0});
}

}  // namespace

TEST(ScreenHit, ViewSurvivesItsBytes) {
    const tMapView view = View();
    const tMapView copy = MapViewFromBytes(MapViewToBytes(view));
    EXPECT_EQ(copy.WorldToScreen({500, 700}), view.WorldToScreen({500, 700}));
    EXPECT_EQ(copy.mScaleX, view.mScaleX);
}

TEST(ScreenHit, FarPointsAreNotUnderTheCursor) {
    tScreenHit hit(View(), {1000, 1000}, 5);
    // Saturated at the int16 range on both axes: 32767² + 32767² passes the int32 range.
    EXPECT_FALSE(hit.Consider({-2000000000, 2000000000}, 1));
    EXPECT_FALSE(hit.Consider({2000000000, -2000000000}, 1));
    EXPECT_FALSE(hit.Found());
    EXPECT_TRUE(hit.Consider({1030, 1040}, 2));  // 3, 4 pixels away: d² 25
    EXPECT_EQ(hit.Value(), 2);
}

TEST(ScreenHit, TiesGoToTheLaterUnlessStrict) {
    tScreenHit hit(View(), {1000, 1000}, 10);
    EXPECT_TRUE(hit.Consider({1000, 1050}, 1));
    EXPECT_TRUE(hit.Consider({1050, 1000}, 2));
    EXPECT_FALSE(hit.ConsiderStrict({1000, 950}, 3, false));
    EXPECT_TRUE(hit.ConsiderStrict({1000, 950}, 4, true));
    EXPECT_EQ(hit.Value(), 4);
}
