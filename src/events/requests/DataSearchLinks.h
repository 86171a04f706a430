// What EventGenerator needs of DataSearch (server 5): the requests of the query broker, the
// PC link's user-data hand-over and the synchronous searches of the start-up and the
// navigation highlights. DataSearch registers its implementation when it is built; until then
// the default one posts nothing, answers the map-item search with "not found" and the route
// count with "unknown".
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/geo/Position.h"
#include "base/text/String.h"
#include "events/requests/ExitKey.h"
#include "events/requests/SearchName.h"
#include "events/requests/StreetName.h"
#include "events/requests/StreetQuery.h"
#include "kernel/memory/CountedHandle.h"
#include "kernel/memory/Object.h"
#include "kernel/memory/RefArray.h"
#include "kernel/memory/RefPtr.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/messages/Message.h"
#include "kernel/servers/ServerIds.h"

// A counted byte buffer with its length and the user-data sections it holds (1 waypoints,
// 2 routes, 4 icons, 8 trails).
struct tByteBlock {
    tRefArray<uint8_t> mBuffer;
    int32_t mLength = 0;
    int16_t mTag = 0;  // section flags
};

// The map view record of a map window (origin, extent, screen size, rotation, scales, bounds),
// carried as its bytes: the record's type belongs to the map page, above this folder. The map
// page copies its view in; DataSearch copies it out into its request.
struct tMapViewBytes {
    static constexpr int32_t kSize = 104;
    alignas(8) uint8_t mBytes[kSize] = {};
};

// The arguments of a map-window query: request 0 (object information under the cursor) and
// requests 2, 4 and 75 (stored waypoints, icons and trails under the cursor). The broker passes
// them on unchanged.
struct tMapQuery {
    tMailboxAddress mRequester = kNoMailbox;  // the requesting window's owner (carried only)
    uint16_t mViewSlot = 0;                   // 0 to 4, the map database's per-view slot
    tMercatorPoint mWorldPoint;               // the cursor
    tMapViewBytes mView;
    tPoint16 mScreenPoint;       // request 0: the cursor in pixels relative to the view
    uint16_t mRadius = 0;        // pixels: request 0's first pick radius, else the hit radius
    uint16_t mSecondRadius = 0;  // request 0's second pick radius
};

// The arguments of the single searches, the user-data transfers and the station predictions;
// each request reads its own fields, the broker fills the request number, limit and radius of
// the nearest searches and the exit of the exit requests, and passes the rest on unchanged.
struct tSearchQuery {
    // Requests 8 and 10 (route and leg lengths), 20 (route from a trail).
    uint16_t mFirstWord = 0;  // request 10, not used by the work
    uint16_t mRouteIndex = 0;
    uint16_t mPointIndex = 0;
    uint16_t mTrailIndex = 0;
    // Requests 61 and 62 (and 14 and 19 with the name "Data.usr").
    uint16_t mSections = 0;  // section flags
    uint16_t mDevice = 0;    // storage device slot
    tString mFileName;
    int32_t mCreationValue = 0;  // the new file's time
    // Requests 22 (nearest stored waypoints), 24 and 88 (nearest map items), 64 (name search).
    int32_t mRequestNumber = 0;  // drawn with NextRequestNumber when sent
    int32_t mListIndex = 0;      // category sub-list; request 64's sub-list number
    tString mCategory;
    tString mSubcategory;
    bool mSubcategoryGiven = false;
    tString mNameFilter;  // request 64: the typed text
    bool mExactName = false;
    tPosition mPosition;
    uint16_t mLimit = 0;  // results wanted; request 22's maximum count
    int32_t mRadius = 0;  // request 88: nautical miles
    uint16_t mPageSize = 0;
    uint16_t mRowsAbove = 0;
    // Requests 35 (intersections), 37 (streets), 45 (address), 54 (exit information).
    tString mFirstStreet;
    tString mSecondStreet;
    tStreetName mStreet;
    tStreetQuery mStreetQuery;
    int32_t mHouseNumber = 0;
    tSearchName mPlace;
    tExitKey mExit;
    // Requests 57 (the exit under the cursor), 69 and 72 (tide and current stations).
    tCountedHandle mItem;  // map item
    int32_t mStartTime = 0;
    uint16_t mSpan = 0;
};

// A DataSearch reply as the query broker reads it: the request number and the fields its reply
// id defines (map queries: flag and 16-bit value; object information: item, texts, kind and
// value; progress and done of the user-data transfers; the status and values of a name search;
// the route summary's double; a trail's nearest point as mY, mX; the exit of the exit
// details). Result lists and records are DataSearch's counted objects, kept whole in mResult.
class tDataSearchReply : public tMessage {
public:
    explicit tDataSearchReply(int16_t id) : tMessage(kDataSearchId, id) {}
    uint16_t mNumber = 0;
    uint8_t mFlag = 0;
    int16_t mValue16 = 0;
    int32_t mKind = 0;
    int32_t mValue = 0;
    tCountedHandle mItem;  // map item; empty when none
    tString mTexts[3];
    uint8_t mPair[8] = {};
    double mDouble = 0.0;
    int32_t mX = 0;
    int32_t mY = 0;
    tExitKey mExit;
    tRefPtr<tObject> mResult;
    uint16_t mExtra[2] = {};
};

class tDataSearchLinks {
public:
    virtual ~tDataSearchLinks() = default;

    // Posted requests: each carries the broker's request number and the reply address. The
    // request id is the DataSearch request (0, 2, 4, 75, 54, 57, 8, 20, 22, 24, 88, 35, 37,
    // 45, 69, 72); the reply comes back to the address with the same number.
    virtual void PostMapQuery(int16_t requestId, int16_t number, const tMapQuery& /*query*/,
                              const tMailboxAddress& /*replyTo*/) {
        (void)requestId, (void)number;
    }
    virtual void PostSearch(int16_t requestId, int16_t number, const tSearchQuery& /*query*/,
                            const tMailboxAddress& /*replyTo*/) {
        (void)requestId, (void)number;
    }
    // Request 15: load user data received over the PC link; request 16: write the user data
    // and send it over the PC link.
    virtual void LoadUserDataFromStream(const tMailboxAddress& /*replyTo*/, tByteBlock /*block*/) {}
    virtual void SaveUserDataToStream(const tMailboxAddress& /*replyTo*/, tByteBlock /*block*/) {}
    // Request 64 and the cancels (no replies).
    virtual void StartNameSearch(int16_t /*number*/, const tSearchQuery& /*query*/,
                                 const tMailboxAddress& /*replyTo*/) {}
    virtual void CancelNameSearch() {}
    virtual void CancelNearest() {}
    virtual void CancelMapQueries() {}
    virtual void CancelTideRequest(int16_t /*number*/) {}
    virtual void CancelCurrentRequest(int16_t /*number*/) {}

    // Results of GetWaypointByIndex.
    enum tRouteCountResult : int32_t { kRouteCountOk = 0, kRouteCountUnknown = 1 };
    // Synchronous, in the caller's task: the number of stored routes that hold the waypoint.
    // kRouteCountUnknown (count 0) when the routes could not be counted, and always until
    // DataSearch registers: a caller must not take that for "in no route".
    virtual int32_t GetWaypointByIndex(int16_t /*waypointIndex*/, int16_t* count) {
        *count = 0;
        return kRouteCountUnknown;
    }
    // Synchronous, in the caller's task: the map item of a name at a position (0 and the item
    // when found; an empty handle otherwise).
    virtual int32_t FindMapItemsAt(int32_t /*x*/, int32_t /*y*/, const tString& /*name*/,
                                   tCountedHandle* item) {
        *item = tCountedHandle();
        return 1;
    }
};

tDataSearchLinks& DataSearchLinks();
// Null restores the default. The object must outlive its registration.
void RegisterDataSearchLinks(tDataSearchLinks* links);
