// The street-name, city and highway indexes of all open map files, read as one sorted list per
// kind: counts, first entries, merged positions, letter steps and lookups. Each operation runs
// in the caller's task inside a map-list read section and reads the map files afresh; entries
// are named by tIndexRef {map index, entry}. Results: 0 success; 1 when there is nothing to
// return (the first entry and the lookups, with {0, 0}), or when a given entry names no entry
// of the current map set (position and step).
#pragma once

#include <cstdint>

#include "events/requests/SearchName.h"
#include "events/requests/StreetName.h"
#include "search/records/IndexRows.h"

enum : int32_t { kIndexOk = 0, kIndexNothing = 1 };

int32_t CountStreetNames(int32_t* count);
int32_t FirstStreetName(tIndexRef* first);
int32_t GetStreetNamePosition(int16_t map, int32_t entry, int32_t* position);
// direction: non-zero next, 0 previous. The output stays as it was when no map offers a step.
int32_t StepStreetName(uint8_t direction, int16_t map, int32_t entry, int16_t characterPosition,
                       tIndexRef* out);
int32_t LookupStreetName(const tStreetName& key, tIndexRef* out);

int32_t CountCities(int32_t* count);
int32_t FirstCity(tIndexRef* first);
int32_t GetCityPosition(int16_t map, int32_t entry, int32_t* position);
int32_t StepCity(uint8_t direction, int16_t map, int32_t entry, int16_t characterPosition,
                 tIndexRef* out);
// Matches on the city text: the first map whose neighbour of the key holds the key's city,
// else the entry whose city follows the key's most closely over all maps.
int32_t LookupCity(const tSearchName& key, tIndexRef* out);

int32_t CountHighways(int32_t* count);
int32_t FirstHighway(tIndexRef* first);
int32_t GetHighwayPosition(int16_t map, int32_t entry, int32_t* position);
int32_t StepHighway(uint8_t direction, int16_t map, int32_t entry, int16_t characterPosition,
                    tIndexRef* out);
int32_t LookupHighway(const tStreetName& key, tIndexRef* out);

// Binary search of one map's index (count entries, read through cursor and fetch) for key:
// low is the last entry below the key, high the first not below it; on an exact match both
// name the first equal entry. With wrap, low -1 becomes count - 1 and high count becomes 0.
// A record outside the index is empty.
void LocateStreetName(const tStreetName& key, int32_t count, bool wrap, void* cursor,
                      void (*fetch)(void*, int32_t, tStreetName*), int32_t* lowIndex,
                      tStreetName* low, int32_t* highIndex, tStreetName* high);
void LocateCity(const tSearchName& key, int32_t count, bool wrap, void* cursor,
                void (*fetch)(void*, int32_t, tSearchName*), int32_t* lowIndex, tSearchName* low,
                int32_t* highIndex, tSearchName* high);
