// Request 20's simplification: first and last point kept, points taken from the trail in order,
// never 30 points or more, and the edge cases of the split-and-retry passes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "base/geo/MercatorPoint.h"
#include "search/stored/TrailRoute.h"

namespace {

using tPoints = std::vector<tMercatorPoint>;

// Indexes of the route's points in the trail, in order; fails when a point is not found after
// the previous one.
std::vector<size_t> Positions(const tPoints& trail, const tPoints& route) {
    std::vector<size_t> positions;
    size_t from = 0;
    for (const tMercatorPoint& point : route) {
        while (from < trail.size() && !(trail[from] == point)) ++from;
        EXPECT_LT(from, trail.size()) << "a route point is not a later trail point";
        positions.push_back(from);
        ++from;
    }
    return positions;
}

tPoints RandomWalk(std::mt19937& random, size_t count, int32_t step, int32_t startY) {
    std::uniform_int_distribution<int32_t> move(-step, step);
    tPoints points;
    tMercatorPoint point(startY, 1000000);
    for (size_t i = 0; i < count; ++i) {
        point.mY += move(random);
        point.mX += move(random) + step / 4;
        points.push_back(point);
    }
    return points;
}

}  // namespace

TEST(TrailRoute, RandomTrailsKeepEndsOrderAndSize) {
    std::mt19937 random(55);
    for (int trial = 0; trial < 40; ++trial) {
        const size_t count = 2 + random() % 3000;
        const int32_t step = 20 + static_cast<int32_t>(random() % 400);
        const tPoints trail = RandomWalk(random, count, step, 5000000);
        const tPoints route = SimplifyTrail(trail);
        ASSERT_GE(route.size(), 2u);
        EXPECT_LT(route.size(), 30u);
        EXPECT_EQ(route.front(), trail.front());
        EXPECT_EQ(route.back(), trail.back());
        Positions(trail, route);
        EXPECT_EQ(SimplifyTrail(trail), route) << "the same answer twice";
    }
}

TEST(TrailRoute, EmptySingleAndStraightTrails) {
    EXPECT_TRUE(SimplifyTrail({}).empty());
    EXPECT_EQ(SimplifyTrail({{100, 200}}), tPoints({{100, 200}}));
    tPoints straight;
    for (int32_t i = 0; i < 500; ++i) straight.push_back({3000000 + 7 * i, 100 + 13 * i});
    EXPECT_EQ(SimplifyTrail(straight), tPoints({straight.front(), straight.back()}));
}

// A detour whose farthest point lies within 50 m of the start in both coordinates is one
// segment, however far it deviates from the chord.
TEST(TrailRoute, FarthestPointNearTheStartIsAcceptedAsOneSegment) {
    const tPoints trail{{0, 0}, {40, 40}, {0, 10000}};
    EXPECT_EQ(SimplifyTrail(trail), tPoints({trail.front(), trail.back()}));
    const tPoints farther{{0, 0}, {3000, 5000}, {0, 10000}};
    EXPECT_EQ(SimplifyTrail(farther), farther);
}

TEST(TrailRoute, ClosedLoopIsSplitAtItsFarthestPoint) {
    tPoints loop;
    const int32_t radius = 20000;
    for (int32_t i = 0; i <= 360; i += 5) {
        const double a = i * M_PI / 180.0;
        loop.push_back({static_cast<int32_t>(std::lround(radius * std::sin(a))),
                        static_cast<int32_t>(std::lround(radius - radius * std::cos(a)))});
    }
    ASSERT_EQ(loop.front(), loop.back());
    const tPoints route = SimplifyTrail(loop);
    ASSERT_GE(route.size(), 3u);
    EXPECT_EQ(route.front(), loop.front());
    EXPECT_EQ(route.back(), loop.back());
    const auto positions = Positions(loop, route);
    // The point opposite the start (easting 2r) is kept.
    bool opposite = false;
    for (const tMercatorPoint& p : route) opposite |= p.mX == 2 * radius;
    EXPECT_TRUE(opposite);
    EXPECT_LT(route.size(), 30u);
    (void)positions;
}

// A zigzag that would need 30 points or more in a later pass keeps the shorter route of the
// pass before.
TEST(TrailRoute, WigglyTrailKeepsThePreviousPass) {
    tPoints zigzag;
    for (int32_t i = 0; i < 400; ++i) zigzag.push_back({(i % 2) * 3000 + (i / 40) * 200, i * 2000});
    const tPoints route = SimplifyTrail(zigzag);
    EXPECT_LT(route.size(), 30u);
    EXPECT_EQ(route.front(), zigzag.front());
    EXPECT_EQ(route.back(), zigzag.back());
    Positions(zigzag, route);
}

// A trail near a pole (where 1/cos of its latitude is huge) and one across the whole northing
// range are answered without overflow.
TEST(TrailRoute, ExtremeNorthingsAndLongTrails) {
    tPoints polar;
    for (int32_t i = 0; i < 100; ++i)
        polar.push_back({tMercatorPoint::kNorthPoleY - 1000 + i, i * 100000});
    const tPoints route = SimplifyTrail(polar);
    EXPECT_EQ(route.front(), polar.front());
    EXPECT_LT(route.size(), 30u);

    const tPoints wide{{-2000000000, 0}, {0, 19000000}, {2000000000, -19000000}};
    const tPoints answer = SimplifyTrail(wide);
    EXPECT_EQ(answer.front(), wide.front());
    EXPECT_EQ(answer.back().mY, wide.back().mY);

    std::mt19937 random(7);
    const tPoints full = RandomWalk(random, 10000, 300, -3000000);
    const tPoints long_route = SimplifyTrail(full);
    EXPECT_LT(long_route.size(), 30u);
    EXPECT_EQ(long_route.back(), full.back());
}

TEST(TrailRoute, DeviationIsMeasuredAlongTheFlatterAxis) {
    // Chord along the easting axis: deviations are northing differences.
    EXPECT_EQ(ChordDeviation({0, 0}, {0, 1000}, {70, 500}), 70);
    // Steep chord: deviations are easting differences.
    EXPECT_EQ(ChordDeviation({0, 0}, {1000, 0}, {500, 30}), 30);
    // Equal eastings use the slope 1e10.
    EXPECT_EQ(ChordDeviation({0, 5}, {1000, 5}, {500, -25}), 30);
}
