// The segment record of line geometry: a type in the high nibble of its first byte and a count
// of line pieces it covers in the low nibble (15: the count follows in a byte), then two or four
// varints by type. The renderers read what the values mean.
#pragma once

#include <cstdint>

#include "base/streams/Stream.h"

struct tSegmentRecord {
    uint8_t mType = 0;
    uint8_t mCount = 0;
    int32_t mValues[4] = {};

    // The number of varints that follow the type byte: 4 for types 1, 2, 3 and 8, 2 for
    // types 4 to 7, else 0.
    static int32_t ValueCount(uint8_t type);
    bool operator==(const tSegmentRecord& other) const = default;
};

void ReadSegmentRecord(tStream& stream, tSegmentRecord* out);
