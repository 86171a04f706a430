// The engine's geodesy: chart points are int32 Mercator metres on a sphere of the
// International ellipsoid's major axis (6378388 m), whose latitudes are corrected towards the
// ellipsoid's; positions are degrees. Results follow the engine's status convention.
#pragma once

#include <cstdint>

#include "charts/engine/ChartStatus.h"

inline constexpr int32_t kChartMaxY = 15433198;  // about 80 degrees

struct tChartPoint {
    int32_t x = 0;  // east
    int32_t y = 0;  // north
};

struct tGeoPosition {
    double latitude = 0;  // degrees
    double longitude = 0;
};

struct tDegMinPosition {
    double latitudeDegrees = 0;
    double latitudeMinutes = 0;
    double latitudeSeconds = 0;  // always 0
    double longitudeDegrees = 0;
    double longitudeMinutes = 0;
    double longitudeSeconds = 0;
};

// kChartLatitudeRange or kChartLongitudeRange give that coordinate as 0.
tChartStatus MercatorToDegrees(const tChartPoint& point, tGeoPosition* position);
tChartStatus MercatorMidpoint(const tChartPoint& a, const tChartPoint& b, tChartPoint* midpoint);
tChartStatus MercatorToDegMin(const tChartPoint& point, tDegMinPosition* position);
// The mean, across the 180th meridian when the two lie on either side of it.
tChartStatus GeoMidpoint(const tGeoPosition& a, const tGeoPosition& b, tGeoPosition* midpoint);
// Degrees 0 to 360 from a to b; kChartSamePoint for equal points.
tChartStatus RhumbBearing(const tChartPoint& a, const tChartPoint& b, double* degrees);
// Nautical miles from a to b along a course (degrees) on a sphere of 60 miles per degree.
tChartStatus RhumbDistance(const tGeoPosition& a, const tGeoPosition& b, double course,
                           double* miles);
// The length of a minute of longitude in nautical miles at a latitude up to 80 degrees.
tChartStatus LonMinuteLength(double latitude, double* factor);
