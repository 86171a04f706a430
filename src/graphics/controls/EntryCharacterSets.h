// The static tables of the character entries: the character set of each segment kind in each
// interface language, the segment lists of the 18 coordinate formats (three parts each) with
// their part captions, and the segment lists of the three time formats.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "graphics/controls/EntrySegment.h"

inline constexpr int32_t kEntryLanguages = 11;
inline constexpr int32_t kEntryKinds = 16;
inline constexpr int32_t kCoordinateFormats = 18;
inline constexpr int32_t kCoordinateParts = 3;
inline constexpr int32_t kTimeFormats = 3;

struct tEntryFormat {
    tEntrySegment segments[kMaxEntrySegments];
    int16_t count;
};

// The set of a kind in a language; an empty text for a kind or language out of range.
const tString& EntryCharacterSet(int32_t language, int32_t kind);
// Segment lists; an empty list for an index out of range.
const tEntryFormat& CoordinateFormatSegments(int32_t format, int32_t part);
const tEntryFormat& TimeFormatSegments(int32_t format);
// The caption of a coordinate part in a language; empty for the parts without segments.
tString CoordinatePartCaption(int32_t format, int32_t part, int32_t language);

// The eight direction letters of a language as the entry sets hold them, in the order north,
// south, east, west, up, down, left, right (language 0's outside 0..10), so that the coordinate
// formats show positions with the letters the entries type back.
inline constexpr int32_t kDirectionLetterCount = 8;
void EntryDirectionLetters(int32_t language, uint16_t letters[kDirectionLetterCount]);
