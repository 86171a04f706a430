#include <gtest/gtest.h>

#include "base/geo/MercatorPoint.h"
#include "map/search/SearchBox.h"

namespace {

constexpr int64_t kMax = tMercatorPoint::kMaxX;
constexpr int64_t kTurn = tMercatorPoint::kTurn;

}  // namespace

TEST(SearchBox, BoxesMeetRoundTheDateLine) {
    // 1000 wide, from 400 west of the date line to 600 east of it.
    const tSearchBox box = tSearchBox::Make(-100, kMax - 400, 100, 1000);
    EXPECT_EQ(box.mMinX, kMax - 400);
    const struct {
        const char* name;
        int64_t minX, maxX;
        bool meets;
    } cases[] = {
        {"west side", kMax - 1000, kMax - 300, true},
        {"east side", -kMax, -kMax + 100, true},
        {"east of the box", -kMax + 601, -kMax + 900, false},
        {"west of the box", kMax - 900, kMax - 401, false},
        {"touching the west edge", kMax - 900, kMax - 400, true},
        {"touching the east edge", -kMax + 600, -kMax + 700, true},
        {"round the world", -kMax, kMax + 10, true},
    };
    for (const auto& c : cases) EXPECT_EQ(box.Meets(0, c.minX, 0, c.maxX), c.meets) << c.name;
    EXPECT_FALSE(box.Meets(101, kMax - 100, 200, kMax));  // north of it
}

TEST(SearchBox, AWestEdgePastTheDateLineIsWrappedAndWideBoxesCoverTheWorld) {
    EXPECT_EQ(tSearchBox::Make(0, -kMax - 100, 10, 200).mMinX, kMax - 100);
    const tSearchBox world = tSearchBox::Make(0, 12345, 10, 3 * kTurn);
    EXPECT_EQ(world.mSpanX, kTurn);
    EXPECT_TRUE(world.Meets(0, 12345 + kTurn / 2, 5, 12345 + kTurn / 2 + 10));
    EXPECT_TRUE(world.StrictlyContains(1, 0, 9, 10));
    EXPECT_FALSE(tSearchBox().Meets(0, 0, 0, 0));  // an empty box meets nothing
    EXPECT_FALSE(tSearchBox().StrictlyContains(0, 0, 0, 0));
}

TEST(SearchBox, StrictlyInsideMeansAllFourEdgesInside) {
    const tSearchBox box = tSearchBox::Make(0, kMax - 400, 100, 1000);
    const struct {
        int64_t minY, minX, maxY, maxX;
        bool inside;
    } cases[] = {
        {10, kMax - 300, 90, -kMax + 500, true},
        {0, kMax - 300, 90, -kMax + 500, false},    // on the south edge
        {10, kMax - 400, 90, -kMax + 500, false},   // on the west edge
        {10, kMax - 300, 90, -kMax + 600, false},   // on the east edge
        {10, kMax - 300, 100, -kMax + 500, false},  // on the north edge
    };
    for (const auto& c : cases) {
        // Eastings given unwrapped across the line, as cell boxes are.
        const int64_t maxX = c.maxX < 0 ? c.maxX + kTurn : c.maxX;
        EXPECT_EQ(box.StrictlyContains(c.minY, c.minX, c.maxY, maxX), c.inside)
            << c.minY << " " << c.minX << " " << c.maxY << " " << c.maxX;
    }
}
