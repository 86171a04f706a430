// The direction prefixes and suffixes of street names (by the nibbles of a text record's byte)
// and the reader of a line's name through the map's text-record table.
#pragma once

#include <cstdint>

#include "base/text/Languages.h"
#include "base/text/String.h"

class tFileStream;
class tQV7Library;

inline constexpr int32_t kStreetPrefixCount = 13;
inline constexpr int32_t kStreetSuffixCount = 9;
extern const tTextArray kStreetPrefixes[kStreetPrefixCount];
extern const tTextArray kStreetSuffixes[kStreetSuffixCount];

// prefix[high nibble] + first, then " " + second when it is not empty, then suffix[low
// nibble]; a nibble beyond the table adds nothing.
tString ComposeStreetName(const tString& first, const tString& second, uint8_t parts,
                          int32_t language);

// Text record `number` of the library's text-record table; false (out empty) when the record
// lies outside the table or the file.
bool ReadTextRecordName(const tQV7Library& library, tFileStream& stream, int32_t number,
                        int32_t language, tString* out);
