#include "map/draw/FeatureSteps.h"

#include <algorithm>
#include <limits>

#include "base/NumericHelpers.h"
#include "map/draw/BlockTransform.h"
#include "map/view/MapView.h"

namespace {

constexpr int64_t kDeltaLimit = int64_t{1} << 30;
constexpr int64_t kCoefficientLimit = int64_t{1} << 31;
constexpr int64_t kPositionLimit = int64_t{1} << 62;

int64_t _Bound(int64_t v, int64_t limit) { return std::clamp(v, -limit, limit); }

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

void tFeatureSteps::Step(int32_t dx, int32_t dy, int64_t* sx, int64_t* sy) const {
    const int64_t x = _Bound(int64_t{dx} * (int64_t{1} << mShift), kDeltaLimit);
    const int64_t y = _Bound(int64_t{dy} * (int64_t{1} << mShift), kDeltaLimit);
    *sx = mB * x - mC * y;
    *sy = -(mD * y + mA * x);
}

void tFeatureSteps::StartPoint(int32_t y, int32_t x, int32_t factor, int32_t shift,
                               int32_t* outY, int32_t* outX) {
    const int32_t k = std::clamp(shift, 0, 31);
    const auto world = [&](int32_t v) {
        const int64_t scaled = _Bound(int64_t{v} * factor, kDeltaLimit << 1);
        return static_cast<int32_t>(std::clamp<int64_t>(
            _Bound(scaled * (int64_t{1} << std::min(k, 30)), kPositionLimit),
            std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    };
    *outY = world(y);
    *outX = world(x);
}

int64_t tFeatureSteps::Add(int64_t a, int64_t b) {
    return _Bound(_Bound(a, kPositionLimit) + _Bound(b, kPositionLimit), kPositionLimit);
}

int32_t tFeatureSteps::ToScreen(int64_t v, int32_t shift) {
    return static_cast<int32_t>(std::clamp<int64_t>(v >> std::clamp(shift, 0, 31),
                                                    std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
