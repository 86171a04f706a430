// The squared distance from a pick point to a drawn line segment of some width, in screen
// pixels, with the quadrant of the point about the segment (bit 0: nearer the left or upper
// end side; bit 1: below or right of it) that the line pick reports.
#pragma once

#include <cstdint>

#include "map/view/ClipSegment.h"

// dx, dy: B - A. A zero-length segment is measured as a point.
int32_t SegmentDistance(int32_t dx, int32_t dy, const tPoint32& a, const tPoint32& b,
                        const tPoint32& p, int32_t width, int32_t* quadrant);
