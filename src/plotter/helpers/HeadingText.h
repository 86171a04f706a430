// The texts of headings and right-aligned numbers shared by the navigation page, the data
// fields and the map page's cursor read-out.
#pragma once

#include <cstdint>

#include "base/text/String.h"

// The angle (radians) in whole degrees, 0 to 359, then the degree sign and the suffix. In
// interface variant 2 the degrees are three digits with leading zeros and north is "360".
tString FormatAngle(double angle, int32_t variant, const tString& suffix);

// The decimal text of value right-aligned in width cells, fill on the left.
tString FormatIntWidth(int16_t value, int32_t width, char fill);
