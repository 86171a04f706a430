/*
 * Averages courses as sine and cosine bytes, so that 350 and 10 degrees average to 0 and not 180.
 * Each call measures the movement since the previous one and builds one sample from it, then takes
 * one of three ways: refill the arrays at speed, return the held course, or shift samples in and
 * return the direction of the sums. Of these, only the fast way sets the last output and the hold.
 */
#include "gps/course/CourseSmoother.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "base/numeric/NumericHelpers.h"

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;
constexpr double kFastSpeed = 3.5;   // knots: the course passes unchanged
constexpr double kHoldSpeed = 10.0;  // knots: above this the slow course is held
constexpr uint32_t kHoldMs = 20000;
constexpr double kSlowestSpeed = 0.6;                   // knots: no new samples at or below
constexpr double kSamplesPerKnot = 6.8965517241379315;  // 20 / (3.5 - 0.6)
constexpr int32_t kMovementMetres = 2;                  // Mercator metres on either axis
constexpr int32_t kMaxDisagreement = 5;                 // degrees
constexpr int32_t kMinimumSum = 10;

// An input of 65536 gives 100, so sines and cosines on that scale fit a signed byte.
int8_t _Sample(int32_t trig) { return static_cast<int8_t>((trig * 100) >> 16); }

}  // namespace

// With all samples zero the sums stay under kMinimumSum, so slow calls return 0 until samples
// arrive. The hold time and previous point are kept.
void tCourseSmoother::Clear() {
    mLastOutput = 0.0;
    std::fill(std::begin(mCosines), std::end(mCosines), int8_t{0});
    std::fill(std::begin(mSines), std::end(mSines), int8_t{0});
}

double tCourseSmoother::SmoothCourse(double speed, double course, const tMercatorPoint& point,
                                     bool /*flag*/, uint32_t now) {
    // Keeps the step from an initial 0,0 to the first real point from counting as movement.
    if (!mSeenNonZero) {
        mPrevious = point;
        mSeenNonZero = point.mY != 0 || point.mX != 0;
    }
    const int64_t dN = int64_t{point.mY} - mPrevious.mY;
    const int64_t dE = tMercatorPoint::WrapDeltaX(int64_t{point.mX} - mPrevious.mX);
    mPrevious = point;

    int32_t c = RoundDoubleToInt(course * kDegrees);
    if (std::llabs(dN) > kMovementMetres || std::llabs(dE) > kMovementMetres) {
        const int32_t h = IntAtan2Deg(static_cast<int32_t>(dE), static_cast<int32_t>(dN));
        int32_t d = c - h;
        // A difference of 357 degrees is really -3, which is within the limit.
        if (d > 180) d -= 360;
        if (std::abs(d) > kMaxDisagreement) c = h;
    }
    const int8_t cosByte = _Sample(IntCosDeg(c));
    const int8_t sinByte = _Sample(IntSinDeg(c));

    if (speed >= kFastSpeed || !mTrackSmoothing) {
        if (speed > kHoldSpeed) mHoldUntil = now + kHoldMs;
        mLastOutput = course;
        // Filling every sample makes a later slowdown start its average from this direction.
        std::fill(std::begin(mCosines), std::end(mCosines), cosByte);
        std::fill(std::begin(mSines), std::end(mSines), sinByte);
        return course;
    }
    // The signed difference keeps the comparison right when the millisecond clock wraps.
    if (static_cast<int32_t>(now - mHoldUntil) < 0) return mLastOutput;
    if (speed > kSlowestSpeed) {
        // At 2 knots, 1.4 * 6.897 = 9.66 adds 10 samples; at 0.65 knots the count rounds to 0.
        const int32_t n =
            std::min(RoundDoubleToInt((speed - kSlowestSpeed) * kSamplesPerKnot), kSamples);
        if (n > 0) {
            // Newest samples sit at the front and the n oldest drop off. The ranges overlap, hence
            // the backward copy.
            std::copy_backward(mCosines, mCosines + kSamples - n, mCosines + kSamples);
            std::copy_backward(mSines, mSines + kSamples - n, mSines + kSamples);
            std::fill(mCosines, mCosines + n, cosByte);
            std::fill(mSines, mSines + n, sinByte);
        }
    }
    int32_t sumCos = 0;
    int32_t sumSin = 0;
    for (int32_t i = 0; i < kSamples; ++i) {
        sumCos += mCosines[i];
        sumSin += mSines[i];
    }
    // Opposite samples cancel out, leaving no usable direction.
    if (std::abs(sumCos) < kMinimumSum && std::abs(sumSin) < kMinimumSum) return mLastOutput;
    double result = IntAtan2Deg(sumSin, sumCos) / kDegrees;
    if (result < 0) result += 2 * std::numbers::pi;
    return result;
}
