// The squared distance from a pick point to a drawn line segment of some width, in screen
// pixels, with the quadrant of the point about the segment (bit 0: nearer the left or upper
// end side; bit 1: below or right of it) that the line pick reports.
#pragma once

#include <algorithm>
#include <cstdint>

#include "map/view/ClipSegment.h"

// dx, dy: B - A. A zero-length segment is measured as a point.
int32_t SegmentDistance(int32_t dx, int32_t dy, const tPoint32& a, const tPoint32& b,
                        const tPoint32& p, int32_t width, int32_t* quadrant);

// A value SegmentDistance never goes below for the same segment, point and width: the squared
// gap between the point and the segment's box, less half the width on each axis. Cheap enough to
// pass over segments far from the point before measuring them.
inline int32_t SegmentDistanceBound(const tPoint32& a, const tPoint32& b, const tPoint32& p,
                                    int32_t width) {
    const int64_t h = width >> 1;
    // Branch-free: most segments are far from the point, in no order a branch could learn.
    auto gap = [h](int64_t v, int64_t e0, int64_t e1) {
        const int64_t low = std::min(e0, e1);
        const int64_t high = std::max(e0, e1);
        // Past 2^16 the square exceeds the int32 result anyway; the cap keeps it from
        // overflowing.
        return std::clamp<int64_t>(std::max(low - v, v - high) - h, 0, int64_t{1} << 16);
    };
    const int64_t gx = gap(p.mX, a.mX, b.mX);
    const int64_t gy = gap(p.mY, a.mY, b.mY);
    return static_cast<int32_t>(std::min<int64_t>(gx * gx + gy * gy, INT32_MAX));
}
