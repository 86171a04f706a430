/*
 * Converts positions between the map's Mercator and the chart engine's integer metres, with
 * degrees as the common ground. The forward way shrinks the tangent of the latitude and projects
 * it on the engine's sphere; the way back undoes this with the reciprocal factors. A failed axis
 * stays 0 while the other is still converted, so the status has to be tested before the point is
 * used.
 */
#include "charts/host/draw/ChartMercator.h"

#include <cmath>

#include "base/geo/Position.h"

namespace {

constexpr double kMetresPerDegree = 111323.8715697006;
constexpr double kDegreesPerMetre = 8.982799339438115e-6;
constexpr int32_t kMaxX = 20038300;
constexpr double kRadiansPerDegree = 0.017453292519944003;
constexpr double kDegreesPerRadian = 57.29577951308;
constexpr double kLatitudeShrink = 0.9932811555305968;
constexpr double kLatitudeGrow = 1.0067642927;
constexpr double kQuarterTurn = 1.570796327;
constexpr double kSphereRadius = 6378388;
constexpr double kMaxLatitude = 80;

}  // namespace

tChartStatus ChartMercatorFromDegrees(double latitude, double longitude, tChartPoint* chart) {
    tChartStatus status = kChartSuccess;
    *chart = tChartPoint{};
    if (std::fabs(latitude) > kMaxLatitude || !std::isfinite(latitude)) {
        status = kChartMercatorLatitude;
    } else {
        const double corrected = std::atan(std::tan(latitude * kRadiansPerDegree) * kLatitudeShrink);
        chart->y = static_cast<int32_t>(
            std::lround(std::log(std::tan((corrected + kQuarterTurn) / 2)) * kSphereRadius));
    }
    // When both axes are out of range, this code replaces the latitude's.
    if (std::fabs(longitude) > 180 || !std::isfinite(longitude)) {
        status = kChartMercatorLongitude;
    } else {
        // Rounded in 64 bits and narrowed after the clamp; 180 degrees gives 20038297, just inside
        // kMaxX.
        const int64_t x = std::llround(longitude * kMetresPerDegree);
        chart->x = static_cast<int32_t>(x > kMaxX ? kMaxX : (x < -kMaxX ? -kMaxX : x));
    }
    return status;
}

tChartStatus ChartMercatorFromMap(const tMercatorPoint& map, tChartPoint* chart) {
    const tPosition position(map);
    return ChartMercatorFromDegrees(position.mLatitude * kDegreesPerRadian,
                                    position.mLongitude * kDegreesPerRadian, chart);
}

tMercatorPoint MapMercatorFromChart(const tChartPoint& chart) {
    const double spherical = 2 * std::atan(std::exp(chart.y / kSphereRadius)) - kQuarterTurn;
    const double latitude = std::atan(std::tan(spherical) * kLatitudeGrow) * kDegreesPerRadian;
    double longitude = chart.x * kDegreesPerMetre;
    // An x of 20038300 comes back as about 180.00003 degrees, hence the limit.
    if (longitude > 180) longitude = 180;
    if (longitude < -180) longitude = -180;
    return tMercatorPoint(tPosition(latitude * kRadiansPerDegree, longitude * kRadiansPerDegree));
}
