// The screen steps of a feature's coordinate deltas: each delta, shifted up to the feature's
// resolution, times the block transform's coefficients (or, for fixed-size geometry, the
// style's size factor, turned with the view or not), in the transform's fixed point. File
// values are bounded before the products, so hostile deltas, shifts and factors cannot
// overflow; positions saturate.
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/numeric/NumericHelpers.h"

struct tBlockTransform;
struct tMapView;

class tFeatureSteps {
public:
    tFeatureSteps() = default;
    // sizeMode 0 (or !fixedSize) uses the transform; 1 the size factor z (16.16) unturned;
    // any other mode z turned with the view.
    tFeatureSteps(const tBlockTransform& transform, const tMapView& view, bool fixedSize,
                  uint8_t sizeMode, int32_t z, int32_t deltaShift);

    bool FixedSize() const { return mFixed; }
    // kBounded false only where the caller knows each shifted delta lies within kDeltaLimit
    // (int16 deltas with a CompactStepLimit of 0 or more).
    template <bool kBounded = true>
    void Step(int32_t dx, int32_t dy, int64_t* sx, int64_t* sy) const {
        int64_t x = int64_t{dx} * (int64_t{1} << mShift);
        int64_t y = int64_t{dy} * (int64_t{1} << mShift);
        if constexpr (kBounded) {
            x = Bound(x, kDeltaLimit);
            y = Bound(y, kDeltaLimit);
        }
        *sx = mB * x - mC * y;
        *sy = -(mD * y + mA * x);
    }
    // The largest |step| (either coordinate) an int16 delta pair makes, or -1 when such a
    // delta may need the bound Step applies. Taken once per feature entry for WalkFits.
    int64_t CompactStepLimit() const;
    // Whether a walk of `deltas` steps of at most `step` from the pen (x, y) stays strictly
    // within ±limit, limit being 2^(31 + screen shift) at most: then no sum of its steps
    // saturates and every position's screen coordinate fits 32 bits, so the walk may use plain
    // arithmetic. Checked once per feature record instead of at every point.
    static bool WalkFits(int64_t x, int64_t y, int64_t deltas, int64_t step, int64_t limit) {
        int64_t reach = 0;
        if (step < 0 || deltas < 0 || __builtin_mul_overflow(deltas, step, &reach)) return false;
        const int64_t start = std::max(x < 0 ? -x : x, y < 0 ? -y : y);
        return start < limit && reach < limit - start;
    }
    // A feature's start point (its record's point, the resolution factor and shift) as a world
    // point.
    static void StartPoint(int32_t y, int32_t x, int32_t factor, int32_t shift, int32_t* outY,
                           int32_t* outX) {
        const int32_t k = std::clamp(shift, 0, 31);
        const auto world = [&](int32_t v) {
            const int64_t scaled = Bound(int64_t{v} * factor, kDeltaLimit << 1);
            return SaturateToInt32(Bound(scaled * (int64_t{1} << std::min(k, 30)), kPositionLimit));
        };
        *outY = world(y);
        *outX = world(x);
    }
    // a + b, kept within ±2^62 (positions and steps lie within it already).
    static int64_t Add(int64_t a, int64_t b) {
        int64_t sum = 0;
        if (__builtin_add_overflow(a, b, &sum)) return a < 0 ? -kPositionLimit : kPositionLimit;
        return Bound(sum, kPositionLimit);
    }
    // A fixed-point position as a screen coordinate.
    static int32_t ToScreen(int64_t v, int32_t shift) {
        return SaturateToInt32(v >> std::clamp(shift, 0, 31));
    }
    // Add and ToScreen, or plain sums and shifts (kTame) for a walk that WalkFits; the shift
    // then lies in 0..31.
    template <bool kTame>
    static int64_t PenAdd(int64_t a, int64_t b) {
        if constexpr (kTame) return a + b;
        return Add(a, b);
    }
    template <bool kTame>
    static int32_t PenScreen(int64_t v, int32_t shift) {
        if constexpr (kTame) return static_cast<int32_t>(v >> shift);
        return ToScreen(v, shift);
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
