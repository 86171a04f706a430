// A place as the searches name it: city, county, state or region, and country. An empty city
// with a county names a county. The order leaves the county out; equality does not. Pages fill
// it, the query broker carries it to DataSearch unchanged.
#pragma once

#include <cstdint>

#include "base/text/String.h"

class tStream;

struct tSearchName {
    tString mCity;
    tString mCounty;
    tString mState;
    tString mCountry;

    // All four texts equal cell by cell.
    bool operator==(const tSearchName& other) const;
    // Collation order of the city, then the country, then the state: -1, 0 or 1.
    int32_t Compare(const tSearchName& other) const;
    void Clear();

    // City, county, state, country.
    void WriteTo(tStream& stream) const;
    void ReadFrom(tStream& stream);
};
