// The lists of the replies and of the pages' state: a count and a shared counted array, so that
// copying a list adds a reference to its array. The count is what the searches filled; the
// array may be longer.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "kernel/memory/RefArray.h"
#include "search/records/IndexRows.h"
#include "search/records/SearchResults.h"

template <class T, class tCount = int16_t>
struct tResultList {
    tCount mCount = 0;
    tRefArray<T> mItems;

    // Count 0 and the array released.
    void Clear() {
        mCount = 0;
        mItems = tRefArray<T>();
    }
    // Every caller keeps index below the count.
    T& operator[](int32_t index) const { return mItems[index]; }
};

using tNearWaypointList = tResultList<tNearWaypoint>;              // reply 23
using tNameSearchResult = tResultList<tNameMatch>;                 // reply 63, RunNameSearch
using tIntersectionResultList = tResultList<tIntersectionResult>;  // reply 36
using tStreetResultList = tResultList<tStreetResult>;              // reply 38
using tTrailPointList = tResultList<tMercatorPoint>;               // reply 21
using tNameIndexEntryList = tResultList<tNameIndexEntry>;  // street-name and highway listings
using tCityIndexEntryList = tResultList<tCityIndexEntry>;  // city listing
using tHighwayResultList = tResultList<tHighwayResult, int32_t>;  // exit listing

// Reply 25: the nearest items found so far, nearest first.
struct tFindResult : tResultList<tFoundItem> {
    uint8_t mFinal = 0;  // 0 for a partial reply, 1 for the last
};

// Reply 46.
struct tAddressResultList : tResultList<tAddressResult> {
    uint8_t mMaximum = 0;  // set when the search stopped at its limit of results
};
