// Request 22's bounded sorted list against a brute-force sort, and its box: once the list is
// full, the box must hold the whole circle of the largest kept distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "base/geo/MercatorPoint.h"
#include "base/geo/NavLeg.h"
#include "base/geo/Position.h"
#include "search/stored/NearestWaypointList.h"

namespace {

constexpr double kDegree = M_PI / 180.0;

tMercatorPoint At(double latitudeDegrees, double longitudeDegrees) {
    return tMercatorPoint(tPosition(latitudeDegrees * kDegree, longitudeDegrees * kDegree));
}

float Distance(const tPosition& reference, const tMercatorPoint& point) {
    tNavLeg leg;
    leg.mPosition = reference;
    leg.SetDestination(tPosition(point));
    leg.UpdatePosition();
    leg.ComputeDistance();
    return static_cast<float>(leg.mDistance);
}

// The expected slots: a stable sort by distance, cut at the limit.
std::vector<uint16_t> BruteForce(const tPosition& reference, const std::vector<tMercatorPoint>& all,
                                 int32_t limit) {
    std::vector<size_t> order(all.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return Distance(reference, all[a]) < Distance(reference, all[b]);
    });
    std::vector<uint16_t> slots;
    for (size_t i = 0; i < order.size() && static_cast<int32_t>(i) < limit; ++i)
        slots.push_back(static_cast<uint16_t>(order[i]));
    return slots;
}

std::vector<uint16_t> Found(const tPosition& reference, const std::vector<tMercatorPoint>& all,
                            int32_t limit) {
    tNearestWaypointList list(reference, limit);
    for (size_t i = 0; i < all.size(); ++i) list.Offer(static_cast<uint16_t>(i), all[i]);
    std::vector<uint16_t> slots;
    for (const auto& entry : list.Entries()) slots.push_back(entry.mSlot);
    return slots;
}

}  // namespace

TEST(NearestWaypointList, MatchesABruteForceSort) {
    std::mt19937 random(22);
    std::uniform_real_distribution<double> latitude(-85, 85), longitude(-180, 180);
    for (int trial = 0; trial < 20; ++trial) {
        const tPosition reference(latitude(random) * kDegree, longitude(random) * kDegree);
        std::vector<tMercatorPoint> all;
        // Half of them near the reference, the rest anywhere, some on one spot.
        for (int i = 0; i < 300; ++i) {
            if (i % 2)
                all.push_back(At(latitude(random), longitude(random)));
            else
                all.push_back(At(reference.mLatitude / kDegree +
                                     (static_cast<int32_t>(random() % 200) - 100) * 0.01,
                                 reference.mLongitude / kDegree +
                                     (static_cast<int32_t>(random() % 200) - 100) * 0.01));
        }
        all.push_back(all[10]);
        all.push_back(all[10]);
        for (const int32_t limit : {1, 5, 40}) {
            EXPECT_EQ(Found(reference, all, limit), BruteForce(reference, all, limit))
                << trial << " limit " << limit;
        }
    }
}

TEST(NearestWaypointList, FewerWaypointsThanTheLimitAndEqualDistances) {
    const tPosition reference(10 * kDegree, 10 * kDegree);
    const std::vector<tMercatorPoint> all{At(10.2, 10), At(10.1, 10), At(9.9, 10)};
    // 10.1 and 9.9 lie (almost) equally far: the stored order decides among exact equals.
    const std::vector<tMercatorPoint> same{At(10.1, 10), At(10.1, 10), At(10.05, 10)};
    EXPECT_EQ(Found(reference, same, 5), (std::vector<uint16_t>{2, 0, 1}));
    EXPECT_EQ(Found(reference, all, 5).size(), 3u);
    EXPECT_EQ(Found(reference, all, 5), BruteForce(reference, all, 5));
    EXPECT_TRUE(Found(reference, all, 0).empty());
}

// At 60 N, with the first stored waypoints on other continents and the nearest last in index
// order, the nearest is found.
TEST(NearestWaypointList, NearestLastInIndexOrderIsFound) {
    const tPosition reference(60 * kDegree, 10 * kDegree);
    const std::vector<tMercatorPoint> all{At(45, -75), At(-10, 100), At(-33.9, 151.2),
                                          At(40, -90), At(35, 139),  At(60.01, 10.02)};
    EXPECT_EQ(Found(reference, all, 1), (std::vector<uint16_t>{5}));
    EXPECT_EQ(Found(reference, all, 3), BruteForce(reference, all, 3));
}

// A full list whose farthest waypoint lies just short of the pole's distance, then a nearer
// waypoint at a higher latitude and farther east: it is found.
TEST(NearestWaypointList, NearerWaypointAtAHigherLatitudeIsFound) {
    const tPosition reference(60 * kDegree, 0);
    // 29.9 degrees of latitude: just short of the pole's distance of 30 degrees.
    // (88 N, 80 E) lies 29.7 degrees away, outside a box of 1.25 acos(c) (77.6 degrees of
    // longitude) but inside the circle.
    const std::vector<tMercatorPoint> all{At(30.1, 0), At(55, 0), At(88, 80)};
    EXPECT_EQ(Found(reference, all, 2), (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(Found(reference, all, 2), BruteForce(reference, all, 2));
    // Beyond the pole's distance every later candidate still counts.
    const std::vector<tMercatorPoint> far{At(20, 0), At(10, 0), At(61, 1)};
    EXPECT_EQ(Found(reference, far, 2), (std::vector<uint16_t>{2, 0}));
}

// A reference at a pole, where the easting half-width is no number: every easting is in the box.
TEST(NearestWaypointList, ReferenceAtAPole) {
    const tPosition reference(M_PI / 2, 0);
    const std::vector<tMercatorPoint> all{At(80, 0), At(70, 90), At(89, -170), At(85, 100)};
    EXPECT_EQ(Found(reference, all, 2), BruteForce(reference, all, 2));
}

// The box saves distances once the list is full.
TEST(NearestWaypointList, BoxSkipsFarCandidates) {
    const tPosition reference(45 * kDegree, 0);
    tNearestWaypointList list(reference, 2);
    list.Offer(0, At(45.01, 0));
    list.Offer(1, At(45.02, 0));
    for (uint16_t i = 2; i < 50; ++i) list.Offer(i, At(-30, 100 + i));
    EXPECT_EQ(list.DistancesComputed(), 2);
    EXPECT_FALSE(list.InBox(At(46, 0)));
    EXPECT_TRUE(list.InBox(At(45.015, 0.01)));
}
