#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/geo/NavLeg.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

double _Wrap360(double deg) {
    deg = std::fmod(deg, 360.0);
    return deg < 0 ? deg + 360.0 : deg;
}

struct tInverseCase {
    double lat1, lon1, azi1, lat2, lon2, azi2, arcDeg;
};

// Great-circle inverse problem on the unit sphere (point 1 current, point 2 destination),
// generated once with GeographicLib (columns lat1 lon1 azi1 lat2 lon2 azi2 a12):
//   printf '<lat1> <lon1> <lat2> <lon2>\n...' | GeodSolve -e 1 0 -i -f -p 10
constexpr tInverseCase kInverse[] = {
    {42.3601, -71.0589, 53.121281675323686, 51.5074, -0.1278, 108.260015352412907,
     47.341809541343714},
    {-33.8688, 151.2093, 118.633533957094613, -41.2865, 174.7762, 104.103258038203705,
     20.016693425391789},
    {10, 170, 134.561451413257686, -10, -170, 134.561451413257686, 28.212088521132735},
    {45, 10, 44.710249972714976, 45.0005, 10.0007, 44.710744949621542, 0.000703560844539},
    {60, 0, 49.106605350869096, 60, 90, 130.893394649130897, 41.409622109270856},
    {45, 10, 13.262607157821916, 45.0003, 10.0001, 13.262677868685156, 0.000308220657690},
    {-5, -179.99, -92.277049498279013, -5.0004, 179.9999, -92.276169190153510, 0.010069511289309},
};

tNavLeg _LegAt(double lat, double lon, const tPosition& destination) {
    tNavLeg leg;
    leg.SetDestination(destination);
    leg.mPosition = tPosition(lat * kDeg, lon * kDeg);
    leg.UpdatePosition();
    return leg;
}

}  // namespace

TEST(NavLeg, DistanceAndBearingsMatchTheGreatCircle) {
    for (const tInverseCase& c : kInverse) {
        tNavLeg leg = _LegAt(c.lat1, c.lon1, tPosition(c.lat2 * kDeg, c.lon2 * kDeg));
        leg.ComputeDistance();
        leg.ComputeBearing();
        leg.ComputeReverseBearing();
        const double nm = c.arcDeg * 60.0;
        // The planar form below 0.1 nm is an approximation of a few parts per million.
        EXPECT_NEAR(leg.mDistance, nm, nm < 0.1 ? nm * 1e-4 : 1e-6) << c.lat1 << " " << c.lon1;
        EXPECT_NEAR(leg.mBearing / kDeg, _Wrap360(c.azi1), 1e-6) << c.lat1 << " " << c.lon1;
        EXPECT_NEAR(leg.mReverseBearing / kDeg, _Wrap360(c.azi2 + 180.0), 1e-6)
            << c.lat1 << " " << c.lon1;
    }
}

TEST(NavLeg, IdenticalPointsAreAtZeroDistance) {
    const tPosition p(0.7, -1.2);
    tNavLeg leg = _LegAt(0.7 / kDeg, -1.2 / kDeg, p);
    leg.mPosition = p;
    leg.UpdatePosition();
    leg.ComputeDistance();
    leg.ComputeBearing();
    EXPECT_EQ(leg.mDistance, 0.0);
    EXPECT_EQ(leg.mBearing, 0.0);
    EXPECT_EQ(leg.mValid, 1);
    EXPECT_EQ(leg.Invalidate(), &leg);
    EXPECT_EQ(leg.mValid, 0);
}

TEST(NavLeg, UpdateGivesCrossTrackAlongTrackAndTimeToGo) {
    // Leg due north along the meridian from (0, 0) to (1 deg, 0); the boat is 0.5 deg up the leg
    // and 1 nm east of it, sailing north at 6 knots.
    tNavLeg leg;
    leg.SetLeg(tPosition(0, 0), tPosition(kDeg, 0));
    EXPECT_NEAR(leg.mLegCourse, kPi, 1e-12);
    leg.mPosition = tPosition(0.5 * kDeg, 1.0 / 60.0 * kDeg);
    leg.mSpeed = 6.0;
    leg.mCourse = 0.0;
    leg.mAlongTrack = 30.0;
    leg.Update();

    EXPECT_NEAR(leg.mDistance, 30.0166, 1e-3);
    EXPECT_NEAR(leg.mCrossTrack, 1.0, 1e-3);  // right of track positive
    EXPECT_NEAR(leg.mAlongTrack, 30.0, 1e-3);
    EXPECT_NEAR(leg.mDesiredTrack, 0.0, 1e-9);
    EXPECT_NEAR(leg.mVelocityMadeGood, 6.0 * std::cos(leg.mBearing), 1e-12);
    EXPECT_EQ(leg.mTimeToGo,
              static_cast<int32_t>(std::lround(leg.mDistance / leg.mVelocityMadeGood * 3600)));
    EXPECT_NEAR(leg.mTimeToGo, 18020, 1);  // 30.0166^2 / (6 x 30) hours

    // Left of the track the cross-track is negative.
    leg.mPosition = tPosition(0.5 * kDeg, -1.0 / 60.0 * kDeg);
    leg.Update();
    EXPECT_NEAR(leg.mCrossTrack, -1.0, 1e-3);
}

TEST(NavLeg, TimeToGoIsUnknownWithoutProgressAndSaturates) {
    tNavLeg leg;
    leg.SetLeg(tPosition(0, 0), tPosition(kDeg, 0));
    leg.mPosition = tPosition(0.5 * kDeg, 0);
    struct {
        double speed;
        double course;
        int32_t expected;
    } cases[] = {
        {0.0, 0.0, 0x7FFFFFFF},    // stopped
        {5.0, kPi, 0x7FFFFFFF},    // moving away
        {1e-12, 0.0, 0x7FFFFFFF},  // would overflow int32
        {30.0, 0.0, 3600},         // 30 nm at 30 knots
    };
    for (const auto& c : cases) {
        leg.mSpeed = c.speed;
        leg.mCourse = c.course;
        leg.Update();
        EXPECT_EQ(leg.mTimeToGo, c.expected) << c.speed;
    }
}

TEST(NavLeg, ShortDistancesUseThePlanarFormAcrossTheDateLine) {
    // 0.05 nm apart across the date line.
    const double dLon = 0.05 / 60.0 * kDeg;
    tNavLeg leg;
    leg.SetDestination(tPosition(0, kPi - dLon / 2));
    leg.mPosition = tPosition(0, -kPi + dLon / 2);
    leg.UpdatePosition();
    leg.ComputeDistance();
    EXPECT_NEAR(leg.mDistance, 0.05, 1e-9);
}

TEST(NavLeg, AlongTrackAloneRecomputesFromCachedValues) {
    tNavLeg leg;
    leg.mLegCourse = 1.0;
    leg.mReverseBearing = 0.4;
    leg.mDistance = 10.0;
    leg.ComputeAlongTrack();
    EXPECT_DOUBLE_EQ(leg.mAlongTrack, std::cos(0.6) * 10.0);
}
