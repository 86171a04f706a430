// A geographic position on WGS-84 (latitude and longitude in radians, north and east positive),
// with the conversion from Mercator metres, date-line wrap-around, great-circle projection and the
// quick distance through the projection used for nearest searches.
#pragma once

#include <cstdint>

struct tMercatorPoint;
class tStream;

struct tPosition {
    double mLatitude = 0.0;
    double mLongitude = 0.0;

    constexpr tPosition() = default;
    constexpr tPosition(double latitude, double longitude)
        : mLatitude(latitude), mLongitude(longitude) {}
    explicit tPosition(const tMercatorPoint& point);

    // One step back into [-pi, pi] for a longitude just across the date line.
    void WrapLongitude();
    // Folds a latitude beyond a pole back and brings any longitude into [-pi, pi].
    void Normalize();
    // Moves the position distance nautical miles along the great circle leaving at bearing.
    void Project(double distanceNm, double bearing);
    // Distance in nautical miles measured on the Mercator projection, scaled at this latitude.
    double ApproxDistanceNm(const tPosition& other) const;

    bool operator==(const tPosition& other) const {
        return mLatitude == other.mLatitude && mLongitude == other.mLongitude;
    }
    bool operator!=(const tPosition& other) const { return !(*this == other); }
};
static_assert(sizeof(tPosition) == 16);

// Stream form: latitude, longitude (two doubles).
void SerializePosition(tStream& stream, const tPosition& position);
void DeserializePosition(tStream& stream, tPosition* position);

constexpr double kNmToRadians = 0.0002908882086657216;  // one minute of arc
constexpr double kRadiansToNm = 3437.746770784939;
constexpr double kMetresToNm = 0.0005399568034573858;
