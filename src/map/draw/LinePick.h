// The distance the line pick measures from a search point to a segment A-B (world units):
// across the segment where the point lies within its span along the segment's main axis, else
// the largest of the coordinate differences to its ends. A zero-length segment is a point.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"

int64_t LinePickDistance(const tMercatorPoint& s, const tMercatorPoint& a, const tMercatorPoint& b);
