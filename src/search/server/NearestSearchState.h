// The state of the nearest search (requests 24 and 88): one instance, owned by the DataSearch
// task and used by one search at a time. Its cancel flag and stamp are the cancel state's
// (NearestCancelled, NearestCancelMark). Between searches the arrays are released and the found
// count means nothing.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/geo/NavLeg.h"
#include "base/geo/Position.h"
#include "base/text/String.h"
#include "kernel/memory/RefArray.h"
#include "kernel/messages/MailboxAddress.h"
#include "search/records/SearchResults.h"

struct tNearestSearchState {
    int16_t mLimit = 0;  // the size of the arrays
    int16_t mSequence = 0;
    tMailboxAddress mReplyTo = kNoMailbox;
    uint32_t mLastReport = 0;  // host milliseconds of the last reply sent
    int16_t mFound = 0;
    // The result list ascending by distance: entry k is slot mOrder[k] of the three arrays
    // below, so that an insertion moves slot numbers rather than results.
    tRefArray<int16_t> mOrder;
    tRefArray<tFoundItem> mResults;
    tRefArray<tMercatorPoint> mPositions;   // of each slot's result
    tRefArray<tListReference> mReferences;  // during a list walk: where each result came from
    tPosition mCentre;
    tMercatorPoint mMercatorCentre;
    tNavLeg mLeg;               // present position = the centre
    tMercatorPoint mBoxFirst;   // south-west, easting relative to the centre's
    tMercatorPoint mBoxSecond;  // north-east
    int32_t mSubList = 0;
    int32_t mLanguage = 0;
    uint8_t mTextFilterOn = 0;
    tString mTextFilter;  // upper-cased
};
