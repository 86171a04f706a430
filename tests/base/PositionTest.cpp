/*
 * Checks conversion between geographic positions in radians and whole-metre Mercator points, then
 * the wrapping, projection and distance calculations built on them. Expected values come from PROJ
 * and GeographicLib tables in degrees, or from small cases that can be worked by hand. Positions
 * are constructed latitude first and Mercator points y first, so a braced pair such as {30, 40}
 * means y 30, x 40. Many cases sit on the date line, at a pole or beyond the 32-bit range, where
 * wrapping, clamping and saturation decide the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "base/geo/MercatorPoint.h"
#include "base/geo/Position.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

// The columns follow proj, with longitude and x first. The constructors take latitude and y first,
// so the tests swap each pair.
struct tProjCase {
    double lonDeg;
    double latDeg;
    double x;
    double y;
};

// Generated once with PROJ 9.1:
//   printf '<lon> <lat>\n...' | proj +proj=merc +R=6356752.3142 -f %.6f
constexpr tProjCase kForward[] = {
    {0, 0, 0.000000, 0.000000},
    {12.5, 45, 1386828.220207, 5602673.588961},
    {-71.0589, 42.3601, -7883719.025349, 5197589.083098},
    {151.2093, -33.8688, 16776105.951820, -3997749.857676},
    {-0.0001, -0.0001, -11.094626, -11.094626},
    {179.9999, 84, 19970315.276355, 18744157.068617},
    {-123.45, -78.9, -13696315.502764, -14819461.785696},
};

// Generated once with PROJ 9.1:
//   printf '<x> <y>\n...' | proj -I +proj=merc +R=6356752.3142 -f %.12f
constexpr tProjCase kInverse[] = {
    {12.499998015192, 45.000002619721, 1386828, 5602674},
    {-71.058899771517, 42.360099446548, -7883719, 5197589},
    {151.209300434268, -33.868801065145, 16776106, -3997750},
    {-179.999987642840, -78.900000371875, -19970325, -14819462},
};

}  // namespace

// A point holds whole metres, so it may differ from PROJ by up to half a metre: 1386828.22 becomes
// 1386828. The extra 1e-6 allows for the six printed decimals.
TEST(MercatorPoint, ForwardConversionMatchesProjToTheRoundedMetre) {
    for (const tProjCase& c : kForward) {
        const tMercatorPoint p(tPosition(c.latDeg * kDeg, c.lonDeg * kDeg));
        EXPECT_LE(std::fabs(p.mX - c.x), 0.5 + 1e-6) << c.lonDeg << " " << c.latDeg;
        EXPECT_LE(std::fabs(p.mY - c.y), 0.5 + 1e-6) << c.lonDeg << " " << c.latDeg;
    }
}

// The inputs are already whole metres, so no rounding enters and the tolerance can be tight: 1e-12
// radians is about 6 micrometres on this sphere.
TEST(MercatorPoint, InverseConversionMatchesProj) {
    for (const tProjCase& c : kInverse) {
        const tPosition p(tMercatorPoint(static_cast<int32_t>(c.y), static_cast<int32_t>(c.x)));
        EXPECT_NEAR(p.mLongitude, c.lonDeg * kDeg, 1e-12);
        EXPECT_NEAR(p.mLatitude, c.latDeg * kDeg, 1e-12);
    }
}

// Half the sphere's circumference is pi * 6356752.3142 = 19970326.37, but the wrap keeps eastings
// only up to 19970325. Longitude pi therefore lands one unit past the edge, and WrapX takes off a
// turn of 39940650. It returns the new value and also stores it in mX.
TEST(MercatorPoint, DateLineRoundsPastTheTurnAndWrapsOnce) {
    tMercatorPoint p(tPosition(0.0, kPi));
    EXPECT_EQ(p.mX, 19970326);
    EXPECT_EQ(p.WrapX(), -19970324);
    EXPECT_EQ(p.mX, -19970324);

    tMercatorPoint west(0, -19970326);
    EXPECT_EQ(west.WrapX(), 19970324);
    tMercatorPoint edge(0, 19970325);
    EXPECT_EQ(edge.WrapX(), 19970325);
    tMercatorPoint far(0, 3 * 19970325);
    EXPECT_EQ(far.WrapX(), 3 * 19970325 - 39940650);  // one correction only
}

// A scaled easting of any size lands in one turn; the edges stay where they are.
TEST(MercatorPoint, AnEastingOfAnySizeWrapsIntoOneTurn) {
    constexpr int64_t kTurn = 39940650;
    // Rows with several turns need a true remainder, since a single correction would leave them
    // out of range. In the last row the remainder is 27118995, more than half a turn, so one more
    // turn comes off and the result is -12821655.
    const struct {
        int64_t x;
        int32_t wrapped;
    } cases[] = {
        {0, 0},
        {19970325, 19970325},
        {-19970325, -19970325},
        {19970326, 19970326 - kTurn},
        {-19970326, kTurn - 19970326},
        {5 * kTurn + 12, 12},
        {-7 * kTurn - 12, -12},
        {int64_t{INT32_MAX} * 0xFFFF,
         static_cast<int32_t>(int64_t{INT32_MAX} * 0xFFFF % kTurn - kTurn)},
    };
    for (const auto& c : cases) EXPECT_EQ(tMercatorPoint::WrapEasting(c.x), c.wrapped) << c.x;
}

// The Mercator northing grows without limit towards a pole, so it is clamped to plus or minus
// 1073741823. Latitudes past the pole, such as 2.0 radians, clamp the same way.
TEST(MercatorPoint, PolesClampAndConvertBackJustInsideThePole) {
    EXPECT_EQ(tMercatorPoint(tPosition(kPi / 2, 0)).mY, 0x3FFFFFFF);
    EXPECT_EQ(tMercatorPoint(tPosition(2.0, 0)).mY, 0x3FFFFFFF);
    EXPECT_EQ(tMercatorPoint(tPosition(-kPi / 2, 0)).mY, -1073741823);
    EXPECT_EQ(tMercatorPoint(tPosition(-3.0, 0)).mY, -1073741823);

    // The clamped northing is about 169 sphere radii, so the latitude it converts back to differs
    // from pi / 2 by less than a double can show. It must not come out above pi / 2.
    const tPosition back(tMercatorPoint(0x3FFFFFFF, 0));
    EXPECT_LE(back.mLatitude, kPi / 2);
    EXPECT_NEAR(back.mLatitude, kPi / 2, 1e-12);
}

// NaN becomes 0, while values too large for 32 bits stop at the limit of their sign. A longitude
// of 1e12 radians would be an easting of about 6.4e18.
TEST(MercatorPoint, NanAndHugeCoordinatesConvertWithoutOverflow) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const tMercatorPoint a(tPosition(nan, nan));
    EXPECT_EQ(a.mX, 0);
    EXPECT_EQ(a.mY, 0);
    const tMercatorPoint b(tPosition(0.5, 1e12));
    EXPECT_EQ(b.mX, INT32_MAX);
    const tMercatorPoint c(tPosition(0.5, -1e12));
    EXPECT_EQ(c.mX, INT32_MIN);
    const tMercatorPoint d(tPosition(0.0, std::numeric_limits<double>::infinity()));
    EXPECT_EQ(d.mX, INT32_MAX);
}

// The low half is read as signed: 0x18000 keeps 0x8000, which is -32768, and 70000 becomes 70000 -
// 65536 = 4464.
TEST(Point16, FromPoint32KeepsTheLowSixteenBits) {
    const tPoint16 p = tPoint16::FromPoint32(0x12345678, -1);
    EXPECT_EQ(p.mX, 0x5678);
    EXPECT_EQ(p.mY, -1);
    EXPECT_EQ(tPoint16::FromPoint32(0x18000, 70000).mX, -32768);
    EXPECT_EQ(tPoint16::FromPoint32(0x18000, 70000).mY, 4464);
}

// There is no tolerance: a longitude one representable step away already makes the positions
// unequal.
TEST(Position, EqualityComparesBothDoublesExactly) {
    EXPECT_EQ(tPosition(0.1, 0.2), tPosition(0.1, 0.2));
    EXPECT_NE(tPosition(0.1, 0.2), tPosition(0.1, std::nextafter(0.2, 1.0)));
    EXPECT_NE(tPosition(0.1, 0.2), tPosition(0.2, 0.2));
}

// At most one turn is added or removed, so 10.0 becomes about 3.72, still above pi. Normalize is
// the method that reduces a longitude of any size.
TEST(Position, WrapLongitudeCorrectsOnce) {
    struct {
        double in;
        double out;
    } cases[] = {{3.5, 3.5 - 2 * kPi},
                 {-3.5, -3.5 + 2 * kPi},
                 {1.0, 1.0},
                 {kPi, kPi},
                 {10.0, 10.0 - 2 * kPi}};
    for (const auto& c : cases) {
        tPosition p(0.0, c.in);
        p.WrapLongitude();
        EXPECT_DOUBLE_EQ(p.mLongitude, c.out) << c.in;
    }
}

// Going 10 degrees past a pole comes down on the opposite meridian, so latitude 100 becomes 80 and
// the longitude moves by pi. In the southern case 0.5 + pi is then outside the range and loses a
// turn.
TEST(Position, NormalizeFoldsPolesAndBringsLongitudeIntoOneTurn) {
    tPosition p(100 * kDeg, 0.0);
    p.Normalize();
    EXPECT_NEAR(p.mLatitude, 80 * kDeg, 1e-12);
    EXPECT_NEAR(p.mLongitude, kPi, 1e-12);

    tPosition south(-100 * kDeg, 0.5);
    south.Normalize();
    EXPECT_NEAR(south.mLatitude, -80 * kDeg, 1e-12);
    EXPECT_NEAR(south.mLongitude, 0.5 + kPi - 2 * kPi, 1e-12);

    // Four turns come off here: 7 pi + 0.25 - 8 pi.
    tPosition far(0.1, 7 * kPi + 0.25);
    far.Normalize();
    EXPECT_NEAR(far.mLongitude, -kPi + 0.25, 1e-9);

    tPosition wild(0.1, 1e9);
    wild.Normalize();
    EXPECT_LE(std::fabs(wild.mLongitude), kPi);

    // Infinity has no remainder, so the result is NaN. A loop taking off one turn at a time would
    // never end.
    tPosition infinite(0.1, std::numeric_limits<double>::infinity());
    infinite.Normalize();  // must return
    EXPECT_TRUE(std::isnan(infinite.mLongitude));
}

namespace {

struct tDirectCase {
    double lat1, lon1, bearingDeg, arcDeg, lat2, lon2;
};

// Great-circle direct problem on the unit sphere, generated once with GeographicLib 2.1:
//   printf '<lat1> <lon1> <azi1> <arc degrees>\n...' | GeodSolve -e 1 0 -a -f -p 10
constexpr tDirectCase kDirect[] = {
    {0, 0, 0, 1, 1.000000000000000, 0.000000000000000},
    {0, 0, 270, 1, 0.000000000000000, -1.000000000000000},
    {42.3601, -71.0589, 63.5, 5, 44.423781322467399, -64.788894098655405},
    {-30, 150, 200, 3, -32.813458968682596, 148.779603504928190},
    {80, -175, 10, 10, 88.265655181840870, -89.924415151213651},
    {10, 179.5, 90, 1, 9.998461299516480, -179.484576593576293},
    {-45, -179.8, 250, 2, -45.652730468615651, 177.510902973811199},
};

}  // namespace

// One minute of arc is one nautical mile, hence the factor 60. Longitude gets a wider tolerance
// because meridians converge: at the 88.27 degrees north reached by one row, a small sideways
// error grows about 33 times when expressed as longitude.
TEST(Position, ProjectFollowsTheGreatCircle) {
    for (const tDirectCase& c : kDirect) {
        tPosition p(c.lat1 * kDeg, c.lon1 * kDeg);
        p.Project(c.arcDeg * 60.0, c.bearingDeg * kDeg);
        EXPECT_NEAR(p.mLatitude, c.lat2 * kDeg, 1e-9) << c.lat1 << " " << c.lon1;
        EXPECT_NEAR(p.mLongitude, c.lon2 * kDeg, 1e-7) << c.lat1 << " " << c.lon1;
    }
    // A negative bearing counts from north the other way.
    tPosition p(0.0, 0.0);
    p.Project(60.0, -kPi / 2);
    EXPECT_NEAR(p.mLongitude, -1 * kDeg, 1e-9);
}

// The Mercator distance is scaled by the cosine of the latitude, which is 1 at the equator. The
// tolerance of 1e-3 nm leaves room for rounding to whole metres, as half a metre is 0.00027 nm.
TEST(Position, ApproxDistanceIsTheScaledMercatorDistance) {
    // One degree of latitude from the equator: the Mercator northing times the metre-to-mile
    // factor.
    const tPosition a(0.0, 0.0);
    const double y1 = 6356752.3142 * std::log(std::tan(kPi / 4 + 0.5 * kDeg));
    EXPECT_NEAR(a.ApproxDistanceNm(tPosition(kDeg, 0.0)), y1 * 0.0005399568034573858, 1e-3);

    // Across the date line the short way round (one turn is 39940650 units, 2.7 m short of the
    // sphere's circumference).
    const tPosition west(0.0, -179.9 * kDeg);
    // The points are 0.2 degrees apart across the line, about 11.98 nm, and not 359.8 degrees.
    const tPosition east(0.0, 179.9 * kDeg);
    EXPECT_NEAR(west.ApproxDistanceNm(east), 6356752.3142 * 0.2 * kDeg * 0.0005399568034573858,
                3e-3);

    // Far apart in both directions: the squares do not overflow.
    const tPosition p(1.2, -3.0);
    const tPosition q(-1.2, 0.1);
    const double expected = std::cos(1.2) *
                            std::hypot(double(tMercatorPoint(q).mY) - tMercatorPoint(p).mY,
                                       double(tMercatorPoint(q).mX) - tMercatorPoint(p).mX) *
                            0.0005399568034573858;
    EXPECT_NEAR(p.ApproxDistanceNm(q), expected, 1e-6);
    EXPECT_GT(p.ApproxDistanceNm(q), 0.0);
}

// The arguments are the segment's start and end, the point, a shift and the nearest point to fill
// in. The result is the squared distance, here 30 * 30 = 900.
TEST(SegmentDistance, NearestPointIsTheFootInsideTheSegment) {
    tMercatorPoint nearest;
    // Horizontal segment, point above its middle.
    EXPECT_EQ(SegmentDistanceSquared({0, 0}, {0, 100}, {30, 40}, 0, &nearest), 900);
    EXPECT_EQ(nearest, tMercatorPoint(0, 40));
    // Vertical segment (same x), point to the side.
    EXPECT_EQ(SegmentDistanceSquared({0, 10}, {100, 10}, {50, 14}, 0, &nearest), 16);
    EXPECT_EQ(nearest, tMercatorPoint(50, 10));
    // Steep segment: compared along y.
    EXPECT_EQ(SegmentDistanceSquared({0, 0}, {100, 10}, {50, 5}, 0, &nearest), 0);
    EXPECT_EQ(nearest, tMercatorPoint(50, 5));
    // A diagonal segment keeps its foot like any other.
    EXPECT_EQ(SegmentDistanceSquared({0, 0}, {100, 100}, {60, 40}, 0, &nearest), 200);
    EXPECT_EQ(nearest, tMercatorPoint(50, 50));
}

// The point at x 104 projects past the end at x 100, so the distance is measured to that end: 3
// and 4 give 9 + 16.
TEST(SegmentDistance, OutsideTheSegmentTheNearerEndpointIsTaken) {
    tMercatorPoint nearest;
    EXPECT_EQ(SegmentDistanceSquared({0, 0}, {0, 100}, {3, 104}, 0, &nearest), 9 + 16);
    EXPECT_EQ(nearest, tMercatorPoint(0, 100));
    EXPECT_EQ(SegmentDistanceSquared({0, 0}, {0, 100}, {-3, -4}, 0, &nearest), 25);
    EXPECT_EQ(nearest, tMercatorPoint(0, 0));
    // A segment of no length: its start.
    EXPECT_EQ(SegmentDistanceSquared({7, 7}, {7, 7}, {10, 11}, 0, &nearest), 25);
    EXPECT_EQ(nearest, tMercatorPoint(7, 7));

    int32_t distance = 0;
    bool atStart = false;
    // This form returns the distance itself, the root of 25, and reports whether the start was the
    // nearest point.
    SegmentDistance({0, 0}, {0, 100}, {-3, -4}, &distance, &atStart);
    EXPECT_EQ(distance, 5);
    EXPECT_TRUE(atStart);
    SegmentDistance({0, 0}, {0, 100}, {30, 40}, &distance, &atStart);
    EXPECT_EQ(distance, 30);
    EXPECT_FALSE(atStart);
}

// A difference of 40000 exceeds 32767, so the answer is the limit value 0x7FFFFFFF although its
// square would still fit. A shift of 2 divides the differences by 4, and the result is then in
// shifted units: 10000 squared. The last line shows that 32767 itself is still computed exactly.
TEST(SegmentDistance, ShiftAndFarLimit) {
    tMercatorPoint nearest;
    EXPECT_EQ(SegmentDistanceSquared({0, 0}, {0, 100}, {40000, 50}, 0, &nearest), 0x7FFFFFFF);
    EXPECT_EQ(SegmentDistanceSquared({0, 0}, {0, 100}, {40000, 50}, 2, &nearest), 10000 * 10000);
    EXPECT_EQ(SegmentDistanceSquared({0, 0}, {0, 100}, {32767, 50}, 0, &nearest), 32767 * 32767);
}

TEST(SegmentDistance, LongSegmentsAcrossTheDateLineAndFarPoints) {
    // The segment crosses the date line: the nearest point lies on the short way round.
    tMercatorPoint nearest;
    const tMercatorPoint start(1000, 19970000);
    const tMercatorPoint end(1000, -19970000);  // 650 m further east across the line
    // The point is 300 m along the 650 m segment and 10 m north of it, hence 100. The nearest
    // point keeps an easting on the start's side of the line.
    EXPECT_EQ(SegmentDistanceSquared(start, end, {1010, 19970300}, 0, &nearest), 100);
    EXPECT_EQ(nearest, tMercatorPoint(1000, 19970300));

    // Differences far beyond 16 bits: the distance is exact in metres, no overflow.
    int32_t distance = 0;
    bool atStart = false;
    // The northings differ by 600000000, whose square of 3.6e17 needs 64 bits. This form has to
    // return the true distance where the squared form would answer with its limit.
    SegmentDistance({-300000000, 0}, {-300000000, 100}, {300000000, 50}, &distance, &atStart);
    EXPECT_EQ(distance, 600000000);
    EXPECT_FALSE(atStart);
}
