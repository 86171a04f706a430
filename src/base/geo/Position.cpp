/*
 * Does spherical arithmetic on a latitude and longitude held in radians. It converts from and to
 * Mercator metres, folds angles back into range, moves a position along a great circle and
 * estimates distances on the projection. Project changes the position in place and finishes with
 * WrapLongitude, which is enough for one crossing of the date line. Normalize takes longitudes
 * that are several turns out.
 */
#include "base/geo/Position.h"

#include <cmath>
#include <numbers>

#include "base/containers/MemoCache.h"
#include "base/geo/MercatorPoint.h"
#include "base/streams/Stream.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kInverseRadius = 1.5731303511168036e-7;

}  // namespace

// Inverts the spherical Mercator projection. For mY = 0, exp gives 1 and the arc tangent pi/4, so
// the latitude is 2 * pi/4 - pi/2 = 0, the equator.
tPosition::tPosition(const tMercatorPoint& point)
    : mLatitude(2 * MathAtan(std::exp(point.mY * kInverseRadius)) - kPi / 2),
      mLongitude(point.mX * kInverseRadius) {}

void tPosition::WrapLongitude() {
    if (mLongitude > kPi) {
        mLongitude -= kTwoPi;
    } else if (mLongitude < -kPi) {
        mLongitude += kTwoPi;
    }
}

// Crossing a pole puts the position on the opposite meridian, hence the half turn: latitude 100
// degrees at longitude 20 becomes latitude 80 at longitude 200, which the loops bring to -160.
void tPosition::Normalize() {
    if (mLatitude > kPi / 2) {
        mLatitude = kPi - mLatitude;
        mLongitude += kPi;
    } else if (mLatitude < -kPi / 2) {
        mLatitude = -mLatitude - kPi;
        mLongitude += kPi;
    }
    // The remainder keeps the loops below short for a wild longitude (and turns an infinite one
    // into NaN, which the loops leave alone).
    if (std::fabs(mLongitude) > 100.0) mLongitude = std::fmod(mLongitude, kTwoPi);
    while (mLongitude > kPi) mLongitude -= kTwoPi;
    while (mLongitude < -kPi) mLongitude += kTwoPi;
}

void tPosition::Project(double distanceNm, double bearing) {
    // The east or west choice below compares with pi, so a westward -90 degrees must first become
    // 270.
    if (bearing < 0) bearing += kTwoPi;
    const double delta = distanceNm * kNmToRadians;
    const double sinLat1 = MathSin(mLatitude);
    const double cosLat1 = MathCos(mLatitude);
    const double cosDelta = MathCos(delta);
    const double lat2 = MathAsin(sinLat1 * cosDelta + cosLat1 * MathSin(delta) * MathCos(bearing));
    const double cosLat2 = MathCos(lat2);

    double dLon = 0.0;
    // At a pole the divisor would be zero and longitude has no meaning, so it stays as it was.
    if (cosLat1 != 0.0 && cosLat2 != 0.0) {
        dLon = MathAcos((cosDelta - sinLat1 * MathSin(lat2)) / (cosLat1 * cosLat2));
        // Rounding can push the cosine slightly beyond 1, for instance on a very short move, and
        // the resulting NaN must not reach the longitude.
        if (std::isnan(dLon) || dLon > kTwoPi || dLon < -kTwoPi) dLon = 0.0;
    }
    if (bearing > kPi) {
        mLongitude -= dLon;
    } else {
        mLongitude += dLon;
    }
    WrapLongitude();
    mLatitude = lat2;
}

// Mercator stretches lengths by 1/cos(latitude), which the cosine undoes. Only this position's
// latitude is used, so swapping the two positions can change the result.
double tPosition::ApproxDistanceNm(const tPosition& other) const {
    const tMercatorPoint a(*this);
    const tMercatorPoint b(other);
    const double dy = static_cast<double>(int64_t{b.mY} - a.mY);
    const double dx = static_cast<double>(tMercatorPoint::WrapDeltaX(int64_t{b.mX} - a.mX));
    return MathCos(mLatitude) * MathSqrt(dx * dx + dy * dy) * kMetresToNm;
}

void SerializePosition(tStream& stream, const tPosition& position) {
    stream.WriteDouble(position.mLatitude).WriteDouble(position.mLongitude);
}

void DeserializePosition(tStream& stream, tPosition* position) {
    stream.ReadDouble(&position->mLatitude).ReadDouble(&position->mLongitude);
}
