#include "base/Position.h"

#include <cmath>
#include <numbers>

#include "base/MercatorPoint.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kInverseRadius = 1.5731303511168036e-7;

}  // namespace

tPosition::tPosition(const tMercatorPoint& point)
    : mLatitude(2 * std::atan(std::exp(point.mY * kInverseRadius)) - kPi / 2),
      mLongitude(point.mX * kInverseRadius) {}

void tPosition::WrapLongitude() {
    if (mLongitude > kPi) {
        mLongitude -= kTwoPi;
    } else if (mLongitude < -kPi) {
        mLongitude += kTwoPi;
    }
}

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
    if (bearing < 0) bearing += kTwoPi;
    const double delta = distanceNm * kNmToRadians;
    const double sinLat1 = std::sin(mLatitude);
    const double cosLat1 = std::cos(mLatitude);
    const double cosDelta = std::cos(delta);
    const double lat2 =
        std::asin(sinLat1 * cosDelta + cosLat1 * std::sin(delta) * std::cos(bearing));
    const double cosLat2 = std::cos(lat2);

    double dLon = 0.0;
    if (cosLat1 != 0.0 && cosLat2 != 0.0) {
        dLon = std::acos((cosDelta - sinLat1 * std::sin(lat2)) / (cosLat1 * cosLat2));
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

double tPosition::ApproxDistanceNm(const tPosition& other) const {
    const tMercatorPoint a(*this);
    const tMercatorPoint b(other);
    const double dy = static_cast<double>(int64_t{b.mY} - a.mY);
    const double dx = static_cast<double>(tMercatorPoint::WrapDeltaX(int64_t{b.mX} - a.mX));
    return std::cos(mLatitude) * std::sqrt(dx * dx + dy * dy) * kMetresToNm;
}
