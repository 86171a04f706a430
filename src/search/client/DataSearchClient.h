// The one door to DataSearch (server 5). The slow questions are posted as requests to the
// DataSearch task, whose works answer later at the reply address given (in this system the
// query broker of EventGenerator); the quick questions of the find pages run at once in the
// caller's task and answer as the operation's result. It also offers the cancels of the
// running searches and loads and saves the recent finds (settings record 102). The client
// keeps no state: build one on the stack for each use.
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
#include "kernel/servers/ServerProxy.h"
#include "search/records/IndexRows.h"
#include "search/records/RecentFindList.h"
#include "search/records/ResultLists.h"

class tDataSearchClient : public tServerProxy {
public:
    static constexpr int32_t kRecentFindsRecord = 102;

    // The owner's address is not used.
    explicit tDataSearchClient(const tMailboxAddress* owner = nullptr);

    // ---- Posted requests: nothing is returned and a failed post is not reported -----------
    void RequestObjectInfo(uint16_t sequence, const tMailboxAddress& requester, uint16_t viewSlot,
                           const tMercatorPoint& worldPoint, const tMapViewBytes& view,
                           const tPoint16& screenPoint, uint16_t radius, uint16_t secondRadius,
                           const tMailboxAddress& replyTo);  // 0
    void RequestMapWaypointsAndRoutes(uint16_t sequence, const tMailboxAddress& requester,
                                      uint16_t viewSlot, const tMercatorPoint& worldPoint,
                                      const tMapViewBytes& view, uint16_t radius,
                                      const tMailboxAddress& replyTo);  // 2
    void RequestMapIcons(uint16_t sequence, const tMailboxAddress& requester, uint16_t viewSlot,
                         const tMercatorPoint& worldPoint, const tMapViewBytes& view,
                         uint16_t radius, const tMailboxAddress& replyTo);  // 4
    void RequestMapTrails(uint16_t sequence, const tMailboxAddress& requester, uint16_t viewSlot,
                          const tMercatorPoint& worldPoint, const tMapViewBytes& view,
                          uint16_t radius, const tMailboxAddress& replyTo);  // 75
    void RequestRouteSummary(uint16_t sequence, uint16_t route,
                             const tMailboxAddress& replyTo);  // 8
    void RequestLegDistance(uint16_t firstWord, uint16_t route, uint16_t point,
                            const tMailboxAddress& replyTo);  // 10
    void SaveUserData(uint16_t sections, uint16_t device, int32_t creationValue,
                      const tMailboxAddress& replyTo);  // 14
    void LoadUserData(uint16_t sections, uint16_t device,
                      const tMailboxAddress& replyTo);  // 19
    void SaveUserDataFile(uint16_t sections, uint16_t device, const tString& fileName,
                          int32_t creationValue, const tMailboxAddress& replyTo);  // 61
    void LoadUserDataFile(uint16_t sections, uint16_t device, const tString& fileName,
                          const tMailboxAddress& replyTo);  // 62
    // The request takes its own reference to the block's buffer.
    void SaveUserDataToStream(const tByteBlock& block, const tMailboxAddress& replyTo);    // 16
    void LoadUserDataFromStream(const tByteBlock& block, const tMailboxAddress& replyTo);  // 15
    void CreateRouteFromTrail(uint16_t sequence, uint16_t trail,
                              const tMailboxAddress& replyTo);  // 20
    void FindNearestWaypoints(uint16_t sequence, const tPosition& position, uint16_t maxCount,
                              const tMailboxAddress& replyTo);  // 22
    void FindNearest(int32_t requestNumber, uint16_t sequence, int32_t listIndex,
                     const tString& category, const tString& subcategory, bool subcategoryGiven,
                     const tString& name, bool exactName, const tPosition& position, uint16_t limit,
                     const tMailboxAddress& replyTo);  // 24
    void FindNearestByText(int32_t requestNumber, uint16_t sequence, int32_t listIndex,
                           const tString& category, const tString& subcategory,
                           bool subcategoryGiven, const tString& text, const tPosition& position,
                           uint16_t limit, int32_t radius, const tMailboxAddress& replyTo);  // 88
    void FindIntersections(uint16_t sequence, const tString& firstStreet,
                           const tString& secondStreet, const tStreetQuery& query,
                           const tMailboxAddress& replyTo);  // 35
    void FindStreets(uint16_t sequence, const tStreetName& street, const tStreetQuery& query,
                     const tMailboxAddress& replyTo);  // 37
    void FindAddress(uint16_t sequence, int32_t houseNumber, const tStreetName& street,
                     const tSearchName& place, const tMailboxAddress& replyTo);  // 45
    void FindHighwayExits(uint16_t sequence, const tExitKey& exit,
                          const tMailboxAddress& replyTo);  // 54
    void GetExitDetails(uint16_t sequence, const tCountedHandle& exitItem,
                        const tMailboxAddress& replyTo);  // 57
    void StartNameSearch(int32_t requestNumber, int32_t subList, const tString& category,
                         const tString& subcategory, bool subcategoryGiven, const tString& text,
                         uint16_t pageSize, uint16_t rowsAbove,
                         const tMailboxAddress& replyTo);  // 64
    void RequestTideStation(const tCountedHandle& station, int32_t startTime, uint16_t span,
                            uint16_t requestNumber, const tMailboxAddress& replyTo);  // 69
    void RequestCurrentStation(const tCountedHandle& station, int32_t startTime, uint16_t span,
                               uint16_t requestNumber, const tMailboxAddress& replyTo);  // 72

    // ---- Cancels: plain stores into the cancel state, no lock ------------------------------
    void CancelMapQueries();
    void CancelNameSearch();
    void CancelNearest();
    void CancelTideRequest(uint16_t requestNumber);
    void CancelCurrentRequest(uint16_t requestNumber);

    // ---- Recent finds (settings record 102, sub-entry 0) -----------------------------------
    // The list is cleared and read back when the record reads; else it stays as it was.
    void LoadRecentFinds(tRecentFindList* list);
    // The store's result is not looked at.
    void SaveRecentFinds(const tRecentFindList& list);

    // ---- Synchronous, in the caller's task: 0 success; on any other result the outputs are
    // reset (zeros, empty texts and handles, emptied lists, tIndexRef {0, 0}) ---------------
    int32_t CountRoutesWithWaypoint(int16_t waypoint, int16_t* count);
    // 1 with an empty handle when no item of that name is near the position.
    int32_t FindNamedItemNear(const tMercatorPoint& position, const tString& name,
                              tCountedHandle* item);
    int32_t CountStreetNames(int32_t* count);
    int32_t FirstStreetName(tIndexRef* first);
    int32_t GetStreetNamePosition(const tIndexRef& entry, int32_t* position);
    int32_t StepStreetName(int32_t direction, const tIndexRef& from, int32_t characterPosition,
                           tIndexRef* out);
    int32_t ListStreetNames(const tIndexRef& anchor, int32_t rows, int32_t rowsBefore,
                            tNameIndexEntryList* list, int16_t* rowCount, int16_t* anchorRow);
    int32_t LookupStreetName(const tStreetName& key, tIndexRef* out);
    int32_t CountCities(int32_t* count);
    int32_t FirstCity(tIndexRef* first);
    int32_t GetCityPosition(const tIndexRef& entry, int32_t* position);
    int32_t StepCity(int32_t direction, const tIndexRef& from, int32_t characterPosition,
                     tIndexRef* out);
    int32_t ListCities(const tIndexRef& anchor, int32_t rows, int32_t rowsBefore,
                       tCityIndexEntryList* list, int16_t* rowCount, int16_t* anchorRow);
    int32_t LookupCity(const tSearchName& key, tIndexRef* out);
    int32_t CountHighways(int32_t* count);
    int32_t FirstHighway(tIndexRef* first);
    int32_t GetHighwayPosition(const tIndexRef& entry, int32_t* position);
    int32_t StepHighway(int32_t direction, const tIndexRef& from, int32_t characterPosition,
                        tIndexRef* out);
    int32_t ListHighwayNames(const tIndexRef& anchor, int32_t rows, int32_t rowsBefore,
                             tNameIndexEntryList* list, int16_t* rowCount, int16_t* anchorRow);
    int32_t LookupHighway(const tStreetName& key, tIndexRef* out);
    int32_t ListExitsAround(const tExitKey& exit, int32_t rowsBefore, int32_t rowsAfter,
                            tHighwayResultList* list, int16_t* referenceRow, int32_t* exitTotal);
    int32_t GetHighwayExitInfo(const tMercatorPoint& point, tStreetName* highway);
    int32_t ListHighwayExits(const tMercatorPoint& position, uint8_t useDirection, double heading,
                             const tStreetName& highway, tExitKey* exit, tString* numberText,
                             tString* secondText, tString* mileText, uint8_t* behind);
    // The outputs are the work's, whatever its result.
    int32_t RunNameSearch(int32_t subList, const tString& category, const tString& subcategory,
                          bool subcategoryGiven, const tNameSearchResult& current, int16_t step,
                          tNameSearchResult* page, int16_t* moved);

private:
    // Posts the request to the DataSearch mailbox and drops the own reference.
    void _Post(tRefPtr<tMessage> request);
};
