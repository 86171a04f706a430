/*
 * Computes the fixed-point rotation, scale and shift that take map offsets to the screen for one
 * block resolution and extent, then applies them to points. SetBlockTransform must succeed first,
 * since it fills the mTransform that TransformOffset reads along with the rotation centre in
 * mView. The coefficients already contain the resolution r as a factor, so each product is divided
 * by r again when a point is transformed.
 */
#include "map/draw/BlockTransform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "base/numeric/NumericHelpers.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/file/MapIndexEntry.h"

namespace {

// Casting an out-of-range double to int32_t is undefined, so the value is clamped first and NaN
// becomes 0. The callers add 0.5 beforehand, so 2.6 ends as 3.
int32_t _Trunc(double value) {
    if (!(value == value)) return 0;
    value = std::clamp(value, -2147483648.0, 2147483647.0);
    return static_cast<int32_t>(value);
}

// Largest offset whose product with either coefficient stays within 31 bits; two zero coefficients
// set no bound.
int32_t _Limit(int32_t p, int32_t q) {
    const int64_t m = std::max(std::llabs(p), std::llabs(q));
    return m ? static_cast<int32_t>(0x7FFFFFFF / m) : 0x7FFFFFFF;
}

// Rounds towards minus infinity where C++ division truncates: -7 / 4 gives -2 here, not -1.
int64_t _FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

bool tMapDrawJob::SetBlockTransform(int32_t extent, uint16_t resolution) {
    // Both are divisors: a map entry with either unusable is skipped by the callers.
    if (resolution == 0 || extent <= 0) return false;
    tBlockTransform& t = mTransform;
    // Only resolution and extent are compared, so the stored coefficients belong to the view they
    // were computed from.
    if (t.mResolution == resolution && t.mExtent == extent) return true;
    ForgetEntrySetups();
    t.mResolution = resolution;
    t.mExtent = extent;
    const int32_t r = resolution;
    const double q = static_cast<double>(0x7FFFFFFF / r);
    const double scaleY = mView.mScaleY;
    const double ratio = scaleY > 0.0 ? q / scaleY / extent : 65536.0;
    const int64_t top = ratio >= 65536.0 ? 65536 : static_cast<int64_t>(ratio);
    int32_t k = 4;
    if (top >= 65536) {
        k = 16;
    } else {
        // Takes the most fraction bits for which extent * scaleY * r * 2^k still fits 31 bits.
        // With r 16, extent 100000 and scale 1, top is 1342 and k becomes 10. A top below 16 still
        // leaves k at 4.
        for (int32_t i = 15; i >= 4; --i) {
            if ((int64_t{1} << i) <= top) {
                k = i;
                break;
            }
        }
    }
    t.mShift = static_cast<uint8_t>(k);
    t.mOne = 1 << k;
    const double f = t.mOne;
    const double scaleX = mView.mScaleX;
    t.mC0 = _Trunc(mView.mRotationCentre.mX * scaleX * f + 0.5);
    t.mC1 = _Trunc((static_cast<double>(mView.mExtent.mY) - mView.mRotationCentre.mY) * scaleY * f +
                   0.5);
    const double a = f * r * scaleX;
    const double b = f * r * scaleY;
    t.mB = _Trunc(a * mView.mRotationCos + 0.5);
    t.mC = _Trunc(a * mView.mRotationSin + 0.5);
    t.mA = _Trunc(b * mView.mRotationSin + 0.5);
    t.mD = _Trunc(b * mView.mRotationCos + 0.5);
    t.mLimitN = _Limit(t.mC, t.mD);
    t.mLimitE = _Limit(t.mA, t.mB);
    return true;
}

bool tMapDrawJob::SetBlockTransformForEntry(const tMapIndexEntry& entry) {
    const int64_t extent = int64_t{entry.mSecondCorner.mY} - entry.mFirstCorner.mY;
    // The difference is taken in 64 bits so that corners far apart cannot wrap before this range
    // check.
    if (extent <= 0 || extent > 0x7FFFFFFF) return false;
    return SetBlockTransform(static_cast<int32_t>(extent), entry.mResolution);
}

void tMapDrawJob::TransformOffset(int32_t northing, int32_t easting, tPoint32* out) const {
    const tBlockTransform& t = mTransform;
    const int64_t r = t.mResolution ? t.mResolution : 1;
    const int64_t n = int64_t{northing} - mView.mRotationCentre.mY;
    const int64_t e = int64_t{easting} - mView.mRotationCentre.mX;
    int64_t x;
    int64_t y;
    if (std::llabs(e) < t.mLimitE && std::llabs(n) < t.mLimitN) {
        if ((r & (r - 1)) == 0) {
            // A power of two, as resolutions mostly are: the same truncating quotients by shifts.
            const int32_t s = std::countr_zero(static_cast<uint64_t>(r));
            // A bare shift would round negatives down; adding r - 1 to them first matches
            // division. For v = -7 and r = 4, (-7 + 3) >> 2 is -1.
            const auto quotient = [&](int64_t v) { return (v + ((v >> 63) & (r - 1))) >> s; };
            x = t.mC0 + quotient(t.mB * e) - quotient(t.mC * n);
            y = t.mC1 - quotient(t.mD * n) - quotient(t.mA * e);
        } else {
            x = t.mC0 + t.mB * e / r - t.mC * n / r;
            y = t.mC1 - t.mD * n / r - t.mA * e / r;
        }
    } else {
        // Split products: the offset is divided by r first, so they stay in range.
        const int64_t e1 = _FloorDiv(e, r);
        const int64_t n1 = _FloorDiv(n, r);
        x = t.mC0 + t.mB * e1 - t.mC * n1;
        y = t.mC1 - t.mD * n1 - t.mA * e1;
    }
    // The result keeps its k fraction bits; DrawAreaFill adds the scaled deltas to it before
    // shifting down to pixels.
    out->mX = SaturateToInt32(x);
    out->mY = SaturateToInt32(y);
}
