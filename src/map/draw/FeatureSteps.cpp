/*
 * Prepares the coefficients that turn coordinate deltas into screen steps, and the largest step a
 * compact delta can make. The constructor copies the block transform, then for fixed-size geometry
 * replaces all four coefficients with the size factor. Step multiplies by them, and WalkFits takes
 * the limit to decide whether a walk may use plain arithmetic.
 */
#include "map/draw/FeatureSteps.h"

#include <algorithm>
#include <cstdlib>

#include "base/numeric/NumericHelpers.h"
#include "map/draw/BlockTransform.h"
#include "map/view/MapView.h"

namespace {

constexpr int64_t kDeltaLimit = tFeatureSteps::kDeltaLimit;
constexpr int64_t kCoefficientLimit = tFeatureSteps::kCoefficientLimit;
constexpr int64_t kPositionLimit = tFeatureSteps::kPositionLimit;

int64_t _Bound(int64_t v, int64_t limit) { return tFeatureSteps::Bound(v, limit); }

// Brings a 16.16 factor to k fraction bits: with k = 8, 1.0 goes from 65536 to 256.
int64_t _Scaled(double z, int32_t k) {
    const int64_t v = RoundDoubleToInt(z);
    return _Bound(v >> (16 - k), kCoefficientLimit);
}

}  // namespace

tFeatureSteps::tFeatureSteps(const tBlockTransform& t, const tMapView& view, bool fixedSize,
                             uint8_t sizeMode, int32_t z, int32_t deltaShift)
    : mA(t.mA), mB(t.mB), mC(t.mC), mD(t.mD), mShift(std::clamp(deltaShift, 0, 31)) {
    if (!fixedSize || sizeMode == 0) return;
    mFixed = true;
    const int32_t k = std::clamp<int32_t>(t.mShift, 0, 16);
    if (sizeMode == 1) {
        mB = mD = _Bound(int64_t{z} >> (16 - k), kCoefficientLimit);
        mA = mC = 0;
    } else {
        mB = mD = _Scaled(static_cast<double>(z) * view.mRotationCos, k);
        mA = mC = _Scaled(static_cast<double>(z) * view.mRotationSin, k);
    }
}

int64_t tFeatureSteps::CompactStepLimit() const {
    constexpr int32_t kInt16Bits = 15;  // |an int16 delta| <= 2^15
    // A shift of 15 gives 2^30, exactly kDeltaLimit; 16 would exceed it, and -1 makes WalkFits
    // refuse.
    if (mShift > kInt16Bits) return -1;
    const int64_t delta = int64_t{1} << (kInt16Bits + mShift);  // at most kDeltaLimit
    // The coefficients lie within 2^31, so this stays within 2^62.
    return std::max(std::llabs(mB) + std::llabs(mC), std::llabs(mA) + std::llabs(mD)) * delta;
}
