// tQueryBroker: the pages' way to DataSearch. It numbers each request, sends it with
// EventGenerator's mailbox as reply address and remembers the current request of each kind
// (per map window for the map queries). A reply to the current request is kept and announced
// with the kind's event; older answers are dropped. It also recomputes the map highlights of
// the active route or target (RefreshNavigationDisplays, event 35).
#pragma once

#include <cstdint>

#include "events/requests/DataSearchLinks.h"
#include "kernel/tasks/KernelMutex.h"

using tPostEventFn = void (*)(int32_t event);

class tQueryBroker {
public:
    static constexpr int32_t kSlots = 5;

    // The map-window queries.
    enum tMapKind : int32_t { kObjectInfo, kWaypointsRoutes, kTrails, kIcons, kMapKinds };
    // The single searches.
    enum tSingleKind : int32_t {
        kRecent,
        kNearest,
        kRouteFromTrail,
        kIntersections,
        kStreets,
        kAddress,
        kRouteSummary,
        kSingleKinds
    };

    // A kept result: ready, and the reply it came from (flag, value, texts, list...).
    struct tKept {
        uint8_t ready = 0;
        uint8_t flag = 0;
        int16_t value = 0;
        tRefPtr<tDataSearchReply> reply;
    };

    explicit tQueryBroker(tPostEventFn postEvent) : mPostEvent(postEvent) {}

    // DataSearch located: replies come to this address; a name search that waited is started.
    void SetReplyAddress(const tMailboxAddress& address);

    // Map-window requests; each returns the number it was sent with.
    int16_t RequestMapQuery(tMapKind kind, const tMapQuery& query);
    int16_t RequestObjectInfo(const tMapQuery& q) { return RequestMapQuery(kObjectInfo, q); }
    int16_t RequestMapWaypointsAndRoutes(const tMapQuery& q) {
        return RequestMapQuery(kWaypointsRoutes, q);
    }
    int16_t RequestMapTrails(const tMapQuery& q) { return RequestMapQuery(kTrails, q); }
    int16_t RequestMapIcons(const tMapQuery& q) { return RequestMapQuery(kIcons, q); }
    // Request 54 for the slot; returns the number it was sent with.
    int16_t FindHighwayExits(int32_t slot, const tSearchQuery& exit);

    // Single searches. FindNearest draws the request number and sends request 88 (limit 1000,
    // radius 26 nautical miles) for a part of a name (exact flag clear, name filter not
    // empty), else request 24; its flag byte is not used.
    int16_t RequestSingle(tSingleKind kind, const tSearchQuery& query);
    int16_t FindNearest(const tSearchQuery& query, uint8_t flag);

    // Stops the running map query. The slot's object-information question, when still
    // unanswered, is dropped with it: its answer will be neither kept nor announced, and the
    // result is true. The other kinds' answers still come.
    bool CancelMapQueries(int32_t slot);
    void ClearMapResult(tMapKind kind, int32_t slot);
    void ClearSingleResult(tSingleKind kind);
    void CancelNearest();

    // User data (no numbers): requests 61 and 62, and the PC link's 16 and 15.
    void SaveUserDataFile(const tSearchQuery& query);
    void LoadUserDataFile(const tSearchQuery& query);
    void SendUserData(tByteBlock block);
    void LoadReceivedUserData(tByteBlock block);

    void StartNameSearch(const tSearchQuery& query);
    void CancelNameSearch();

    void RequestTideStation(const tSearchQuery& query);
    void RequestCurrentStation(const tSearchQuery& query);

    // Marks the items and shows the waypoints of the active route or target, then event 35.
    void RefreshNavigationDisplays();

    // Every DataSearch reply, on the EventGenerator task.
    void OnReply(const tDataSearchReply& reply);

    // The pages read the kept results under this mutex and clear a map window's ready byte
    // themselves once read.
    tKernelMutex& Mutex() { return mMutex; }
    tKept& MapResult(tMapKind kind, int32_t slot) { return mMap[kind].results[_Slot(slot)]; }
    tKept& ExitList(int32_t slot) { return mExits.lists[_Slot(slot)]; }
    tKept& ExitDetails(int32_t slot) { return mExits.details[_Slot(slot)]; }
    tKept& SingleResult(tSingleKind kind) { return mSingle[kind].result; }
    bool MapPending(tMapKind kind, int32_t slot) const { return mMap[kind].pending[_Slot(slot)]; }
    bool SinglePending(tSingleKind kind) const { return mSingle[kind].pending != 0; }
    double RouteSummary() const { return mRouteSummary; }
    int16_t SaveProgress() const { return mSaveProgress; }
    int32_t SaveResult() const { return mSaveResult; }
    int16_t LoadProgress() const { return mLoadProgress; }
    int32_t LoadResult() const { return mLoadResult; }
    const tKept& NameSearchResult() const { return mNameResult; }
    int32_t NameSearchStatus() const { return mNameStatus; }
    const tKept& TideResult() const { return mTide; }
    const tKept& CurrentResult() const { return mCurrent; }

private:
    struct tMapState {
        uint8_t pending[kSlots] = {};
        int16_t numbers[kSlots] = {};
        int16_t counter = 0;
        tKept results[kSlots];
    };
    struct tExitState {
        int16_t numbers[kSlots] = {};
        int16_t counter = 0;
        tKept lists[kSlots];
        tKept details[kSlots];
    };
    struct tSingleState {
        uint8_t pending = 0;
        int16_t number = 0;
        tKept result;
    };

    static int32_t _Slot(int32_t slot) { return slot < 0 || slot >= kSlots ? 0 : slot; }
    // Under the mutex: a new exit number for the slot and request 54 or 57 with it.
    void _SendExitRequest(int32_t slot, int16_t requestId, const tSearchQuery& query);
    void _SendNameSearch(const tSearchQuery& query);
    // Under the mutex; the event to broadcast once it is left, 0 for none.
    int32_t _OnMapReply(tMapKind kind, const tDataSearchReply& reply);
    int32_t _OnSingleReply(tSingleKind kind, const tDataSearchReply& reply);
    int32_t _OnExitReply(const tDataSearchReply& reply);
    int32_t _OnNameSearchReply(const tDataSearchReply& reply);
    void _Post(int32_t event);
    // Read under the mutex: the start-up sets it from another task.
    tMailboxAddress _ReplyAddress();

    tKept mTide;
    tKept mCurrent;
    int16_t mTideNumber = 0;
    int16_t mCurrentNumber = 0;
    tKernelMutex mMutex{"QueryBroker"};
    tMapState mMap[kMapKinds];
    tExitState mExits;
    tSingleState mSingle[kSingleKinds];
    double mRouteSummary = 0.0;
    int16_t mSaveProgress = 0;
    int32_t mSaveResult = 0;
    int16_t mLoadProgress = 0;
    int32_t mLoadResult = 0;
    int32_t mNameStatus = 0;
    tKept mNameResult;
    tMailboxAddress mReplyAddress = kNoMailbox;
    tPostEventFn mPostEvent;
    uint8_t mNameSearchRunning = 1;
    uint8_t mNameSearchQueued = 0;
    tSearchQuery mQueuedNameSearch;
};
