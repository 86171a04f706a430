// The resource directories of a map file (feature definitions and fill patterns): per entry a
// name and one record {offset, size} per display variant. The reader keeps, per entry, the
// name's hash and the record of the chosen variant; offsets are relative to the position just
// after the directory.
#pragma once

#include <cstdint>

#include "base/streams/Stream.h"
#include "kernel/memory/RefArray.h"

struct tResourceEntry {
    uint32_t mNameHash = 0;
    bool mFillTests = false;  // the name is "FILL_TESTS"
    bool mHasRecord = false;  // the entry has a record for the chosen variant
    uint32_t mOffset = 0;
    uint32_t mSize = 0;
};

// Name hash of an 8-bit text: (Crc16 << 16) | ByteSum16.
uint32_t MapNameHash(const uint8_t* text, int32_t length);

enum class tNameHashForm {
    kPlain,
    // Definitions: bit 7 of the last byte cleared, and for a built-in map bit 7 of the first
    // byte set (so that built-in and card definitions never share).
    kDefinition,
    kBuiltInDefinition,
};

// Reads a directory at the stream's position; variant is the chosen display variant. False
// (and no entries) when a count does not fit the bytes left, an entry count is above
// maxEntries, or the heap cannot hold the entries.
bool ReadResourceDirectory(tStream& stream, int16_t variant, tNameHashForm form, int32_t maxEntries,
                           tRefArray<tResourceEntry>* out);
