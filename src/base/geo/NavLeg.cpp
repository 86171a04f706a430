/*
 * Computes steering data for a position relative to a leg that ends at a destination. SetLeg
 * stores the ends, the destination's sine and cosine and the leg's course. Update then calls
 * UpdatePosition first, because the distance and both bearings read the sines and cosines it
 * stores. Distance and reverse bearing feed the cross-track and along-track values, and the
 * forward bearing feeds the closing speed and time to go.
 */
#include "base/geo/NavLeg.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/containers/MemoCache.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
// Below this distance the spherical cosine formula loses its precision; the flat form takes over.
constexpr double kPlanarDistanceNm = 0.1;

double _BearingBetween(const tPosition& from, const tPosition& to) {
    const double dLon = to.mLongitude - from.mLongitude;
    return GreatCircleBearing(MathSin(from.mLatitude), MathCos(from.mLatitude),
                              MathSin(to.mLatitude), MathCos(to.mLatitude), MathSin(dLon),
                              MathCos(dLon));
}

}  // namespace

double GreatCircleBearing(double sinLat1, double cosLat1, double sinLat2, double cosLat2,
                          double sinDeltaLon, double cosDeltaLon) {
    const double num = sinDeltaLon * cosLat2;
    const double den = cosLat1 * sinLat2 - sinLat1 * cosLat2 * cosDeltaLon;
    // Coincident points have no bearing and get 0.
    if (num == 0.0 && den == 0.0) return 0.0;
    double bearing = std::atan2(num, den);
    if (bearing < 0) bearing += kTwoPi;
    // A tiny negative angle plus a turn can round to exactly two pi, which becomes 0 here.
    if (bearing >= kTwoPi) bearing -= kTwoPi;
    return bearing;
}

void tNavLeg::SetDestination(const tPosition& destination) {
    mDestination = destination;
    mSinDestinationLatitude = MathSin(destination.mLatitude);
    mCosDestinationLatitude = MathCos(destination.mLatitude);
}

void tNavLeg::SetLeg(const tPosition& start, const tPosition& destination) {
    mStart = start;
    SetDestination(destination);
    // The course is taken from the destination back towards the start, so it compares directly
    // with mReverseBearing, also seen from the destination.
    mLegCourse = _BearingBetween(destination, start);
}

void tNavLeg::UpdatePosition() {
    mSinLatitude = MathSin(mPosition.mLatitude);
    mCosLatitude = MathCos(mPosition.mLatitude);
    const double dLon = mDestination.mLongitude - mPosition.mLongitude;
    mCosDeltaLongitude = MathCos(dLon);
    mSinDeltaLongitude = MathSin(dLon);
    mValid = 1;
}

void tNavLeg::ComputeDistance() {
    double d = MathAcos(mCosDeltaLongitude * mCosDestinationLatitude * mCosLatitude +
                        mSinDestinationLatitude * mSinLatitude) *
               kRadiansToNm;
    // Rounding can push the cosine just above 1, where the arc cosine is NaN. Zero sends such a
    // close pair to the flat form, which finds the real distance.
    if (std::isnan(d)) d = 0.0;
    if (d < kPlanarDistanceNm) {
        const double dLat = mPosition.mLatitude - mDestination.mLatitude;
        double dLon = mPosition.mLongitude - mDestination.mLongitude;
        // Takes the short way across the date line: 359.98 degrees becomes -0.02. The spherical
        // form needs no such step, as it uses just the cosine.
        if (dLon > kPi) {
            dLon -= kTwoPi;
        } else if (dLon < -kPi) {
            dLon += kTwoPi;
        }
        const double east = dLon * mCosLatitude;
        d = MathSqrt(east * east + dLat * dLat) * kRadiansToNm;
    }
    mDistance = d;
}

void tNavLeg::ComputeBearing() {
    mBearing = GreatCircleBearing(mSinLatitude, mCosLatitude, mSinDestinationLatitude,
                                  mCosDestinationLatitude, mSinDeltaLongitude, mCosDeltaLongitude);
}

// Swapping the ends negates the longitude difference, which flips its sine and leaves its cosine.
void tNavLeg::ComputeReverseBearing() {
    mReverseBearing =
        GreatCircleBearing(mSinDestinationLatitude, mCosDestinationLatitude, mSinLatitude,
                           mCosLatitude, -mSinDeltaLongitude, mCosDeltaLongitude);
}

// Distance from the destination to the point abreast, on a flat triangle: 30 miles at 60 degrees
// off the leg gives 15. It turns negative beyond the destination.
void tNavLeg::ComputeAlongTrack() {
    mAlongTrack = MathCos(mLegCourse - mReverseBearing) * mDistance;
}

void tNavLeg::Update() {
    UpdatePosition();
    ComputeDistance();
    ComputeBearing();
    ComputeReverseBearing();

    // The desired track is taken at the point of the leg abreast of the current position, as far
    // from the destination as the previous update's along-track distance (at least a mile).
    tPosition onLeg = mDestination;
    // Must run before ComputeAlongTrack replaces the value. The minimum keeps the point apart from
    // the destination, where the bearing would be undefined.
    onLeg.Project(std::max(mAlongTrack, 1.0), mLegCourse);
    mDesiredTrack = _BearingBetween(onLeg, mDestination);

    // Positive when the position is to the right of the leg, looking towards the destination.
    const double offLeg = mLegCourse - mReverseBearing;
    mCrossTrack = MathAsin(MathSin(mDistance * kNmToRadians) * MathSin(offLeg)) * kRadiansToNm;
    ComputeAlongTrack();
    mVelocityMadeGood = MathCos(mBearing - mCourse) * mSpeed;

    // A tiny closing speed makes the quotient huge: it saturates at "unknown" rather than
    // overflowing the conversion.
    const double seconds = mDistance / mVelocityMadeGood * 3600.0;
    // Moving away gives a negative time and also counts as unknown. Otherwise 5 miles at a closing
    // speed of 10 knots gives 1800 seconds.
    if (mVelocityMadeGood == 0.0 || std::isnan(seconds) || seconds < 0 ||
        seconds >= static_cast<double>(kUnknownTimeToGo)) {
        mTimeToGo = kUnknownTimeToGo;
    } else {
        mTimeToGo = static_cast<int32_t>(seconds + 0.5);
    }
}
