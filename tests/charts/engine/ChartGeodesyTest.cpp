// Chart geodesy against public tools. The chart's Mercator is PROJ's spherical Mercator of
// radius 6378388 taken on the corrected latitude atan(0.9932811555305968 tan(latitude)); the
// fixture rows were made once with
//   proj +proj=merc +R=6378388 -f %.4f          (input: longitude, corrected latitude)
// and the rhumb lines, on a sphere of 60 nautical miles per degree, with
//   RhumbSolve -e 6366707.0195 0 -i -p 12       (distance / 1852 in nautical miles).
#include <gtest/gtest.h>

#include <cmath>

#include "charts/engine/ChartGeodesy.h"
#include "charts/engine/ChartViewTransform.h"

namespace {

// A position in degrees and its chart point in metres. The latitude is the uncorrected one, which
// the functions under test take and return; the correction was applied when x and y were made.
struct tMercatorRow {
    double latitude;
    double longitude;
    double x;
    double y;
};

// clang-format off
constexpr tMercatorRow kMercator[] = {
    {-79.5, -179.9, -20027164.4954, -15184178.9344},
    {-60, -120.5, -13414526.5241, -8362860.8106},
    {-45.25, -3.2, -356236.3890, -5630700.9834},
    {-10, 0, 0.0000, -1111491.4929},
    {0, 7.25, 807098.0689, 0.0000},
    {0.5, 45, 5009574.2206, 55288.6630},
    {12.3456, 100.1, 11143519.5441, 1375955.6653},
    {33, 179.99, 20037183.6438, 3872093.2805},
    {51.5, -179.9, -20027164.4954, 6676875.0304},
    {66.6, -120.5, -13414526.5241, 10003977.4332},
    {79.8, -3.2, -356236.3890, 15370041.3090},
};
// clang-format on

constexpr double kMetresPerDegree = 111320;
constexpr double kPi = 3.14159265358979323846;

// Distance in metres between two nearby positions. A degree of longitude shrinks with the cosine
// of the latitude: at 60 degrees it counts 55660 metres, half of a degree of latitude.
double _GroundError(const tGeoPosition& p, double latitude, double longitude) {
    const double north = (p.latitude - latitude) * kMetresPerDegree;
    const double east =
        (p.longitude - longitude) * kMetresPerDegree * std::cos(latitude * kPi / 180);
    return std::hypot(north, east);
}

TEST(ChartGeodesy, MercatorToDegreesMatchesProjWithinAMetre) {
    for (const tMercatorRow& row : kMercator) {
        // Chart points are whole metres, so rounding alone moves the point by up to 0.71 metres
        // (half a metre on both axes). The limit of 1 metre below leaves room for that and little
        // else.
        const tChartPoint point{static_cast<int32_t>(std::lround(row.x)),
                                static_cast<int32_t>(std::lround(row.y))};
        tGeoPosition position;
        ASSERT_EQ(MercatorToDegrees(point, &position), kChartSuccess) << row.latitude;
        EXPECT_LT(_GroundError(position, row.latitude, row.longitude), 1.0) << row.latitude;
    }
}

TEST(ChartGeodesy, MidpointOfAPointWithItselfGoesBackToProjsPoint) {
    for (const tMercatorRow& row : kMercator) {
        const tChartPoint point{static_cast<int32_t>(std::lround(row.x)),
                                static_cast<int32_t>(std::lround(row.y))};
        tChartPoint mid;
        ASSERT_EQ(MercatorMidpoint(point, point, &mid), kChartSuccess) << row.latitude;
        // x is truncated; a metre of Mercator is at most a metre on the ground.
        EXPECT_NEAR(mid.x, row.x, 1.5) << row.latitude;
        EXPECT_NEAR(mid.y, row.y, 1.5) << row.latitude;
    }
}

// Courses run from -180 to 180, negative towards the west. The course is an input of
// RhumbDistance, which turns it and the two positions into a distance in nautical miles.
struct tRhumbRow {
    double lat1, lon1, lat2, lon2;
    double course;
    double miles;
};

// Courses more than 5 degrees away from east and west.
// clang-format off
constexpr tRhumbRow kRhumb[] = {
    {10, 20, 12, 21, 26.141194384294128, 133.673303569},
    {-30, 40, -35.5, 38, -163.005922685563178, 345.067376151},
    {50, -5, 51, 3, 78.881554488803928, 311.142206361},
    {0, 0, -20, -10, -153.907144807178781, 1336.180244434},
    {60, 170, 62, -175, 74.616985678869085, 452.368782877},
    {-70, -100, -60, -120, -39.833959662167949, 781.347678046},
};
// clang-format on

TEST(ChartGeodesy, RhumbDistanceMatchesRhumbSolveOutsideTheEastWestBand) {
    for (const tRhumbRow& row : kRhumb) {
        double miles = 0;
        ASSERT_EQ(RhumbDistance({row.lat1, row.lon1}, {row.lat2, row.lon2}, row.course, &miles),
                  kChartSuccess);
        // A ratio holds short and long lines to the same relative accuracy: 1e-6 is about 0.0001
        // miles on the 134-mile line and 0.0013 on the 1336-mile one.
        EXPECT_NEAR(miles / row.miles, 1.0, 1e-6) << row.course;
    }
}

TEST(ChartGeodesy, EdgeCases) {
    tGeoPosition position;
    EXPECT_EQ(MercatorToDegrees({0, 0}, &position), kChartSuccess);
    EXPECT_EQ(position.latitude, 0);
    // The limit of x itself is allowed. It lies about 3 metres beyond pi x 6378388 = 20038296.9,
    // yet must read as 180 degrees to within 1e-6, where a plain division by the radius would give
    // 180.00003.
    EXPECT_EQ(MercatorToDegrees({20038300, 0}, &position), kChartSuccess);
    EXPECT_NEAR(position.longitude, 180, 1e-6);
    // One metre past the limit is refused, here for y and below for x with 20038301, and the two
    // have separate statuses.
    EXPECT_EQ(MercatorToDegrees({0, 15433199}, &position), kChartLatitudeRange);
    EXPECT_EQ(position.latitude, 0);
    EXPECT_EQ(MercatorToDegrees({20038301, 0}, &position), kChartLongitudeRange);
    EXPECT_EQ(position.longitude, 0);

    tGeoPosition mid;
    // The plain mean of 179 and -179 is 0, on the far side of the globe; the midpoint has to go
    // across the 180th meridian.
    GeoMidpoint({0, 179}, {0, -179}, &mid);
    EXPECT_EQ(mid.longitude, 180);
    GeoMidpoint({10, 20}, {20, -10}, &mid);
    EXPECT_EQ(mid.latitude, 15);
    EXPECT_EQ(mid.longitude, 5);

    struct {
        tChartPoint to;
        tChartStatus status;
        double degrees;
    } const bearings[] = {
        {{0, 1000}, kChartSuccess, 0},           {{1000, 0}, kChartSuccess, 90},
        {{-1000, 0}, kChartSuccess, 270},        {{0, -1000}, kChartSuccess, 180},
        {{-1000, -1000}, kChartSuccess, 225},    {{0, 0}, kChartSamePoint, 0},
        {{0, 15433199}, kChartPositionRange, 0},
    };
    for (const auto& b : bearings) {
        // Starts at -1 so that the two failing rows show that a failure writes 0. The bearings run
        // clockwise from north: 1000 east is 90, and 1000 west with 1000 south is 225.
        double degrees = -1;
        EXPECT_EQ(RhumbBearing({0, 0}, b.to, &degrees), b.status);
        EXPECT_NEAR(degrees, b.degrees, 1e-9);
    }
    // Across the 180th meridian the short way is taken: from 179.9 E to 179.9 W is east.
    double degrees = 0;
    // The plain x difference is -40054328, which would point west. Adding one turn of 40076600
    // gives 22272, so the bearing is 90 and not 270.
    RhumbBearing({20027164, 0}, {-20027164, 0}, &degrees);
    EXPECT_NEAR(degrees, 90, 1e-9);

    // Course 88: the departure formula, cos(mean latitude) x longitude difference.
    double miles = 0;
    // Within 5 degrees of east or west the latitude difference says little about the distance: 0.1
    // x 60 / cos(88) would give about 172 miles. The departure formula gives about 118, so the
    // test tells the two apart.
    ASSERT_EQ(RhumbDistance({10, 0}, {10.1, 2}, 88, &miles), kChartSuccess);
    EXPECT_NEAR(miles, std::cos(10.05 * kPi / 180) * 2 * 60 / std::sin(88 * kPi / 180), 1e-9);
    // The limits are checked with one bad argument at a time: latitude 81, longitude 181 and
    // course 361. After the last one miles is 0, although it held about 118 before.
    EXPECT_EQ(RhumbDistance({81, 0}, {0, 0}, 10, &miles), kChartLatitudeRange);
    EXPECT_EQ(RhumbDistance({0, 181}, {0, 0}, 10, &miles), kChartLongitudeRange);
    EXPECT_EQ(RhumbDistance({0, 0}, {1, 0}, 361, &miles), kChartCourseRange);
    EXPECT_EQ(miles, 0);

    double factor = 0;
    // The factors are compared exactly, as they come in four decimals. 39.6 gives the same factor
    // as 40, so a latitude between whole degrees takes the factor of a whole one, and southern
    // latitudes are accepted as well.
    for (auto [latitude, expected] : {std::pair{0.0, 1.0015},
                                      {40.0, 0.7644},
                                      {-60.0, 0.4972},
                                      {80.0, 0.1707},
                                      {39.6, 0.7644}}) {
        EXPECT_EQ(LonMinuteLength(latitude, &factor), kChartSuccess);
        EXPECT_EQ(factor, expected) << latitude;
    }
    EXPECT_EQ(LonMinuteLength(80.5, &factor), kChartLatitudeRange);
    EXPECT_EQ(factor, 0);

    tDegMinPosition degMin;
    MercatorToDegMin({1113238, 0}, &degMin);  // 10 degrees less a sliver
    // Whole degrees are cut off, not rounded: 1113238 is about 0.7 metres short of 10 degrees, so
    // it reads as 9 degrees and 59.9996 minutes and not as 10 degrees.
    EXPECT_EQ(degMin.longitudeDegrees, 9);
    EXPECT_NEAR(degMin.longitudeMinutes, 59.9999, 1e-3);
}

TEST(ChartGeodesy, LongitudeFactorsFallSmoothlyWithLatitude) {
    // Larger than the factor at the equator, about 1.0015, so the first comparison passes. From
    // then on each whole degree must give a strictly smaller factor than the one before.
    double previous = 2;
    for (int32_t latitude = 0; latitude <= 80; ++latitude) {
        double factor = 0;
        LonMinuteLength(latitude, &factor);
        EXPECT_LT(factor, previous) << latitude;
        // Within half a percent of a minute of longitude on the sphere of 60 miles a degree.
        EXPECT_NEAR(factor, std::cos(latitude * kPi / 180), 0.01) << latitude;
        previous = factor;
    }
}

TEST(ChartViewTransform, PixelsAndChartPointsBothWays) {
    tChartViewTransform view;
    view.mOriginX = 1000;
    view.mOriginY = 2000;
    view.mScaleX = 10;
    view.mScaleY = 10;
    view.mWidth = 100;
    view.mHeight = 50;
    view.mRightEdgeX = 2000;
    tChartPoint point;
    // A pixel is scaled and added to the origin: 1000 + 5 x 10 = 1050 and 2000 + 7 x 10 = 2070.
    EXPECT_EQ(ViewPixelToChart(view, tChartViewKind::kContext, {5, 7}, &point), kChartSuccess);
    EXPECT_EQ(point.x, 1050);
    EXPECT_EQ(point.y, 2070);
    // A pixel outside the view is refused, and the status depends on the kind of view: kBase has
    // its own, here for y = 51 in a view 50 high.
    EXPECT_EQ(ViewPixelToChart(view, tChartViewKind::kContext, {-1, 7}, &point), kChartOutsideView);
    EXPECT_EQ(ViewPixelToChart(view, tChartViewKind::kBase, {5, 51}, &point),
              kChartBaseOutsideView);
    tChartPixel pixel;
    // The way back rounds to the nearest pixel: 54 / 10 = 5.4 becomes 5 and 66 / 10 = 6.6 becomes
    // 7. Truncation would give 6 for y.
    EXPECT_EQ(ChartToViewPixel(view, tChartViewKind::kContext, {1054, 2066}, &pixel),
              kChartSuccess);
    EXPECT_EQ(pixel.x, 5);
    EXPECT_EQ(pixel.y, 7);
    EXPECT_EQ(ChartToViewPixel(view, tChartViewKind::kContext, {0, 15433199}, &pixel),
              kChartIndexedBoundY);
    EXPECT_EQ(ChartToViewPixel(view, tChartViewKind::kBase, {-20038301, 0}, &pixel), kChartBoundX);
    // At this scale the point lies about 2 x 10^16 pixels from the origin, far beyond an int32_t.
    // The result is held at INT32_MAX and kChartClamped reports it.
    view.mScaleX = 1e-9;
    EXPECT_EQ(ChartToViewPixel(view, tChartViewKind::kContext, {20038300, 2000}, &pixel),
              kChartClamped);
    EXPECT_EQ(pixel.x, INT32_MAX);

    // A view across the 180th meridian: its right edge lies west of its origin.
    tChartViewTransform across = view;
    // The copy still has the tiny scale of the clamping check, so it is set back first.
    across.mScaleX = 10;
    across.mOriginX = 20038000;
    across.mRightEdgeX = -20037000;
    // The x difference is -40076000; one turn of 40076600 makes it 600, which is pixel 60 at scale
    // 10. Backwards, 20038000 + 600 = 20038600 lies past the limit and wraps to -20038000.
    EXPECT_EQ(ChartToViewPixel(across, tChartViewKind::kContext, {-20038000, 2000}, &pixel),
              kChartSuccess);
    EXPECT_EQ(pixel.x, 60);
    EXPECT_EQ(ViewPixelToChart(across, tChartViewKind::kContext, {60, 0}, &point), kChartSuccess);
    EXPECT_EQ(point.x, -20038000);

    tChartViewTransform none;
    none.mScaleX = 0;
    // A scale of 0 is reported as a status, since the distance would have to be divided by it.
    EXPECT_EQ(ViewDistanceToPixels(none, {1, 1}, &pixel), kChartZeroScale);

    tChartViewTransform units;
    // A shift of 4 means 16 units to a pixel: (180 - 100) / 16 = 5 and (-52 + 100) / 16 = 3. Both
    // are exact multiples, so the way back returns the same units.
    units.mUnitShift = 4;
    units.mUnitOriginX = 100;
    units.mUnitOriginY = -100;
    const tChartPixel p = UnitsToPixels(units, {100 + 16 * 5, -100 + 16 * 3});
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 3);
    const tChartPoint u = PixelsToUnits(units, {5, 3});
    EXPECT_EQ(u.x, 180);
    EXPECT_EQ(u.y, -52);
}

TEST(ChartViewTransform, WrappingAndUnitFactors) {
    // One turn is 40076600, twice the x limit. The result is brought to 0 or above: -100 becomes
    // 40076500, and 40076700 becomes 100.
    EXPECT_EQ(WrapMercatorX(100), 100);
    EXPECT_EQ(WrapMercatorX(-100), 40076500);
    EXPECT_EQ(WrapMercatorX(40076700), 100);
    EXPECT_EQ(Normalize360(-90), 270);
    EXPECT_EQ(Normalize360(725), 5);
    EXPECT_EQ(Normalize180(270), -90);
    // 180 stays 180 and does not become -180, so the upper end belongs to the range.
    EXPECT_EQ(Normalize180(180), 180);
    EXPECT_NEAR(FeetMetres(10, true), 3.048, 1e-9);
    EXPECT_NEAR(FeetMetres(3.048, false), 10, 1e-6);
    // True converts to metres and false converts back. The fathom used here is slightly shorter
    // than 6 x 0.3048 = 1.8288 metres, and the tolerance of 1e-12 would reject that rounder value.
    EXPECT_NEAR(FathomsMetres(1, true), 1.8280867578532185, 1e-12);
    EXPECT_NEAR(FathomsMetres(1.8280867578532185, false), 1, 1e-6);
}

}  // namespace
