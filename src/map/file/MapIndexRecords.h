// The records of the search indexes in a map file's index area, with their readers (the stream
// helpers that the map library shares with the searches). Which index holds which record is
// the searches' concern; the layouts depend on the stream's version.
#pragma once

#include <cstdint>

#include "base/streams/Stream.h"
#include "base/text/String.h"
#include "kernel/memory/RefArray.h"

// A sub-record of a name-index record.
struct tIndexHeader {
    int16_t mWord = 0;
    int32_t mValue = 0;
    int32_t mFirst = 0;
    int32_t mSecond = 0;
};

// An index entry: u16, u32 and, from version 8, a string.
struct tIndexEntry {
    uint16_t mWord = 0;
    uint32_t mOffset = 0;
    tString mText;
};

// A u32 offset followed by two u16.
struct tOffsetAndPair16 {
    uint32_t mOffset = 0;
    uint16_t mFirst = 0;
    uint16_t mSecond = 0;
};

struct tNameIndexRecord {
    tString mText;
    tString mSecondText;  // empty from version 8
    uint8_t mByte = 0;    // 0 from version 8
    int16_t mCount = 0;
    tRefArray<tIndexHeader> mHeaders;
};

// From version 8: a varuint (low 16 bits), a varuint and an i32 v; when v is -1 two i32 follow
// as the last two fields, otherwise both are v. Before: three varuints (low 16 bits, value, one
// dropped) and the last two fields -1.
void ReadIndexHeader(tStream& stream, tIndexHeader* out);
void ReadIndexEntry(tStream& stream, tIndexEntry* out);
void ReadOffset32(tStream& stream, uint32_t* out);
void ReadOffsetAndPair16(tStream& stream, tOffsetAndPair16* out);
// The texts (one from version 8, two and a byte before), then a varcount of sub-records (kept
// as int16). False when the count cannot fit the bytes left or above the int16 range.
bool ReadNameIndexRecord(tStream& stream, tNameIndexRecord* out);
