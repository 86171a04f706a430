// The squared distance from a pick point to a drawn line segment of some width, in screen
// pixels, with the quadrant of the point about the segment (bit 0: nearer the left or upper
// end side; bit 1: below or right of it) that the line pick reports.
#pragma once

#include <cstdint>

#include "map/view/ClipSegment.h"

// dx, dy: B - A. A zero-length segment is measured as a point.
int32_t SegmentDistance(int32_t dx, int32_t dy, const tPoint32& a, const tPoint32& b,
                        const tPoint32& p, int32_t width, int32_t* quadrant);

// A value SegmentDistance never goes below for the same segment, point and width: the squared
// gap between the point and the segment's box, less half the width on each axis. Cheap enough to
// pass over segments far from the point before measuring them.
int32_t SegmentDistanceBound(const tPoint32& a, const tPoint32& b, const tPoint32& p,
                             int32_t width);
