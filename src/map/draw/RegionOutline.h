// The segments of a map region's outline: its points in order, where a point equal to the one
// before it is a break (that pair and the segment after it are not drawn).
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"

template <class tVisit>
void ForEachOutlineSegment(const tMercatorPoint* points, int32_t count, tVisit&& visit) {
    bool skipNext = false;
    for (int32_t i = 1; i < count; ++i) {
        if (points[i] == points[i - 1]) {
            skipNext = true;
            continue;
        }
        if (skipNext) {
            skipNext = false;
            continue;
        }
        visit(points[i - 1], points[i]);
    }
}
