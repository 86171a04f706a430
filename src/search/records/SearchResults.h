// The records in which the searches hand over what they found: streets, intersections and
// addresses, nearest map items, name-search rows, stored waypoints near a position, and the
// description of an exit or picked object with its services. Copies share counted members.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"
#include "events/requests/SearchName.h"
#include "events/requests/StreetName.h"
#include "kernel/memory/CountedHandle.h"
#include "kernel/memory/RefArray.h"

// Reply 38.
struct tStreetResult {
    tStreetName mStreet;
    tSearchName mPlace;
    tString mPostalCode;
    tMercatorPoint mPosition;
};

// Reply 36.
struct tIntersectionResult {
    tStreetName mFirstStreet;
    tStreetName mSecondStreet;
    tSearchName mPlace;
    tString mPostalCode;
    tMercatorPoint mPosition;
};

// Reply 46.
struct tAddressResult {
    int32_t mHouseNumber = 0;
    tStreetName mStreet;
    tSearchName mPlace;
    tString mPostalCode;
    tMercatorPoint mMapPoint;
    tMercatorPoint mNavigationPoint;  // the point that distance and go-to use
};

// Reply 25: one map item near the search centre.
struct tFoundItem {
    tString mName;  // carriage returns and line feeds replaced by blanks
    tCountedHandle mItem;
    int32_t mValue = 0;
    int32_t mKindCode = 0;
    int32_t mDefinition = 0;  // feature definition index
    float mDistance = 0.0f;   // nautical miles from the centre
    float mBearing = 0.0f;    // radians from the centre, 0 to 2 pi
};

// Where an entry of a map file's category list is: the map, the entry kind, the file offset of
// the list and the entry number.
struct tListReference {
    int16_t mMap = 0;
    int32_t mEntryKind = 0;
    int32_t mListOffset = 0;
    int32_t mEntry = 0;

    bool operator==(const tListReference& other) const = default;
};

// Reply 63: one row of a name search, standing for every entry of that name.
struct tNameMatch {
    tString mName;
    tListReference mReference;  // the matched entry
    tCountedHandle mItem;       // empty until made
    int32_t mValue = 0;
    int32_t mKindCode = 0;
    int32_t mDefinition = 0;
    int32_t mEntryCount = 0;  // entries of this name
    uint8_t mSamePlace = 0;   // 1 when all of them lie at one place
};

// Reply 23: a stored waypoint near the reference position.
struct tNearWaypoint {
    tString mName;
    int32_t mSymbol = 0;
    uint16_t mIndex = 0;     // waypoint slot
    float mDistance = 0.0f;  // nautical miles
    float mBearing = 0.0f;   // radians
};

// One service of an exit.
struct tExitResult {
    tString mName;
    uint8_t mKind = 0;
    tString mDescription;
    int32_t mDefinition = 0;
    int32_t mTextCount = 0;  // further texts
    tRefArray<tString> mTexts;
};

// An exit or picked object (reply 58 and the pages): for an exit the three texts are its number
// text, its second text and its mile number in decimal.
struct tObjectInfoResult {
    tString mFirstText;
    tString mSecondText;
    tString mThirdText;
    tCountedHandle mItem;
    tMercatorPoint mPosition;
    int32_t mKind = 0;
    int32_t mServiceCount = 0;
    tRefArray<tExitResult> mServices;
};
