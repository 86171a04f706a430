// The address number of a point along a line with segment records: the range of the run that
// holds the segment nearest the line's start index, interpolated by the distance along the run.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"
#include "map/style/SegmentRecord.h"

struct tLineDelta {
    int16_t mDx = 0;
    int16_t mDy = 0;
};

// start: the line's first point (world units over the resolution); deltas: the later points;
// records: the segment record of the first run, then one per later run in order. The text is
// the number followed by a blank, or empty.
tString LinePositionText(const tMercatorPoint& start, const tLineDelta* deltas, int32_t deltaCount,
                         const tSegmentRecord* records, int32_t recordCount, int32_t resolution,
                         int32_t startIndex, const tMercatorPoint& search);
