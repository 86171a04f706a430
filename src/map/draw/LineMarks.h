// The label marks along drawn lines: how many marks a segment carries for the distance counter
// and the mark spacing, and the angle a mark's label takes along the segment.
#pragma once

#include <cstdint>

// Takes the marks due from the counter (pixels of line since the last mark): one when it is
// above the spacing, and one more for each two spacings beyond the next one.
int32_t CountLineMarks(int32_t* counter, int32_t spacing);
// The direction of a screen segment (y down) in degrees folded into -90..90, made level
// within 4 degrees of horizontal and upright beyond 85.
int32_t LineMarkAngle(int64_t dx, int64_t dy);
