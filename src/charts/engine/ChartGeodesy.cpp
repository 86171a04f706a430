/*
 * Turns Mercator points into degrees and back, and works out midpoints, bearings and distances
 * along a course. MercatorToDegrees is the step the others build on: MercatorMidpoint converts
 * both ends with it, averages them in GeoMidpoint and projects the mean back, while
 * MercatorToDegMin splits its result into degrees and minutes. Nothing is kept between calls.
 * RhumbDistance takes its course from the caller and does not check that it fits the two
 * positions.
 */
#include "charts/engine/ChartGeodesy.h"

#include <cmath>
#include <initializer_list>

#include "charts/engine/ChartCell.h"
#include "charts/engine/ChartViewTransform.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSphereRadius = 6378388;
// This factor and the next are reciprocals and scale the tangent of a latitude, so a trip to
// degrees and back cancels the correction.
constexpr double kToEllipsoidLatitude = 1.0067642927;
constexpr double kToSphereLatitude = 0.9932811555305968;
constexpr double kDegreesPerMetre = 8.982799339438115e-6;
constexpr double kMetresPerDegree = 111323.8715697006;
constexpr double kTiny = 2.2e-16;
constexpr double kWorldWidth = 40076600;
constexpr double kMaxLatitude = 80;
constexpr double kRadiansPerDegree = kPi / 180;
constexpr double kMinutesPerDegree = 60;
constexpr double kEastWestBand = 5;

// Minutes of longitude in nautical miles by whole degree of latitude. The entries at 0, 40,
// 60 and 80 degrees are given; the others come from the cubic in cos(latitude) through those
// four, rounded to four places.
// clang-format off
constexpr double kLonMinuteLength[81] = {
    1.0015, 1.0013, 1.0009, 1.0001, 0.9990, 0.9976, 0.9959, 0.9939, 0.9916,
    0.9890, 0.9860, 0.9828, 0.9792, 0.9754, 0.9712, 0.9668, 0.9621, 0.9570,
    0.9517, 0.9460, 0.9401, 0.9339, 0.9274, 0.9206, 0.9136, 0.9062, 0.8986,
    0.8907, 0.8826, 0.8741, 0.8654, 0.8564, 0.8472, 0.8377, 0.8280, 0.8180,
    0.8078, 0.7973, 0.7866, 0.7756, 0.7644, 0.7530, 0.7413, 0.7294, 0.7173,
    0.7050, 0.6925, 0.6798, 0.6668, 0.6537, 0.6404, 0.6269, 0.6131, 0.5992,
    0.5852, 0.5709, 0.5565, 0.5419, 0.5272, 0.5123, 0.4972, 0.4820, 0.4666,
    0.4511, 0.4355, 0.4197, 0.4039, 0.3879, 0.3717, 0.3555, 0.3391, 0.3227,
    0.3061, 0.2895, 0.2727, 0.2559, 0.2390, 0.2220, 0.2050, 0.1879, 0.1707,
};
// clang-format on

double _ToDegMin(double value, double* minutes) {
    // Truncation towards zero gives the minutes the sign of the value: -12.5 becomes -12 degrees
    // and -30 minutes.
    double degrees = std::trunc(value);
    *minutes = (value - degrees) * kMinutesPerDegree;
    if (*minutes >= kMinutesPerDegree) {
        *minutes = 0;
        degrees += 1;
    } else if (*minutes <= -kMinutesPerDegree) {
        *minutes = 0;
        degrees -= 1;
    }
    return degrees;
}

}  // namespace

// The axes are checked apart: a bad one stays 0 while the other is still converted, so a failing
// status can come with one usable coordinate.
tChartStatus MercatorToDegrees(const tChartPoint& point, tGeoPosition* position) {
    tChartStatus status = kChartSuccess;
    position->latitude = 0;
    position->longitude = 0;
    if (point.y < -kChartMaxY || point.y > kChartMaxY) {
        status = kChartLatitudeRange;
    } else {
        // The inverse Mercator formula on the sphere; y = 0 gives 2 * 45 - 90 = 0 degrees.
        const double spherical = 2 * std::atan(std::exp(point.y / kSphereRadius)) - kPi / 2;
        position->latitude =
            std::atan(std::tan(spherical) * kToEllipsoidLatitude) / kRadiansPerDegree;
    }
    if (point.x < -kChartMaxX || point.x > kChartMaxX) {
        // When both axes are out of range the latitude status is the one reported.
        if (status == kChartSuccess) status = kChartLongitudeRange;
    } else {
        position->longitude = std::fmax(-180.0, std::fmin(180.0, point.x * kDegreesPerMetre));
    }
    return status;
}

// The mean is taken in degrees because Mercator y stretches with latitude, so averaging metres
// would give another latitude.
tChartStatus MercatorMidpoint(const tChartPoint& a, const tChartPoint& b, tChartPoint* midpoint) {
    *midpoint = tChartPoint{};
    tGeoPosition pa;
    tGeoPosition pb;
    if (const tChartStatus s = MercatorToDegrees(a, &pa); s != kChartSuccess) return s;
    if (const tChartStatus s = MercatorToDegrees(b, &pb); s != kChartSuccess) return s;
    tGeoPosition mid;
    GeoMidpoint(pa, pb, &mid);
    // The y limit is only about 80 degrees, so a converted latitude is held to the exact limit
    // here, well away from the poles where the logarithm below grows without bound.
    if (std::fabs(mid.latitude) > kMaxLatitude) return kChartLatitudeRange;
    if (std::fabs(mid.longitude) > 180) return kChartLongitudeRange;
    const double sphere = std::atan(std::tan(mid.latitude * kRadiansPerDegree) * kToSphereLatitude);
    midpoint->y = static_cast<int32_t>(kSphereRadius * std::log(std::tan((sphere + kPi / 2) / 2)));
    const double x = std::trunc(mid.longitude * kMetresPerDegree);
    // Clamped while still a double, so the point stays inside the x range the other functions
    // accept.
    midpoint->x = static_cast<int32_t>(std::fmax(-kChartMaxX, std::fmin(kChartMaxX, x)));
    return kChartSuccess;
}

tChartStatus MercatorToDegMin(const tChartPoint& point, tDegMinPosition* position) {
    *position = tDegMinPosition{};
    tGeoPosition degrees;
    const tChartStatus status = MercatorToDegrees(point, &degrees);
    // The split runs on failure too: a coordinate out of range arrives as 0 and gives 0 degrees
    // and 0 minutes.
    position->latitudeDegrees = _ToDegMin(degrees.latitude, &position->latitudeMinutes);
    position->longitudeDegrees = _ToDegMin(degrees.longitude, &position->longitudeMinutes);
    return status;
}

tChartStatus GeoMidpoint(const tGeoPosition& a, const tGeoPosition& b, tGeoPosition* midpoint) {
    midpoint->latitude = (a.latitude + b.latitude) / 2;
    // Opposite signs alone do not mean a crossing: -30 and 20 add up to 50 and take the plain mean
    // -5, while 170 and -160 add up to 330 and go across.
    const bool acrossDateLine = (a.longitude < 0) != (b.longitude < 0) &&
                                std::fabs(a.longitude) > kTiny && std::fabs(b.longitude) > kTiny &&
                                std::fabs(a.longitude) + std::fabs(b.longitude) > 180;
    if (!acrossDateLine) {
        midpoint->longitude = (a.longitude + b.longitude) / 2;
        return kChartSuccess;
    }
    // Moving western longitudes up by 360 makes the pair continuous: 170 and -160 become 170 and
    // 200, mean 185, brought back to -175.
    const double la = a.longitude < 0 ? a.longitude + 360 : a.longitude;
    const double lb = b.longitude < 0 ? b.longitude + 360 : b.longitude;
    double mean = (la + lb) / 2;
    if (mean > 180) mean -= 360;
    midpoint->longitude = mean;
    return kChartSuccess;
}

tChartStatus RhumbBearing(const tChartPoint& a, const tChartPoint& b, double* degrees) {
    *degrees = 0;
    for (const tChartPoint* p : {&a, &b})
        if (p->x < -kChartMaxX || p->x > kChartMaxX || p->y < -kChartMaxY || p->y > kChartMaxY)
            return kChartPositionRange;
    const double dy = static_cast<double>(b.y) - a.y;
    double dx = static_cast<double>(b.x) - a.x;
    // Takes the shorter way round the world: once past the limit, an eastward 30000000 becomes
    // -10076600, which is west.
    if (std::fabs(dx) > kChartMaxX) dx = dx > 0 ? -(kWorldWidth - dx) : kWorldWidth + dx;
    // Without a northward part the quotient below would divide by zero, so due east and due west
    // are settled here.
    if (std::fabs(dy) <= kTiny) {
        if (dx == 0) return kChartSamePoint;
        *degrees = dx > 0 ? 90 : 270;
        return kChartSuccess;
    }
    // A line of constant course is straight on a Mercator chart, so a plain arctangent serves. It
    // covers only -90 to 90 degrees; the sign of dy picks the half: dx = 1, dy = -1 gives -45 +
    // 180 = 135, and dx = -1, dy = 1 gives -45 + 360 = 315.
    double angle = std::atan(dx / dy);
    if (dy < 0) angle += kPi;
    if (angle < 0 && dy > 0) angle += 2 * kPi;
    *degrees = Normalize360(angle / kRadiansPerDegree);
    return kChartSuccess;
}

tChartStatus RhumbDistance(const tGeoPosition& a, const tGeoPosition& b, double course,
                           double* miles) {
    *miles = 0;
    if (std::fabs(a.latitude) > kMaxLatitude || std::fabs(b.latitude) > kMaxLatitude)
        return kChartLatitudeRange;
    if (std::fabs(a.longitude) > 180 || std::fabs(b.longitude) > 180) return kChartLongitudeRange;
    // Written as a negated comparison so that a NaN course is refused as well.
    if (!(std::fabs(course) <= 360)) return kChartCourseRange;
    const double c = Normalize360(course);
    const double radians = course * kRadiansPerDegree;
    // Away from east and west the latitude difference decides: 1 degree on course 60 is 60 / 0.5 =
    // 120 miles. Near 90 or 270 the cosine nears 0 and would magnify small errors, so the
    // longitude difference is used there.
    if (std::fabs(c - 90) > kEastWestBand && std::fabs(c - 270) > kEastWestBand) {
        *miles = std::fabs((b.latitude - a.latitude) * kMinutesPerDegree / std::cos(radians));
        return kChartSuccess;
    }
    double dLon = Normalize360(b.longitude - a.longitude);
    if (dLon > 180) dLon -= 360;
    // Meridians converge, so the longitude difference shrinks by the cosine of the mean latitude:
    // 2 degrees at latitude 60 on course 90 are 60 miles.
    const double meanLatitude = (a.latitude + b.latitude) / 2 * kRadiansPerDegree;
    *miles = std::fabs(std::cos(meanLatitude) * dLon * kMinutesPerDegree / std::sin(radians));
    return kChartSuccess;
}

tChartStatus LonMinuteLength(double latitude, double* factor) {
    *factor = 0;
    const double a = std::fabs(latitude);
    // Refuses NaN too, and bounds the index: the value is rounded to the nearest entry without
    // interpolation, so 45.6 reads entry 46 (0.6925) and 80 reads the last.
    if (!(a <= kMaxLatitude)) return kChartLatitudeRange;
    *factor = kLonMinuteLength[static_cast<int32_t>(std::lround(a))];
    return kChartSuccess;
}
