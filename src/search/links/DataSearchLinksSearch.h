// DataSearch's side of EventGenerator's links: the query broker's requests and cancels, the PC
// link's user-data blocks and the synchronous searches of the start-up and the navigation
// highlights, each handed to tDataSearchClient. src/app registers the one instance before the
// start-up runs, with the reader of the route-from-trail result and the map library's hooks
// (label texts, label cache, cancel of all searches).
#pragma once

#include <cstdint>
#include <vector>

#include "base/geo/MercatorPoint.h"
#include "events/requests/DataSearchLinks.h"
#include "kernel/memory/CountedHandle.h"
#include "kernel/memory/Object.h"

class tDataSearchLinksSearch : public tDataSearchLinks {
public:
    void PostMapQuery(int16_t requestId, int16_t number, const tMapQuery& query,
                      const tMailboxAddress& replyTo) override;
    void PostSearch(int16_t requestId, int16_t number, const tSearchQuery& query,
                    const tMailboxAddress& replyTo) override;
    void LoadUserDataFromStream(const tMailboxAddress& replyTo, tByteBlock block) override;
    void SaveUserDataToStream(const tMailboxAddress& replyTo, tByteBlock block) override;
    void StartNameSearch(int16_t number, const tSearchQuery& query,
                         const tMailboxAddress& replyTo) override;
    void CancelNameSearch() override;
    void CancelNearest() override;
    void CancelMapQueries() override;
    void CancelTideRequest(int16_t number) override;
    void CancelCurrentRequest(int16_t number) override;
    // kRouteCountOk with the count of routes that hold the waypoint; kRouteCountUnknown
    // (count 0) when the routes could not be counted.
    int32_t GetWaypointByIndex(int16_t waypointIndex, int16_t* count) override;
    int32_t FindMapItemsAt(int32_t x, int32_t y, const tString& name,
                           tCountedHandle* item) override;
};

// Reads the points of a route-from-trail reply's result (tRoutePointReader of the menu
// actions); false when the result is not a point list or holds no point.
bool ReadRouteFromTrailPoints(const tObject& result, std::vector<tMercatorPoint>* points);

// The map library's hooks that DataSearch serves: the cached label texts, the emptying of their
// cache and the cancel of all searches.
void RegisterDataSearchMapHooks();
