// Writes a layer's object list for the chart writer: object records of every type the object
// walk knows, attribute values of every type letter, segment tables and coordinate streams.
//
// Placements the format leaves open, decided here and followed by the readers:
// - An object list is a run of records ending with a code-0 record with the key flag (the walk
//   passes over records without it); the layer record's list start is the first record's head
//   and its list end the position after the code-0 record.
// - The segment streams of a list's objects follow the list.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "support/charts/ChartFileWriter.h"

// The fields of one object record in the order it stores them; a builder keeps the record's
// length width so that counts and attribute lengths take it.
class tObjectRecordBuilder {
public:
    explicit tObjectRecordBuilder(int32_t width = 2) : mWidth(width) {}

    tObjectRecordBuilder& U8(uint32_t v);
    tObjectRecordBuilder& U16(uint32_t v);
    tObjectRecordBuilder& U32(uint32_t v);
    // A count in the record's width.
    tObjectRecordBuilder& Count(uint32_t n);
    // An attribute block: its length in the record's width, then the bytes.
    tObjectRecordBuilder& Attributes(const std::vector<uint8_t>& bytes);
    // A segment count and the references.
    tObjectRecordBuilder& Segments(const std::vector<uint32_t>& references);
    tObjectRecordBuilder& Box(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1);

    int32_t Width() const { return mWidth; }
    const std::vector<uint8_t>& Data() const { return mData.mBytes; }

private:
    int32_t mWidth;
    tChartBytes mData;
};

// Appends an object record of the type (0 to 63) with the builder's length width; tagBits
// go into the tag's bits 8 to 14 (bit 14 travels with the object, bits 8 and 9 select a
// group's long box). Returns the head's position.
size_t AppendObjectRecord(tChartBytes& out, int32_t type, const tObjectRecordBuilder& record,
                          uint16_t tagBits = 0);

// The code-0 record (key flag set) that ends an object list.
void AppendObjectListEnd(tChartBytes& out);

// Attribute values as a cell stores them, by type letter.
std::vector<uint8_t> AttributeScalar(char type, uint32_t value);  // B E G H I J K M N O P T
std::vector<uint8_t> AttributeCounted(const std::vector<uint8_t>& bytes);  // A L S
// A display-level list (D): entries of {flags, placement, x, y}, or a lone 255 byte (repeat).
struct tLevelEntrySpec {
    bool repeat = false;
    uint8_t flags = 0;
    uint16_t placement = 0;
    int8_t x = 0;
    int8_t y = 0;
};
std::vector<uint8_t> AttributeLevels(const std::vector<tLevelEntrySpec>& entries);
// The values of several attributes one after another.
std::vector<uint8_t> Concat(const std::vector<std::vector<uint8_t>>& parts);

// A coordinate stream: the absolute start point, the bytes, the 0 that ends it.
std::vector<uint8_t> CoordStream(uint16_t x, uint16_t y, const std::vector<uint8_t>& bytes);
// The shortest bytes for each delta: a nibble pair within -7 to 7 (not both 0), else 0x89 with
// two signed bytes.
std::vector<uint8_t> CoordDeltas(const std::vector<std::pair<int32_t, int32_t>>& deltas);
// A segment reference: the stream's position, masked and new-part bits.
uint32_t SegmentReference(uint32_t position, bool newPart, bool masked = false);

// Presence words with the given slots set.
void PresenceMask(const std::vector<int32_t>& slots, uint32_t mask[2]);
