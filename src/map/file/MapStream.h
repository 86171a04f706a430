// The encodings of QV7 map files that tStream does not read itself: 24- and 40-bit integers,
// the fixed-point forms, the value 16.8 pair, points, counted strings and counted lists. Every
// reader of map data (the library, the style readers, the renderers and the searches) uses
// these. Like the stream's own reads, a read that finds no bytes leaves its target unchanged.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/streams/Stream.h"
#include "base/text/String.h"
#include "kernel/memory/RefArray.h"

// The value 16.8 form: an integer part and a fraction in 256ths. An integer part of
// kNoValue means "no value".
struct tByteAndWord {
    static constexpr int16_t kNoValue = -10000;

    int16_t mInteger = kNoValue;
    uint8_t mFraction = 0;

    bool HasValue() const { return mInteger != kNoValue; }
    double Value() const { return mInteger + mFraction / 256.0; }
    bool operator==(const tByteAndWord& other) const = default;
};

// A string longer than this (or of length 0) reads as an empty text, and its characters are
// not read.
inline constexpr int32_t kMaxMapStringBytes = 19999;

void ReadUInt24(tStream& stream, uint32_t* out);
// u32 low part, then a byte high part: high × 2^32 + low.
void ReadUInt40(tStream& stream, double* out);
// i32 / 256.
void ReadFixed24_8(tStream& stream, float* out);
// i32 / 65536.
void ReadFixed16_16(tStream& stream, double* out);
// i16 / 256.
void ReadFixed8_8(tStream& stream, float* out);
// varuint / 256 (a varuint of -1 gives -1 / 256).
void ReadVar24_8(tStream& stream, float* out);
// The fraction byte, then the i16 integer part; the raw pair (0, 0 stays 0, 0).
void ReadByteAndWord(tStream& stream, tByteAndWord* out);
// i32 x, then i32 y, into {northing = y, easting = x}.
void ReadMapPoint(tStream& stream, tMercatorPoint* out);
// A varuint used as a count.
void ReadVarCount(tStream& stream, uint32_t* out);
// A compact u16 length, then that many 8-bit characters through the glyph-set markup rule. A
// length of 0 or above kMaxMapStringBytes gives an empty text and reads no characters.
void ReadCountedString(tStream& stream, tString* out);
// Passes over a counted string as ReadCountedString reads it, converting nothing.
void SkipCountedString(tStream& stream);
// A string's raw 8-bit characters, for name hashes and name comparisons: short names stay in
// the record, longer ones go to the heap.
struct tRawString {
    int32_t mLength = 0;
    uint8_t mLocal[64] = {};
    tRefArray<uint8_t> mHeap;

    const uint8_t* Bytes() const { return mHeap ? mHeap.Get() : mLocal; }
    bool Equals(const char* text) const;
};
// Reads the string form of ReadCountedString without converting it (the same empty cases).
// The text is empty when the heap cannot hold a long one.
void ReadRawString(tStream& stream, tRawString* out);

// Counted lists: a varcount, then that many elements. A count that the bytes left cannot hold
// (elementBytes is the least size of one element) is refused: the list reads as empty, the
// stream skips to the end of its data (past it, for streams that track overruns) and the
// function returns false.
bool ReadListCount(tStream& stream, int32_t elementBytes, uint32_t* count);
// A list of varuints, kept as int32 (a varuint of -1 stays -1).
bool ReadIntArray(tStream& stream, tRefArray<int32_t>* out);
// A list of varuints, each kept as its low 16 bits.
bool ReadInt16Array(tStream& stream, tRefArray<uint16_t>* out);
