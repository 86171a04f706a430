#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/geo/MagneticModel.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

struct tDeclinationCase {
    double latDeg;
    double lonDeg;
    int32_t seconds;
    double declinationDeg;
};

// Declinations from an independent evaluation of the same WMM-2000 coefficients: a Python script
// that builds the Schmidt semi-normalised Legendre functions from the explicit polynomial of P_n
// (exact fractions, no recursion), takes the field as the gradient of the potential at the
// geocentric point of the geodetic position at sea level, and rotates it to geodetic axes. It
// reads "lat lon seconds" lines and prints the declination in degrees:
//   printf '0 0 0\n80 0 0\n...' | python3 tests/base/WmmReference.py <data>/WMM2000.COF
constexpr tDeclinationCase kCases[] = {
    {0, 0, 0, -7.266787697434},
    {80, 0, 0, -9.917896344870},
    {0, 120, 0, 1.132687987371},
    {-80, 240, 0, 70.823688303476},
    {42.3601, -71.0589, 157766400, -15.687980153850},
    {51.5074, -0.1278, 63072000, -2.882582984438},
    {-33.8688, 151.2093, 126230400, 12.635208130211},
    {64.8378, -147.7164, 94608000, 23.906336287074},
    {-89.5, 45, 31536000, -72.394896054788},
    {89.9, -100, 0, -125.492347382815},
    {-12.5, -77, 0, 0.794569900052},
    // The geographic poles, where the east component comes from the polar recursion.
    {90, 0, 0, -25.592413696416},
    {-90, 1, 0, -29.213706172346},
    {90, -143.2, 0, -168.792413696416},
};

}  // namespace

TEST(MagneticModel, DeclinationMatchesAnIndependentEvaluation) {
    for (const tDeclinationCase& c : kCases) {
        tMagneticModel model;
        model.SetTime(c.seconds);
        model.SetPosition(tPosition(c.latDeg * kDeg, c.lonDeg * kDeg));
        EXPECT_NEAR(model.Declination() / kDeg, c.declinationDeg, 1e-6)
            << c.latDeg << " " << c.lonDeg << " " << c.seconds;
    }
}

TEST(MagneticModel, NewModelConvertsUnchangedUntilAPositionIsSet) {
    tMagneticModel model;
    EXPECT_EQ(model.Declination(), 0.0);
    EXPECT_DOUBLE_EQ(model.TrueToMagnetic(1.25), 1.25);
    EXPECT_DOUBLE_EQ(model.MagneticToTrue(1.25), 1.25);
    model.SetTime(100000000);
    EXPECT_EQ(model.Declination(), 0.0);
}

TEST(MagneticModel, SamePositionIsComputedOnceAndANewTimeWaitsForAMove) {
    tMagneticModel model;
    const tPosition boston(42.3601 * kDeg, -71.0589 * kDeg);
    EXPECT_EQ(model.SetPosition(boston), 0);
    const double atEpoch = model.Declination();
    // Five years later the coefficients change, but the same position computes nothing.
    model.SetTime(157766400);
    EXPECT_EQ(model.SetPosition(boston), 0);
    EXPECT_EQ(model.Declination(), atEpoch);
    // Any move recomputes with the new time.
    model.SetPosition(tPosition(boston.mLatitude, boston.mLongitude + 1e-12));
    EXPECT_NEAR(model.Declination() / kDeg, -15.687980153850, 1e-6);
}

TEST(MagneticModel, BearingConversionStaysInOneTurn) {
    tMagneticModel model;
    model.SetPosition(tPosition(0.0, 0.0));
    const double d = model.Declination();  // about -7.3 degrees (west)
    EXPECT_NEAR(model.TrueToMagnetic(0.1), 0.1 - d, 1e-15);
    EXPECT_NEAR(model.MagneticToTrue(0.05), 0.05 + d + 2 * kPi, 1e-15);
    EXPECT_NEAR(model.TrueToMagnetic(2 * kPi + 0.1 + d), 0.1, 1e-12);
    EXPECT_NEAR(model.MagneticToTrue(-4 * kPi + 0.3 - d), 0.3, 1e-12);

    // With an easterly declination of 0.3, true 0.1 is magnetic 2 pi - 0.2.
    tMagneticModel sydney;
    sydney.SetPosition(tPosition(-33.8688 * kDeg, 151.2093 * kDeg));
    const double east = sydney.Declination();
    ASSERT_GT(east, 0.0);
    EXPECT_NEAR(sydney.TrueToMagnetic(east - 0.3 + 0.1), 2 * kPi - 0.2, 1e-12);
}

TEST(MagneticModel, GeographicPolesStayFinite) {
    for (double lat : {kPi / 2, -kPi / 2}) {
        for (double lon : {0.0, 1.0, -2.5}) {
            tMagneticModel model;
            model.SetPosition(tPosition(lat, lon));
            EXPECT_TRUE(std::isfinite(model.Declination())) << lat << " " << lon;
            EXPECT_LE(std::fabs(model.Declination()), kPi);
        }
    }
}
