// The block transform of a draw job: map-block coordinates (view offsets) to screen pixels in
// k-bit fixed point, set per block resolution and extent. Within the overflow limits each
// product is divided by the resolution exactly; beyond them the offset is divided first, so a
// far point loses the remainder of that division.
#pragma once

#include <cstdint>

struct tBlockTransform {
    int32_t mResolution = 0;  // cached r
    int32_t mExtent = 0;      // cached w
    int32_t mC0 = 0;
    int32_t mC1 = 0;
    int32_t mA = 0;
    int32_t mB = 0;
    int32_t mC = 0;
    int32_t mD = 0;
    uint8_t mShift = 4;  // k, 4 to 16
    int32_t mOne = 16;   // 2^k
    int32_t mLimitN = 0;
    int32_t mLimitE = 0;
};
