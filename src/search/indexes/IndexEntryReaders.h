// The readers of the entries of the street-name, city and highway indexes. A fetch form reads
// through an open tIndexCursor (its context argument, the shape FindPrefixInSortedList and
// StepEntryCharacter take); a read form opens its own cursor on a map of the map list inside a
// read section of its own. An entry outside its index, or a record that would be read past the
// end of the file, reads as an empty record (and a read form returns false). Cells CR and LF
// of street names are read as blanks.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "events/requests/SearchName.h"
#include "events/requests/StreetName.h"
#include "map/file/MapIndexRecords.h"

void FetchStreetNameText(void* cursor, int32_t entry, tString* out);
void FetchStreetNameEntry(void* cursor, int32_t entry, tStreetName* out);
// The whole record with its occurrence records (for the address search).
void FetchStreetNameRecord(void* cursor, int32_t entry, tNameIndexRecord* out);
void FetchCityText(void* cursor, int32_t entry, tString* out);
void FetchCityEntry(void* cursor, int32_t entry, tSearchName* out);
// A highway names street-name entry s - 1 of its map by its slot number s.
void FetchHighwayText(void* cursor, int32_t entry, tString* out);
void FetchHighwayEntry(void* cursor, int32_t entry, tStreetName* out);

bool ReadStreetNameText(int16_t map, int32_t entry, tString* out);
bool ReadStreetNameEntry(int16_t map, int32_t entry, tStreetName* out);
bool ReadCityText(int16_t map, int32_t entry, tString* out);
bool ReadCityEntry(int16_t map, int32_t entry, tSearchName* out);
bool ReadHighwayText(int16_t map, int32_t entry, tString* out);
bool ReadHighwayEntry(int16_t map, int32_t entry, tStreetName* out);
