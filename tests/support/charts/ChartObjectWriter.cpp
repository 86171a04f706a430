/*
 * Builds the bytes of object lists piece by piece. A tObjectRecordBuilder gathers one record's
 * fields in call order, and AppendObjectRecord then puts a tag and a length in front of them in
 * the chart being built; AppendObjectListEnd closes the run. The builder's width governs both the
 * counts inside the record and its length field, so it is fixed at construction. The remaining
 * functions return loose bytes or words that callers pass into a builder or place in the chart
 * themselves.
 */
#include "support/charts/ChartObjectWriter.h"

tObjectRecordBuilder& tObjectRecordBuilder::U8(uint32_t v) {
    mData.U8(v);
    return *this;
}

tObjectRecordBuilder& tObjectRecordBuilder::U16(uint32_t v) {
    mData.U16(v);
    return *this;
}

tObjectRecordBuilder& tObjectRecordBuilder::U32(uint32_t v) {
    mData.U32(v);
    return *this;
}

// Any width other than 1 or 2 writes four bytes, as the length field in AppendObjectRecord does. A
// count must fit the width, because the high bits are dropped: 300 at width 1 is stored as 44.
tObjectRecordBuilder& tObjectRecordBuilder::Count(uint32_t n) {
    if (mWidth == 1) return U8(n);
    if (mWidth == 2) return U16(n);
    return U32(n);
}

tObjectRecordBuilder& tObjectRecordBuilder::Attributes(const std::vector<uint8_t>& bytes) {
    Count(static_cast<uint32_t>(bytes.size()));
    mData.Bytes(bytes);
    return *this;
}

tObjectRecordBuilder& tObjectRecordBuilder::Segments(const std::vector<uint32_t>& references) {
    Count(static_cast<uint32_t>(references.size()));
    for (uint32_t r : references) U32(r);
    return *this;
}

tObjectRecordBuilder& tObjectRecordBuilder::Box(uint16_t x0, uint16_t y0, uint16_t x1,
                                                uint16_t y1) {
    return U16(x0).U16(y0).U16(x1).U16(y1);
}

size_t AppendObjectRecord(tChartBytes& out, int32_t type, const tObjectRecordBuilder& record,
                          uint16_t tagBits) {
    const size_t head = out.Size();
    const int32_t width = record.Width();
    // The mask leaves the low byte and bit 15 of the tag to ChartTag alone, whatever the caller
    // passes.
    out.U16(ChartTag(type, width, true) | (tagBits & 0x7F00u));
    // The length covers the data without the head, so a width-1 record holds at most 255 bytes and
    // a width-2 record at most 65535.
    const auto size = static_cast<uint32_t>(record.Data().size());
    if (width == 1) {
        out.U8(size);
    } else if (width == 2) {
        out.U16(size);
    } else {
        out.U32(size);
    }
    out.Bytes(record.Data());
    return head;
}

void AppendObjectListEnd(tChartBytes& out) {
    out.U16(ChartTag(0, 1, true));
    out.U8(0);
}

std::vector<uint8_t> AttributeScalar(char type, uint32_t value) {
    tChartBytes b;
    switch (type) {
        case 'E':
            b.U8(value);
            break;
        case 'I':
        case 'K':
        case 'M':
        case 'P':
            b.U32(value);
            break;
        // Every letter not listed above takes two bytes, so a new one-byte or four-byte letter
        // needs its own case.
        default:
            b.U16(value);
            break;
    }
    return b.mBytes;
}

std::vector<uint8_t> AttributeCounted(const std::vector<uint8_t>& bytes) {
    tChartBytes b;
    // The one-byte length limits the value to 255 bytes.
    b.U8(static_cast<uint32_t>(bytes.size()));
    b.Bytes(bytes);
    return b.mBytes;
}

std::vector<uint8_t> AttributeLevels(const std::vector<tLevelEntrySpec>& entries) {
    tChartBytes b;
    for (const tLevelEntrySpec& e : entries) {
        // A repeat entry is this single byte and its other fields are ignored. An ordinary entry
        // takes five bytes, and flags of 255 would make it begin like a repeat.
        if (e.repeat) {
            b.U8(255);
            continue;
        }
        b.U8(e.flags);
        b.U16(e.placement);
        b.U8(static_cast<uint8_t>(e.x));
        b.U8(static_cast<uint8_t>(e.y));
    }
    return b.mBytes;
}

std::vector<uint8_t> Concat(const std::vector<std::vector<uint8_t>>& parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::vector<uint8_t> CoordStream(uint16_t x, uint16_t y, const std::vector<uint8_t>& bytes) {
    tChartBytes b;
    b.U16(x);
    b.U16(y);
    b.Bytes(bytes);
    b.U8(0);
    return b.mBytes;
}

std::vector<uint8_t> CoordDeltas(const std::vector<std::pair<int32_t, int32_t>>& deltas) {
    std::vector<uint8_t> bytes;
    const auto nibble = [](int32_t v) { return static_cast<uint8_t>(v & 15); };
    for (const auto& [dx, dy] : deltas) {
        // A pair of zeros would give the byte 0, which ends the stream in CoordStream, so it takes
        // the long form. Leaving out -8 keeps the nibble 8 unused, so no pair can look like the
        // 0x89 marker. For example, (3, -2) becomes 0x3E.
        const bool small = dx >= -7 && dx <= 7 && dy >= -7 && dy <= 7 && (dx != 0 || dy != 0);
        if (small) {
            bytes.push_back(static_cast<uint8_t>(nibble(dx) << 4 | nibble(dy)));
        } else {
            // The long form holds -128 to 127 for each delta: (10, -3) becomes 0x89 0x0A 0xFD.
            bytes.push_back(0x89);
            bytes.push_back(static_cast<uint8_t>(static_cast<int8_t>(dx)));
            bytes.push_back(static_cast<uint8_t>(static_cast<int8_t>(dy)));
        }
    }
    return bytes;
}

uint32_t SegmentReference(uint32_t position, bool newPart, bool masked) {
    // Only the low 30 bits of the position are kept, as the two flags use the rest: position 0x100
    // with newPart gives 0x80000100.
    return (position & 0x3FFFFFFFu) | (masked ? 1u << 30 : 0) | (newPart ? 1u << 31 : 0);
}

// Slots count down from the high bit of a range. Slot 0 is bit 31 of the first word; in the second
// word slot 32 is bit 15, slot 47 is bit 0, and slot 48 starts again at bit 31.
void PresenceMask(const std::vector<int32_t>& slots, uint32_t mask[2]) {
    mask[0] = mask[1] = 0;
    for (int32_t s : slots) {
        if (s < 0 || s >= 80) continue;  // an attribute without a slot has no presence bit
        if (s < 32) {
            mask[0] |= 1u << (31 - s);
        } else if (s < 48) {
            mask[1] |= 1u << (47 - s);
        } else {
            mask[1] |= 1u << (79 - s);
        }
    }
}
