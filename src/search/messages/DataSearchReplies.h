// The replies and progress messages of server 5: the work operations post them to the reply
// address of their request. Each derives from tDataSearchReply, the form in which the query
// broker reads and keeps them; the comment of each class says which of its fields carry the
// reply's payload. Lists and records travel whole as the reply's counted mResult
// (tCountedResult, read back with ResultOf).
#pragma once

#include <cstdint>

#include "events/requests/DataSearchLinks.h"
#include "kernel/memory/CountedHandle.h"

// The reply ids of server 5; they travel to the requesters, never to DataSearch.
enum tDataSearchReplyId : int16_t {
    kObjectInfoReplyId = 1,
    kMapWaypointsReplyId = 3,
    kMapIconsReplyId = 5,
    kRouteSummaryReplyId = 9,
    kLegDistanceReplyId = 11,
    kUserDataSaveProgressId = 12,
    kUserDataSavedReplyId = 13,
    kUserDataLoadProgressId = 17,
    kUserDataLoadedReplyId = 18,
    kTrailRouteReplyId = 21,
    kNearestWaypointsReplyId = 23,
    kNearestReplyId = 25,
    kIntersectionsReplyId = 36,
    kStreetsReplyId = 38,
    kAddressReplyId = 46,
    kHighwayExitsReplyId = 58,
    kExitDetailsReplyId = 59,
    kNameSearchReplyId = 63,
    kTideStationReplyId = 70,
    kCurrentStationReplyId = 73,
    kMapTrailsReplyId = 76,
};

// 1 (to 0): mNumber sequence, mFlag found, mItem the item found (empty when none), mTexts
// name, detail text (items of kinds 1 and 9) and value text, mKind item kind, mValue item value
// (both 1000 when nothing was found). Kind 8 is a highway exit.
class tObjectInfoReply : public tDataSearchReply {
public:
    tObjectInfoReply() : tDataSearchReply(kObjectInfoReplyId) {}
};

// 3 (to 2) and 5 (to 4): mNumber sequence, mFlag found, mValue16 the waypoint slot or the
// icon's list position.
class tMapWaypointsReply : public tDataSearchReply {
public:
    tMapWaypointsReply() : tDataSearchReply(kMapWaypointsReplyId) {}
};

class tMapIconsReply : public tDataSearchReply {
public:
    tMapIconsReply() : tDataSearchReply(kMapIconsReplyId) {}
};

// 76 (to 75): mNumber sequence, mFlag found, mValue16 the trail slot, mY and mX the nearest
// point of the trail.
class tMapTrailsReply : public tDataSearchReply {
public:
    tMapTrailsReply() : tDataSearchReply(kMapTrailsReplyId) {}
};

// 9 (to 8): mNumber sequence, mDouble the route's length in nautical miles.
class tRouteSummaryReply : public tDataSearchReply {
public:
    tRouteSummaryReply() : tDataSearchReply(kRouteSummaryReplyId) {}
};

// 11 (to 10): mPair eight bytes the work leaves unset, mDouble the distance in nautical miles.
class tLegDistanceReply : public tDataSearchReply {
public:
    tLegDistanceReply() : tDataSearchReply(kLegDistanceReplyId) {}
};

// 12 and 17 (during the user-data transfers): mValue16 progress in percent of the whole.
class tUserDataSaveProgress : public tDataSearchReply {
public:
    tUserDataSaveProgress() : tDataSearchReply(kUserDataSaveProgressId) {}
};

class tUserDataLoadProgress : public tDataSearchReply {
public:
    tUserDataLoadProgress() : tDataSearchReply(kUserDataLoadProgressId) {}
};

// 13 (end of 14, 16, 61): mValue 0 saved, 1 not created or a write failed.
class tUserDataSavedReply : public tDataSearchReply {
public:
    tUserDataSavedReply() : tDataSearchReply(kUserDataSavedReplyId) {}
};

// 18 (end of 15, 19, 62): mValue 0 loaded, 1 not found or not opened, 2 not version 2 or an
// empty trail chunk, 3 the store refused a record.
class tUserDataLoadedReply : public tDataSearchReply {
public:
    tUserDataLoadedReply() : tDataSearchReply(kUserDataLoadedReplyId) {}
};

// 21 (to 20): mNumber sequence, mResult the route's points (tTrailPointList).
class tTrailRouteReply : public tDataSearchReply {
public:
    tTrailRouteReply() : tDataSearchReply(kTrailRouteReplyId) {}
};

// 23 (to 22): mNumber sequence, mResult the nearest stored waypoints (tNearWaypointList).
class tNearestWaypointsReply : public tDataSearchReply {
public:
    tNearestWaypointsReply() : tDataSearchReply(kNearestWaypointsReplyId) {}
};

// 25 (to 24 and 88): mNumber sequence, mFlag the final flag, mResult the items (tFindResult).
class tNearestReply : public tDataSearchReply {
public:
    tNearestReply() : tDataSearchReply(kNearestReplyId) {}
};

// 36 (to 35): mNumber sequence, mResult a tIntersectionResultList.
class tIntersectionsReply : public tDataSearchReply {
public:
    tIntersectionsReply() : tDataSearchReply(kIntersectionsReplyId) {}
};

// 38 (to 37): mNumber sequence, mResult a tStreetResultList.
class tStreetsReply : public tDataSearchReply {
public:
    tStreetsReply() : tDataSearchReply(kStreetsReplyId) {}
};

// 46 (to 45): mNumber sequence, mResult a tAddressResultList.
class tAddressReply : public tDataSearchReply {
public:
    tAddressReply() : tDataSearchReply(kAddressReplyId) {}
};

// 58 (to 54): mNumber sequence, mResult the exit and its services (tObjectInfoResult).
class tHighwayExitsReply : public tDataSearchReply {
public:
    tHighwayExitsReply() : tDataSearchReply(kHighwayExitsReplyId) {}
};

// 59 (to 57): mNumber sequence, mExit the exit, mResult the highway it belongs to
// (tStreetName).
class tExitDetailsReply : public tDataSearchReply {
public:
    tExitDetailsReply() : tDataSearchReply(kExitDetailsReplyId) {}
};

// 63 (to 64): mValue status (1 stopped early by a cancel, 0 ran to its end), mResult the rows
// (tNameSearchResult), mExtra the final row count and the selected row (65535 for none).
class tNameSearchReply : public tDataSearchReply {
public:
    tNameSearchReply() : tDataSearchReply(kNameSearchReplyId) {}
};
