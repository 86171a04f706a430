// The screen steps of a feature's coordinate deltas: each delta, shifted up to the feature's
// resolution, times the block transform's coefficients (or, for fixed-size geometry, the
// style's size factor, turned with the view or not), in the transform's fixed point. File
// values are bounded before the products, so hostile deltas, shifts and factors cannot
// overflow; positions saturate.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

struct tBlockTransform;
struct tMapView;

class tFeatureSteps {
public:
    // sizeMode 0 (or !fixedSize) uses the transform; 1 the size factor z (16.16) unturned;
    // any other mode z turned with the view.
    tFeatureSteps(const tBlockTransform& transform, const tMapView& view, bool fixedSize,
                  uint8_t sizeMode, int32_t z, int32_t deltaShift);

    bool FixedSize() const { return mFixed; }
    void Step(int32_t dx, int32_t dy, int64_t* sx, int64_t* sy) const {
        const int64_t x = Bound(int64_t{dx} * (int64_t{1} << mShift), kDeltaLimit);
        const int64_t y = Bound(int64_t{dy} * (int64_t{1} << mShift), kDeltaLimit);
        *sx = mB * x - mC * y;
        *sy = -(mD * y + mA * x);
    }
    // A feature's start point (its record's point, the resolution factor and shift) as a world
    // point.
    static void StartPoint(int32_t y, int32_t x, int32_t factor, int32_t shift, int32_t* outY,
                           int32_t* outX);
    // a + b, kept within ±2^62 (positions and steps lie within it already).
    static int64_t Add(int64_t a, int64_t b) {
        int64_t sum = 0;
        if (__builtin_add_overflow(a, b, &sum)) return a < 0 ? -kPositionLimit : kPositionLimit;
        return Bound(sum, kPositionLimit);
    }
    // A fixed-point position as a screen coordinate.
    static int32_t ToScreen(int64_t v, int32_t shift) {
        return static_cast<int32_t>(std::clamp<int64_t>(v >> std::clamp(shift, 0, 31),
                                                        std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    }

    static constexpr int64_t kDeltaLimit = int64_t{1} << 30;
    static constexpr int64_t kCoefficientLimit = int64_t{1} << 31;
    static constexpr int64_t kPositionLimit = int64_t{1} << 62;
    static int64_t Bound(int64_t v, int64_t limit) { return std::clamp(v, -limit, limit); }

private:
    int64_t mA = 0;
    int64_t mB = 0;
    int64_t mC = 0;
    int64_t mD = 0;
    int32_t mShift = 0;
    bool mFixed = false;
};
