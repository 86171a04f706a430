// The generator's map from a small set of shore pieces, read back from the file it writes: two
// bins of one row (0 to 10 and 10 to 20 degrees east, 40 to 50 north) with a large and a small
// island across their common side (a piece in each bin), a lake on the large one, a small island
// and a thin one inside the western bin. Every ring written ends on its first point; the water runs
// along a bin side only where the neighbouring bin has water across it, and never draws the shore
// there; the thin island stays a ring; the lake is water; an island below a level's span is
// left out of that level whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <numbers>

#include "BackgroundMapBuilder.h"
#include "WaterRings.h"
#include "base/geo/MercatorPoint.h"
#include "base/geo/Position.h"
#include "support/map/MapFileRig.h"

namespace {

constexpr int kWestBin = 4 * kBinColumns;  // the fifth row from the north pole: 40 to 50 north
constexpr int kEastBin = kWestBin + 1;

std::vector<tCoastPiece> _Shores() {
    std::vector<tCoastPiece> shores;
    // The island across 10 east, from 5 to 15 east and 44 to 46 north: land on the left.
    shores.push_back({kWestBin, 1, {{10, 46}, {5, 45}, {10, 44}}});
    shores.push_back({kEastBin, 1, {{10, 44}, {15, 45}, {10, 46}}});
    // The small island across 10 east, about 70 km.
    shores.push_back({kWestBin, 1, {{10, 41.2}, {9.6, 41}, {10, 40.8}}});
    shores.push_back({kEastBin, 1, {{10, 40.8}, {10.4, 41}, {10, 41.2}}});
    // A lake on it, and a small square island (about 80 km) in the west bin.
    shores.push_back({kEastBin, 2, {{12, 44.8}, {12, 45.2}, {13, 45.2}, {13, 44.8}, {12, 44.8}}});
    shores.push_back({kWestBin, 1, {{2, 42}, {3, 42}, {3, 42.7}, {2, 42.7}, {2, 42}}});
    // A thin island, 80 km long and 150 m wide, far thinner than the simplification.
    shores.push_back(
        {kWestBin,
         1,
         {{6, 48}, {6.5, 48.0007}, {7, 48.0014}, {7, 48.0028}, {6, 48.0014}, {6, 48}}});
    return shores;
}

tLevelOfDetail _Level(double span) {
    tLevelOfDetail lod;
    lod.tolerance = 2000.0;
    lod.spanFrom = lod.crossingSpan = span;
    lod.drawableUpper = lod.preferredUpper = 100000.0;
    lod.borders = false;
    return lod;
}

tMercatorPoint _At(double lat, double lon) {
    constexpr double kRadians = std::numbers::pi / 180.0;
    return tMercatorPoint(tPosition(lat * kRadians, lon * kRadians));
}

class BackgroundMapBuilderTest : public ::testing::Test {
protected:
    std::vector<tWaterCell> Build(double span) {
        tBackgroundMapBuilder builder(_Shores(), {}, {});
        const tRefPtr<tQV7Library> map = mRig.Open(builder.BuildMap({_Level(span)}));
        EXPECT_TRUE(map && map->IsUsable());
        return map ? ReadWaterCells(*map) : std::vector<tWaterCell>{};
    }
    int WaterAtPlace(const std::vector<tWaterCell>& cells, double lat, double lon) {
        const tMercatorPoint p = _At(lat, lon);
        return WaterAt(cells, 0, p.mX, p.mY);
    }

    tMapFileRig mRig;
};

TEST_F(BackgroundMapBuilderTest, RingsEndOnTheirFirstPointAndRunAlongBinSidesOnlyIntoWater) {
    const std::vector<tWaterCell> cells = Build(0.0);
    const tRingFaults faults = FindRingFaults(cells);
    EXPECT_EQ(faults.openRings, 0);
    EXPECT_EQ(faults.intoLand, 0);
    EXPECT_EQ(faults.drawnSides, 0);
    // The common side north and south of the island, and the bins' other sides.
    EXPECT_GT(faults.sideEdges, 0);
    // Land and water on both sides of the common side, the lake and the islands.
    EXPECT_EQ(WaterAtPlace(cells, 45.0, 9.9), 0);
    EXPECT_EQ(WaterAtPlace(cells, 45.0, 10.1), 0);
    EXPECT_EQ(WaterAtPlace(cells, 47.0, 9.9), 1);
    EXPECT_EQ(WaterAtPlace(cells, 47.0, 10.1), 1);
    EXPECT_EQ(WaterAtPlace(cells, 45.0, 12.5), 1);
    EXPECT_EQ(WaterAtPlace(cells, 41.0, 9.9), 0);
    EXPECT_EQ(WaterAtPlace(cells, 41.0, 10.1), 0);
    EXPECT_EQ(WaterAtPlace(cells, 42.35, 2.5), 0);
}

TEST_F(BackgroundMapBuilderTest, TheThinIslandStaysASmallRing) {
    const std::vector<tWaterCell> cells = Build(0.0);
    const tMercatorPoint start = _At(48.0, 6.0);
    int rings = 0;
    for (const tWaterCell& cell : cells)
        for (const tWaterRing& ring : cell.rings)
            if (std::llabs(ring.front().x - start.mX) < 256 &&
                std::llabs(ring.front().y - start.mY) < 256) {
                ++rings;
                EXPECT_GE(ring.size(), 4u);  // three corners at least, and the first again
            }
    EXPECT_EQ(rings, 1);
}

TEST_F(BackgroundMapBuilderTest, IslandsAndLakesBelowTheLevelsSpanAreLeftOutWhole) {
    // 100 km: the square island, the lake and the small island across the bins go, the latter
    // from both bins; the large island stays in both.
    const std::vector<tWaterCell> cells = Build(100000.0);
    EXPECT_EQ(WaterAtPlace(cells, 42.35, 2.5), 1);
    EXPECT_EQ(WaterAtPlace(cells, 45.0, 12.5), 0);
    EXPECT_EQ(WaterAtPlace(cells, 41.0, 9.9), 1);
    EXPECT_EQ(WaterAtPlace(cells, 41.0, 10.1), 1);
    EXPECT_EQ(WaterAtPlace(cells, 45.0, 9.9), 0);
    EXPECT_EQ(WaterAtPlace(cells, 45.0, 10.1), 0);
    const tRingFaults faults = FindRingFaults(cells);
    EXPECT_EQ(faults.openRings, 0);
    EXPECT_EQ(faults.intoLand, 0);
}

}  // namespace
