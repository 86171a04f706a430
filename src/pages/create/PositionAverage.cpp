/*
 * Keeps running sums, so that a mean position and altitude can be read at any time without storing
 * samples.
 */
#include "pages/create/PositionAverage.h"

#include <cmath>
#include <cstdint>

#include "base/numeric/NumericHelpers.h"

void tPositionAverage::AddPosition(const tMercatorPoint& point) {
    if (mCount == 0) mFirst = point;
    ++mCount;
    mNorthingSum += point.mY;
    // Subtracted in 64 bits, since two eastings far apart could overflow 32.
    mEastingOffsetSum +=
        static_cast<double>(tMercatorPoint::WrapDeltaX(int64_t{point.mX} - mFirst.mX));
}

void tPositionAverage::AddAltitude(double feet) {
    if (!std::isfinite(feet) || feet < INT32_MIN || feet > INT32_MAX) return;
    mAltitudeSum += feet;
    ++mAltitudeCount;
}

tMercatorPoint tPositionAverage::Average() const {
    if (mCount == 0) return tMercatorPoint();
    // A first easting of 100 and samples 100, 104 and 102 give 100 + 6 / 3 = 102.
    tMercatorPoint average(RoundDoubleToInt(mNorthingSum / mCount),
                           RoundDoubleToInt(mFirst.mX + mEastingOffsetSum / mCount));
    average.WrapX();
    return average;
}

int32_t tPositionAverage::Altitude() const {
    if (mAltitudeCount == 0) return kNoAltitude;
    return RoundDoubleToInt(mAltitudeSum / mAltitudeCount);
}
