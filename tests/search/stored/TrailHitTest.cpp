// Request 75's integer distances: the threshold and its shift, the point and segment tests, the
// nearest point against a brute-force search over a trail's segments and points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "search/stored/TrailHit.h"

namespace {

// The squared distance of the segment's nearest point by the map's integer segment helper.
int64_t SegmentSquared(const tMercatorPoint& a, const tMercatorPoint& b, const tMercatorPoint& p) {
    tMercatorPoint nearest;
    return SegmentDistanceSquared(a, b, p, 0, &nearest);
}

}  // namespace

TEST(TrailHit, ThresholdIsShiftedUntilItFits) {
    struct tCase {
        double scale;
        uint16_t radius;
        int32_t shift;
        int64_t best;
    };
    // 1e4 / 1e-12 = 1e16, quartered twelve times: 1e16 / 4^12 = 596046447.75.
    for (const tCase& row :
         {tCase{1.0, 10, 0, 100}, tCase{0.5, 10, 0, 400}, tCase{1e-6, 100, 12, 596046448}}) {
        tTrailHit hit({0, 0}, row.scale, row.radius);
        ASSERT_TRUE(hit.Usable());
        EXPECT_EQ(hit.Shift(), row.shift) << row.scale;
        EXPECT_EQ(hit.Best(), row.best) << row.scale;
    }
}

// A scale that is no positive finite number finds nothing (and ends).
TEST(TrailHit, UnusableScalesFindNothing) {
    for (const double scale : {0.0, -1.0, std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(), 1e-300}) {
        tTrailHit hit({0, 0}, scale, 10);
        EXPECT_FALSE(hit.TestPoint({0, 0}, 1)) << scale;
        EXPECT_FALSE(hit.Found());
    }
}

TEST(TrailHit, PointsFarOffAreRejectedAndTheLaterOfEqualsWins) {
    tTrailHit hit({0, 0}, 1.0, 100);
    EXPECT_FALSE(hit.TestPoint({0, 10000}, 1)) << "a difference of best or more";
    EXPECT_FALSE(hit.TestPoint({0, 2000000000}, 1));
    EXPECT_TRUE(hit.TestPoint({3, 4}, 1));
    EXPECT_TRUE(hit.TestPoint({-4, 3}, 2));
    EXPECT_EQ(hit.Trail(), 2);
    EXPECT_EQ(hit.Nearest(), tMercatorPoint(-4, 3));
    EXPECT_EQ(hit.Best(), 25);
}

// The running best over points and segments, joined or not, against the least distance over
// every segment and single point of the trail.
TEST(TrailHit, NearestPointMatchesABruteForceSearch) {
    std::mt19937 random(75);
    std::uniform_int_distribution<int32_t> coordinate(-5000, 5000);
    for (int trial = 0; trial < 200; ++trial) {
        const tMercatorPoint cursor(coordinate(random), coordinate(random));
        tTrailHit hit(cursor, 1.0, 30000);
        ASSERT_EQ(hit.Shift(), 0);
        std::vector<tMercatorPoint> points;
        std::vector<bool> joined;
        int64_t best = INT64_MAX;
        for (int i = 0; i < 30; ++i) {
            points.push_back({coordinate(random), coordinate(random)});
            joined.push_back(i > 0 && random() % 4 != 0);
            if (joined.back()) {
                hit.TestSegment(points[i - 1], points[i], 3);
                best = std::min(best, SegmentSquared(points[i - 1], points[i], cursor));
            } else {
                hit.TestPoint(points[i], 3);
                const int64_t dy = points[i].mY - cursor.mY, dx = points[i].mX - cursor.mX;
                best = std::min(best, dy * dy + dx * dx);
            }
        }
        ASSERT_TRUE(hit.Found());
        EXPECT_EQ(hit.Best(), best) << trial;
        const int64_t dy = hit.Nearest().mY - cursor.mY, dx = hit.Nearest().mX - cursor.mX;
        EXPECT_EQ(dy * dy + dx * dx, best) << trial;
    }
}
