// The rows of the merged name indexes that the find pages list (street names, cities,
// highways) and of a highway's exit list, with the index reference that names one entry of one
// map file's index.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "events/requests/ExitKey.h"
#include "events/requests/SearchName.h"
#include "events/requests/StreetName.h"

// One entry of a name index: the map file (its position in the map list) and the entry.
struct tIndexRef {
    int16_t mMap = 0;
    int32_t mEntry = 0;

    bool operator==(const tIndexRef& other) const = default;
};

// A row of a street-name or highway list: the name and the first of the equal entries it
// stands for.
struct tNameIndexEntry {
    tStreetName mName;
    int16_t mMap = 0;
    int32_t mEntry = 0;
    int32_t mCount = 0;  // equal entries the row stands for
};

// A row of a city list.
struct tCityIndexEntry {
    tSearchName mPlace;
    int16_t mMap = 0;
    int32_t mEntry = 0;
    int32_t mCount = 0;
};

// A row of an exit list.
struct tHighwayResult {
    tExitKey mExit;
    tString mFirstText;
    tString mSecondText;
    tString mNumberText;  // the exit number
};
