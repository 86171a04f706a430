// The plain geometry of map features: the header words a renderer reads before the points, and
// the compact point deltas (nibble pairs, 0x88 escaping to two varints, or two int16 when wide).
#pragma once

#include <cstdint>

#include "base/streams/Stream.h"
#include "kernel/memory/RefArray.h"
#include "map/style/Geometry.h"

struct tPlainGeometry {
    uint16_t mFormat = 0;
    int32_t mValueCount = 0;
    tRefArray<int32_t> mValues;
    tGeometry mValueTable;  // the per-point values (format bit 0x200)
};

struct tPlainDelta {
    int32_t mFirst = 0;
    int32_t mSecond = 0;
};

// Reads what the format word asks for before the points: with bit 0x80 two varuints (dropped),
// else with 0x40 one; with 0x100 one value; with 0x200 the value table.
void ReadPlainGeometryHeader(tStream& stream, tPlainGeometry* geometry);
// One delta pair; false on a short read (out then 0, 0).
bool ReadPlainDelta(tStream& stream, tPlainDelta* out, bool wide);
