// The requests of server 5: tDataSearchClient builds and posts them to the DataSearch task,
// whose handlers pass their fields, in the order given here, to the work operations. Every
// request ends with the reply address that its replies go to. Each destructor releases the
// texts, handles and counted buffers it holds.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/geo/Position.h"
#include "base/text/String.h"
#include "events/requests/DataSearchLinks.h"
#include "events/requests/ExitKey.h"
#include "events/requests/SearchName.h"
#include "events/requests/StreetName.h"
#include "events/requests/StreetQuery.h"
#include "kernel/memory/CountedHandle.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/messages/Message.h"
#include "kernel/servers/ServerIds.h"

// The request ids (message ids of server 5 sent to DataSearch).
enum tDataSearchRequestId : int16_t {
    kObjectInfoRequestId = 0,
    kMapWaypointsRequestId = 2,
    kMapIconsRequestId = 4,
    kRouteSummaryRequestId = 8,
    kLegDistanceRequestId = 10,
    kSaveUserDataRequestId = 14,
    kLoadUserDataFromBlockRequestId = 15,
    kSaveUserDataToBlockRequestId = 16,
    kLoadUserDataRequestId = 19,
    kTrailRouteRequestId = 20,
    kNearestWaypointsRequestId = 22,
    kNearestRequestId = 24,
    kIntersectionsRequestId = 35,
    kStreetsRequestId = 37,
    kAddressRequestId = 45,
    kHighwayExitsRequestId = 54,
    kExitDetailsRequestId = 57,
    kSaveUserDataFileRequestId = 61,
    kLoadUserDataFileRequestId = 62,
    kNameSearchRequestId = 64,
    kTideStationRequestId = 69,
    kCurrentStationRequestId = 72,
    kMapTrailsRequestId = 75,
    kNearestByTextRequestId = 88,
};

// The base of every request: family 5 and the request's id.
class tDataSearchRequest : public tMessage {
public:
    explicit tDataSearchRequest(int16_t id) : tMessage(kDataSearchId, id) {}
};

// 0: the map object under the cursor.
class tObjectInfoRequest : public tDataSearchRequest {
public:
    tObjectInfoRequest() : tDataSearchRequest(kObjectInfoRequestId) {}
    uint16_t mSequence = 0;
    tMailboxAddress mRequester = kNoMailbox;  // carried, not used by the work
    uint16_t mViewSlot = 0;                   // 0 to 4
    tMercatorPoint mWorldPoint;
    tMapViewBytes mView;
    tPoint16 mScreenPoint;  // cursor pixels relative to the view
    uint16_t mRadius = 0;   // first pick radius in pixels
    uint16_t mSecondRadius = 0;
    tMailboxAddress mReplyTo = kNoMailbox;
};

// 2, 4 and 75: the stored waypoint or route point, icon, or trail under the cursor.
class tMapPointRequest : public tDataSearchRequest {
public:
    explicit tMapPointRequest(int16_t id) : tDataSearchRequest(id) {}
    uint16_t mSequence = 0;
    tMailboxAddress mRequester = kNoMailbox;  // carried, not used by the work
    uint16_t mViewSlot = 0;
    tMercatorPoint mWorldPoint;
    tMapViewBytes mView;
    uint16_t mRadius = 0;  // hit radius in pixels
    tMailboxAddress mReplyTo = kNoMailbox;
};

class tMapWaypointsRequest : public tMapPointRequest {
public:
    tMapWaypointsRequest() : tMapPointRequest(kMapWaypointsRequestId) {}
};

class tMapIconsRequest : public tMapPointRequest {
public:
    tMapIconsRequest() : tMapPointRequest(kMapIconsRequestId) {}
};

class tMapTrailsRequest : public tMapPointRequest {
public:
    tMapTrailsRequest() : tMapPointRequest(kMapTrailsRequestId) {}
};

// 8: the length of a stored route.
class tRouteSummaryRequest : public tDataSearchRequest {
public:
    tRouteSummaryRequest() : tDataSearchRequest(kRouteSummaryRequestId) {}
    uint16_t mSequence = 0;
    uint16_t mRouteIndex = 0;
    tMailboxAddress mReplyTo = kNoMailbox;
};

// 10: the distance between route points.
class tLegDistanceRequest : public tDataSearchRequest {
public:
    tLegDistanceRequest() : tDataSearchRequest(kLegDistanceRequestId) {}
    uint16_t mFirstWord = 0;  // not used by the work
    uint16_t mRouteIndex = 0;
    uint16_t mPointIndex = 0;
    tMailboxAddress mReplyTo = kNoMailbox;
};

// 14: save the user data to "Data.usr".
class tSaveUserDataRequest : public tDataSearchRequest {
public:
    tSaveUserDataRequest() : tDataSearchRequest(kSaveUserDataRequestId) {}
    uint16_t mSections = 0;  // 1 waypoints, 2 routes, 4 icons, 8 trails
    uint16_t mDevice = 0;
    int32_t mCreationValue = 0;
    tMailboxAddress mReplyTo = kNoMailbox;
};

// 19: load the user data from "Data.usr".
class tLoadUserDataRequest : public tDataSearchRequest {
public:
    tLoadUserDataRequest() : tDataSearchRequest(kLoadUserDataRequestId) {}
    uint16_t mSections = 0;
    uint16_t mDevice = 0;
    tMailboxAddress mReplyTo = kNoMailbox;
};

// 61: save the user data to a named file.
class tSaveUserDataFileRequest : public tDataSearchRequest {
public:
    tSaveUserDataFileRequest() : tDataSearchRequest(kSaveUserDataFileRequestId) {}
    uint16_t mSections = 0;
    uint16_t mDevice = 0;
    tString mFileName;
    int32_t mCreationValue = 0;
    tMailboxAddress mReplyTo = kNoMailbox;
};

// 62: load the user data from a named file.
class tLoadUserDataFileRequest : public tDataSearchRequest {
public:
    tLoadUserDataFileRequest() : tDataSearchRequest(kLoadUserDataFileRequestId) {}
    uint16_t mSections = 0;
    uint16_t mDevice = 0;
    tString mFileName;
    tMailboxAddress mReplyTo = kNoMailbox;
};

// 15 and 16: the user data as a block of the PC link. The block's buffer stays alive while the
// request holds it, whatever the PC link does with its own reference.
class tUserDataBlockRequest : public tDataSearchRequest {
public:
    explicit tUserDataBlockRequest(int16_t id) : tDataSearchRequest(id) {}
    tByteBlock mBlock;
    tMailboxAddress mReplyTo = kNoMailbox;
};

// 15: load user data received over the PC link.
class tLoadUserDataFromBlockRequest : public tUserDataBlockRequest {
public:
    tLoadUserDataFromBlockRequest() : tUserDataBlockRequest(kLoadUserDataFromBlockRequestId) {}
};

// 16: write the user data into a block and send it over the PC link.
class tSaveUserDataToBlockRequest : public tUserDataBlockRequest {
public:
    tSaveUserDataToBlockRequest() : tUserDataBlockRequest(kSaveUserDataToBlockRequestId) {}
};

// 20: a route from a stored trail.
class tTrailRouteRequest : public tDataSearchRequest {
public:
    tTrailRouteRequest() : tDataSearchRequest(kTrailRouteRequestId) {}
    uint16_t mSequence = 0;
    uint16_t mTrailIndex = 0;
    tMailboxAddress mReplyTo = kNoMailbox;
};

// 22: the stored waypoints nearest to a position.
class tNearestWaypointsRequest : public tDataSearchRequest {
public:
    tNearestWaypointsRequest() : tDataSearchRequest(kNearestWaypointsRequestId) {}
    uint16_t mSequence = 0;
    tPosition mPosition;
    uint16_t mMaxCount = 0;
    tMailboxAddress mReplyTo = kNoMailbox;
};

// 24: the map items of a category nearest to a position.
class tNearestRequest : public tDataSearchRequest {
public:
    tNearestRequest() : tDataSearchRequest(kNearestRequestId) {}
    int32_t mRequestNumber = 0;
    uint16_t mSequence = 0;
    int32_t mListIndex = 0;  // category sub-list of the map files
    tString mCategory;
    tString mSubcategory;
    bool mSubcategoryGiven = false;
    tString mNameFilter;
    bool mExactName = false;
    tPosition mCentre;
    uint16_t mLimit = 0;
    tMailboxAddress mReplyTo = kNoMailbox;
};

// 88: the nearest map items of a category whose name contains a text.
class tNearestByTextRequest : public tDataSearchRequest {
public:
    tNearestByTextRequest() : tDataSearchRequest(kNearestByTextRequestId) {}
    int32_t mRequestNumber = 0;
    uint16_t mSequence = 0;
    int32_t mListIndex = 0;
    tString mCategory;
    tString mSubcategory;
    bool mSubcategoryGiven = false;
    tString mNameFilter;  // a part of the name to look for
    tPosition mCentre;
    uint16_t mLimit = 0;
    int32_t mRadius = 0;  // nautical miles
    tMailboxAddress mReplyTo = kNoMailbox;
};

// 35: the intersections of two streets.
class tIntersectionsRequest : public tDataSearchRequest {
public:
    tIntersectionsRequest() : tDataSearchRequest(kIntersectionsRequestId) {}
    uint16_t mSequence = 0;
    tString mFirstStreet;
    tString mSecondStreet;
    tStreetQuery mQuery;
    tMailboxAddress mReplyTo = kNoMailbox;
};

// 37: the streets of a name.
class tStreetsRequest : public tDataSearchRequest {
public:
    tStreetsRequest() : tDataSearchRequest(kStreetsRequestId) {}
    uint16_t mSequence = 0;
    tStreetName mStreet;
    tStreetQuery mQuery;
    tMailboxAddress mReplyTo = kNoMailbox;
};

// 45: a street address.
class tAddressRequest : public tDataSearchRequest {
public:
    tAddressRequest() : tDataSearchRequest(kAddressRequestId) {}
    uint16_t mSequence = 0;
    int32_t mHouseNumber = 0;
    tStreetName mStreet;
    tSearchName mPlace;  // empty texts when any place will do
    tMailboxAddress mReplyTo = kNoMailbox;
};

// 54: the information of an exit and its services.
class tHighwayExitsRequest : public tDataSearchRequest {
public:
    tHighwayExitsRequest() : tDataSearchRequest(kHighwayExitsRequestId) {}
    uint16_t mSequence = 0;
    tExitKey mExit;
    tMailboxAddress mReplyTo = kNoMailbox;
};

// 57: the exit key and highway of a picked exit.
class tExitDetailsRequest : public tDataSearchRequest {
public:
    tExitDetailsRequest() : tDataSearchRequest(kExitDetailsRequestId) {}
    uint16_t mSequence = 0;
    tCountedHandle mItem;  // the exit that request 0 found
    tMailboxAddress mReplyTo = kNoMailbox;
};

// 64: one page of the names of a category around a typed text.
class tNameSearchRequest : public tDataSearchRequest {
public:
    tNameSearchRequest() : tDataSearchRequest(kNameSearchRequestId) {}
    int32_t mRequestNumber = 0;
    int32_t mSubList = 0;
    tString mCategory;
    tString mSubcategory;
    bool mSubcategoryGiven = false;
    tString mText;
    uint16_t mPageSize = 0;   // rows wanted
    uint16_t mRowsAbove = 0;  // rows above the selected row
    tMailboxAddress mReplyTo = kNoMailbox;
};

// 69 and 72: a tide or tidal-current prediction for a station of the map files.
class tStationRequest : public tDataSearchRequest {
public:
    explicit tStationRequest(int16_t id) : tDataSearchRequest(id) {}
    tCountedHandle mStation;
    int32_t mStartTime = 0;  // seconds since 2000-01-01 00:00:00
    uint16_t mSpan = 0;      // passed to the predictor unchanged
    uint16_t mRequestNumber = 0;
    tMailboxAddress mReplyTo = kNoMailbox;
};

class tTideStationRequest : public tStationRequest {
public:
    tTideStationRequest() : tStationRequest(kTideStationRequestId) {}
};

class tCurrentStationRequest : public tStationRequest {
public:
    tCurrentStationRequest() : tStationRequest(kCurrentStationRequestId) {}
};
