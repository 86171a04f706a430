#include "events/requests/QueryBroker.h"

#include "base/containers/RequestCounter.h"
#include "events/requests/MapPlotterLinks.h"
#include "events/requests/QueryBrokerNavigation.h"
#include "storage/store/DataStorageClient.h"

namespace {

struct tKindRow {
    int16_t request;
    int16_t reply;
    int32_t event;
};

// tQueryBroker::tMapKind order.
constexpr tKindRow kMapRows[] = {
    {0, 1, 15},    // object information
    {2, 3, 16},    // stored waypoints and routes in view
    {75, 76, 17},  // stored trails in view
    {4, 5, 18},    // stored icons in view
};

// tQueryBroker::tSingleKind order.
constexpr tKindRow kSingleRows[] = {
    {22, 23, 21},  // recent finds
    {24, 25, 22},  // nearest (88 for a part of a name)
    {20, 21, 23},  // route from trail
    {35, 36, 24},  // intersections
    {37, 38, 25},  // streets
    {45, 46, 32},  // address
    {8, 9, 33},    // route summary
};

enum : int16_t {
    kNearestByTextRequest = 88,
    kFindExitsRequest = 54,
    kExitDetailsRequest = 57,
    kExitListReply = 58,
    kExitDetailsReply = 59,
    kSaveFileRequest = 61,
    kLoadFileRequest = 62,
    kNameSearchReply = 63,
    kTideRequest = 69,
    kTideReply = 70,
    kCurrentRequest = 72,
    kCurrentReply = 73,
    kSaveProgressReply = 12,
    kSaveDoneReply = 13,
    kLoadProgressReply = 17,
    kLoadDoneReply = 18,
};

constexpr int32_t kHighwayExitKind = 8;
constexpr int32_t kExitEvent = 15;
constexpr int32_t kNavigationDisplaysEvent = 35;
constexpr int32_t kNameSearchEvent = 36;
constexpr int32_t kTideEvent = 37;
constexpr int32_t kCurrentEvent = 38;
constexpr uint16_t kNearestByTextLimit = 1000;
constexpr int32_t kNearestByTextRadius = 26;  // nautical miles: 26.06928725709969 rounded
constexpr int32_t kShowsChosenPointMode = 6;
constexpr int32_t kMapItemKind = 2;
constexpr int16_t kMaxHighlights = 100;

tRefPtr<tDataSearchReply> _Keep(const tDataSearchReply& reply) {
    return tRefPtr<tDataSearchReply>(const_cast<tDataSearchReply*>(&reply));
}

}  // namespace

void tQueryBroker::_Post(int32_t event) {
    if (event != 0 && mPostEvent) mPostEvent(event);
}

tMailboxAddress tQueryBroker::_ReplyAddress() {
    tMutexLock lock(mMutex);
    return mReplyAddress;
}

void tQueryBroker::SetReplyAddress(const tMailboxAddress& address) {
    tMutexLock lock(mMutex);
    mReplyAddress = address;
    mNameSearchRunning = 0;
    if (mNameSearchQueued) {
        mNameSearchQueued = 0;
        _SendNameSearch(mQueuedNameSearch);
    }
}

int16_t tQueryBroker::RequestMapQuery(tMapKind kind, const tMapQuery& query) {
    tMutexLock lock(mMutex);
    tMapState& state = mMap[kind];
    const int32_t slot = _Slot(query.mViewSlot);
    const int16_t number = ++state.counter;
    DataSearchLinks().PostMapQuery(kMapRows[kind].request, number, query, mReplyAddress);
    state.numbers[slot] = number;
    state.pending[slot] = 1;
    return number;
}

void tQueryBroker::_SendExitRequest(int32_t slot, int16_t requestId, const tSearchQuery& query) {
    const int16_t number = ++mExits.counter;
    mExits.numbers[slot] = number;
    DataSearchLinks().PostSearch(requestId, number, query, mReplyAddress);
}

int16_t tQueryBroker::FindHighwayExits(int32_t slot, const tSearchQuery& exit) {
    tMutexLock lock(mMutex);
    _SendExitRequest(_Slot(slot), kFindExitsRequest, exit);
    return mExits.numbers[_Slot(slot)];
}

int16_t tQueryBroker::RequestSingle(tSingleKind kind, const tSearchQuery& query) {
    if (kind == kNearest) return FindNearest(query, 1);
    tMutexLock lock(mMutex);
    tSingleState& state = mSingle[kind];
    const int16_t number = ++state.number;
    DataSearchLinks().PostSearch(kSingleRows[kind].request, number, query, mReplyAddress);
    state.pending = 1;
    return number;
}

int16_t tQueryBroker::FindNearest(const tSearchQuery& query, uint8_t /*flag*/) {
    tMutexLock lock(mMutex);
    tSingleState& state = mSingle[kNearest];
    const int16_t number = ++state.number;
    tSearchQuery sent = query;
    sent.mRequestNumber = NextRequestNumber();
    int16_t request = kSingleRows[kNearest].request;
    if (!query.mExactName && !query.mNameFilter.IsEmpty()) {
        request = kNearestByTextRequest;
        sent.mLimit = kNearestByTextLimit;
        sent.mRadius = kNearestByTextRadius;
    }
    DataSearchLinks().PostSearch(request, number, sent, mReplyAddress);
    state.pending = 1;
    return number;
}

bool tQueryBroker::CancelMapQueries(int32_t slot) {
    tMutexLock lock(mMutex);
    tMapState& state = mMap[kObjectInfo];
    slot = _Slot(slot);
    const bool dropped = state.pending[slot] != 0;
    if (dropped) {
        state.pending[slot] = 0;
        state.results[slot].flag = 0;
    }
    DataSearchLinks().CancelMapQueries();
    return dropped;
}

void tQueryBroker::ClearMapResult(tMapKind kind, int32_t slot) {
    tMutexLock lock(mMutex);
    slot = _Slot(slot);
    mMap[kind].pending[slot] = 0;
    mMap[kind].results[slot].flag = 0;
}

void tQueryBroker::ClearSingleResult(tSingleKind kind) {
    tMutexLock lock(mMutex);
    mSingle[kind].pending = 0;
    mSingle[kind].result.ready = 0;
}

void tQueryBroker::CancelNearest() {
    tMutexLock lock(mMutex);
    mSingle[kNearest].pending = 0;
    mSingle[kNearest].result.ready = 0;
    DataSearchLinks().CancelNearest();
}

void tQueryBroker::SaveUserDataFile(const tSearchQuery& query) {
    DataSearchLinks().PostSearch(kSaveFileRequest, 0, query, _ReplyAddress());
}

void tQueryBroker::LoadUserDataFile(const tSearchQuery& query) {
    DataSearchLinks().PostSearch(kLoadFileRequest, 0, query, _ReplyAddress());
}

void tQueryBroker::SendUserData(tByteBlock block) {
    DataSearchLinks().SaveUserDataToStream(_ReplyAddress(), std::move(block));
}

void tQueryBroker::LoadReceivedUserData(tByteBlock block) {
    DataSearchLinks().LoadUserDataFromStream(_ReplyAddress(), std::move(block));
}

void tQueryBroker::_SendNameSearch(const tSearchQuery& query) {
    mNameSearchRunning = 1;
    tSearchQuery sent = query;
    sent.mRequestNumber = NextRequestNumber();
    DataSearchLinks().StartNameSearch(static_cast<int16_t>(sent.mRequestNumber), sent,
                                      mReplyAddress);
}

void tQueryBroker::StartNameSearch(const tSearchQuery& query) {
    tMutexLock lock(mMutex);
    if (mNameSearchRunning) {
        mNameSearchQueued = 1;
        DataSearchLinks().CancelNameSearch();
        mQueuedNameSearch = query;
        return;
    }
    _SendNameSearch(query);
}

void tQueryBroker::CancelNameSearch() {
    tMutexLock lock(mMutex);
    if (mNameSearchRunning) DataSearchLinks().CancelNameSearch();
}

void tQueryBroker::RequestTideStation(const tSearchQuery& query) {
    tMutexLock lock(mMutex);
    DataSearchLinks().CancelTideRequest(mTideNumber);
    DataSearchLinks().PostSearch(kTideRequest, ++mTideNumber, query, mReplyAddress);
}

void tQueryBroker::RequestCurrentStation(const tSearchQuery& query) {
    tMutexLock lock(mMutex);
    DataSearchLinks().CancelCurrentRequest(mCurrentNumber);
    DataSearchLinks().PostSearch(kCurrentRequest, ++mCurrentNumber, query, mReplyAddress);
}

int32_t tQueryBroker::_OnMapReply(tMapKind kind, const tDataSearchReply& reply) {
    tMapState& state = mMap[kind];
    const int16_t number = static_cast<int16_t>(reply.mNumber);
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        if (!state.pending[slot] || state.numbers[slot] != number) continue;
        state.pending[slot] = 0;
        state.results[slot] = {1, reply.mFlag, reply.mValue16, _Keep(reply)};
        if (kind == kObjectInfo && reply.mKind == kHighwayExitKind) {
            mExits.details[slot].ready = 0;
            mExits.lists[slot].ready = 0;
            tSearchQuery item;
            item.mItem = reply.mItem;
            _SendExitRequest(slot, kExitDetailsRequest, item);
            return 0;
        }
        return kMapRows[kind].event;
    }
    return 0;
}

int32_t tQueryBroker::_OnExitReply(const tDataSearchReply& reply) {
    const int16_t number = static_cast<int16_t>(reply.mNumber);
    bool matched = false;
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        if (mExits.numbers[slot] != number) continue;
        matched = true;
        if (reply.mId == kExitListReply) {
            mExits.lists[slot] = {1, reply.mFlag, reply.mValue16, _Keep(reply)};
        } else {
            mExits.details[slot] = {1, reply.mFlag, reply.mValue16, _Keep(reply)};
            tSearchQuery exit;
            exit.mExit = reply.mExit;
            _SendExitRequest(slot, kFindExitsRequest, exit);
        }
    }
    // The exit list is announced whether or not a window waited for it; exit details only
    // when no window took them.
    return reply.mId == kExitListReply || !matched ? kExitEvent : 0;
}

int32_t tQueryBroker::_OnSingleReply(tSingleKind kind, const tDataSearchReply& reply) {
    tSingleState& state = mSingle[kind];
    if (!state.pending || state.number != static_cast<int16_t>(reply.mNumber)) return 0;
    if (kind == kRouteSummary) {
        mRouteSummary = reply.mDouble;
    } else {
        state.result = {1, reply.mFlag, reply.mValue16, _Keep(reply)};
    }
    // A nearest search may answer more than once.
    if (kind != kNearest) state.pending = 0;
    return kSingleRows[kind].event;
}

int32_t tQueryBroker::_OnNameSearchReply(const tDataSearchReply& reply) {
    mNameSearchRunning = 0;
    int32_t event = 0;
    if (reply.mValue != 1) {  // 1: cancelled, nothing to keep
        mNameStatus = reply.mValue;
        mNameResult = {1, 0, 0, _Keep(reply)};
        event = kNameSearchEvent;
    }
    if (mNameSearchQueued) {
        mNameSearchQueued = 0;
        _SendNameSearch(mQueuedNameSearch);
    }
    return event;
}

void tQueryBroker::OnReply(const tDataSearchReply& reply) {
    int32_t event = 0;
    {
        tMutexLock lock(mMutex);
        switch (reply.mId) {
            case kSaveProgressReply:
                mSaveProgress = reply.mValue16;
                event = 30;
                break;
            case kSaveDoneReply:
                mSaveResult = reply.mValue;
                event = 31;
                break;
            case kLoadProgressReply:
                mLoadProgress = reply.mValue16;
                event = 28;
                break;
            case kLoadDoneReply:
                mLoadResult = reply.mValue;
                event = 29;
                break;
            case kExitListReply:
            case kExitDetailsReply:
                event = _OnExitReply(reply);
                break;
            case kNameSearchReply:
                event = _OnNameSearchReply(reply);
                break;
            case kTideReply:
                if (static_cast<int16_t>(reply.mNumber) == mTideNumber) {
                    mTide = {1, 0, 0, _Keep(reply)};
                    event = kTideEvent;
                }
                break;
            case kCurrentReply:
                if (static_cast<int16_t>(reply.mNumber) == mCurrentNumber) {
                    mCurrent = {1, 0, 0, _Keep(reply)};
                    event = kCurrentEvent;
                }
                break;
            default:
                for (int32_t kind = 0; kind < kMapKinds; ++kind)
                    if (kMapRows[kind].reply == reply.mId)
                        event = _OnMapReply(static_cast<tMapKind>(kind), reply);
                for (int32_t kind = 0; kind < kSingleKinds; ++kind)
                    if (kSingleRows[kind].reply == reply.mId)
                        event = _OnSingleReply(static_cast<tSingleKind>(kind), reply);
                break;
        }
    }
    _Post(event);
}

void tQueryBroker::RefreshNavigationDisplays() {
    {
        tMutexLock lock(mMutex);
        int32_t mode = 0, viewRoute = -1;
        MapPlotterLinks().ReadMapViewMode(0, &mode, &viewRoute);
        if (mode != kShowsChosenPointMode) {
            tBrokerNavigationTarget target;
            QueryBrokerNavigation().ReadTarget(&target);
            int32_t route = -1;
            if (mode == 4 || mode == 5)
                route = viewRoute;
            else if (target.active)
                route = target.route;

            tCountedHandle items[kMaxHighlights];
            int16_t waypoints[kMaxHighlights];
            int16_t itemCount = 0, waypointCount = 0;
            if (route >= 0) {
                tDataStorageClient storage;
                uint16_t count = 0;
                storage.GetRouteWaypointCount(static_cast<int16_t>(route), &count);
                for (uint16_t i = 0; i < count; ++i) {
                    uint16_t index = 0;
                    tWaypoint waypoint;
                    if (storage.GetRouteWaypoint(static_cast<int16_t>(route), i, &index) != 0 ||
                        storage.ReadWaypoint(static_cast<int16_t>(index), &waypoint) != 0 ||
                        waypoint.mKind != kMapItemKind)
                        continue;
                    tCountedHandle item;
                    if (DataSearchLinks().FindMapItemsAt(waypoint.mPosition.mX,
                                                         waypoint.mPosition.mY, waypoint.mName,
                                                         &item) == 0) {
                        if (itemCount < kMaxHighlights) items[itemCount++] = item;
                    } else if (waypointCount < kMaxHighlights) {
                        waypoints[waypointCount++] = static_cast<int16_t>(index);
                    }
                }
            } else if (target.active && target.targetKind == kMapItemKind) {
                tCountedHandle item;
                if (DataSearchLinks().FindMapItemsAt(target.x, target.y, target.name, &item) == 0)
                    items[itemCount++] = item;
            }
            MapPlotterLinks().SetMarkedItems(items, itemCount);
            MapPlotterLinks().SetShownWaypoints(waypoints, waypointCount);
        }
    }
    _Post(kNavigationDisplaysEvent);
}
