#include "graphics/raster/RasterTarget.h"

#include <algorithm>

bool tRasterTarget::Meets(int64_t u0, int64_t v0, int64_t u1, int64_t v1) const {
    if (u1 < u0) std::swap(u0, u1);
    if (v1 < v0) std::swap(v0, v1);
    return !Empty() && u1 >= mULow && u0 <= mUHigh && v1 >= mVLow && v0 <= mVHigh;
}

void tRasterTarget::RunV(int64_t u, int64_t v0, int64_t v1, tGreyLevel grey) const {
    if (u < mULow || u > mUHigh) return;
    if (v1 < v0) std::swap(v0, v1);
    const int64_t from = std::max<int64_t>(v0, mVLow);
    const int64_t to = std::min<int64_t>(v1, mVHigh);
    for (int64_t v = from; v <= to; ++v)
        _Put(static_cast<int32_t>(u), static_cast<int32_t>(v), grey);
}

void tRasterTarget::Block(int64_t u0, int64_t v0, int64_t u1, int64_t v1, tGreyLevel grey) const {
    if (!Meets(u0, v0, u1, v1)) return;
    if (u1 < u0) std::swap(u0, u1);
    if (v1 < v0) std::swap(v0, v1);
    const int32_t uFrom = static_cast<int32_t>(std::max<int64_t>(u0, mULow));
    const int32_t uTo = static_cast<int32_t>(std::min<int64_t>(u1, mUHigh));
    const int32_t vFrom = static_cast<int32_t>(std::max<int64_t>(v0, mVLow));
    const int32_t vTo = static_cast<int32_t>(std::min<int64_t>(v1, mVHigh));
    // Whole bytes in the middle of each row, single nibbles at its ends.
    const uint8_t both = static_cast<uint8_t>((grey & 0xF) * 0x11);
    for (int32_t v = vFrom; v <= vTo; ++v) {
        int32_t u = uFrom;
        if (u & 1) _Put(u++, v, grey);
        const int32_t pairs = (uTo + 1 - u) / 2;
        if (pairs > 0) std::fill_n(mPixels + v * mBytesPerRow + (u >> 1), pairs, both);
        u += 2 * pairs;
        if (u <= uTo) _Put(u, v, grey);
    }
}
