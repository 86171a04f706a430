// The work operations of DataSearch, one entry per operation: the posted works that the
// handlers of the DataSearch task call with a request's fields (reply address last), and the
// synchronous works that tDataSearchClient runs in the caller's task. Each search fills its
// entries as it is built; until then an entry is a stub: a posted work answers nothing, a
// synchronous one returns 1. Tests put tables of recording operations in place.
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
#include "search/records/IndexRows.h"
#include "search/records/ResultLists.h"

using tReplyTo = const tMailboxAddress&;

struct tDataSearchWork {
    // ---- Posted works, run in the DataSearch task ------------------------------------------
    // 0: the map object under the cursor.
    void (*objectInfoAt)(uint16_t sequence, const tMailboxAddress& requester, uint16_t viewSlot,
                         const tMercatorPoint& worldPoint, const tMapViewBytes& view,
                         const tPoint16& screenPoint, uint16_t radius, uint16_t secondRadius,
                         tReplyTo replyTo);
    // 2, 4, 75: the stored waypoint or route point, icon, trail under the cursor.
    using tMapPointWork = void (*)(uint16_t sequence, const tMailboxAddress& requester,
                                   uint16_t viewSlot, const tMercatorPoint& worldPoint,
                                   const tMapViewBytes& view, uint16_t radius, tReplyTo replyTo);
    tMapPointWork findWaypointAtPoint;
    tMapPointWork findIconAtPoint;
    tMapPointWork findTrailAtPoint;
    // 8, 10: route and leg lengths.
    void (*computeRouteLength)(uint16_t sequence, uint16_t route, tReplyTo replyTo);
    void (*computeLegLength)(uint16_t firstWord, uint16_t route, uint16_t point, tReplyTo replyTo);
    // 61 (and 14), 62 (and 19): the user-data file.
    void (*saveUserData)(uint16_t sections, uint16_t device, const tString& fileName,
                         int32_t creationValue, tReplyTo replyTo);
    void (*loadUserData)(uint16_t sections, uint16_t device, const tString& fileName,
                         tReplyTo replyTo);
    // 16, 15: the PC link's user-data block; each holds its own reference to the buffer.
    void (*sendUserDataBlock)(tByteBlock block, tReplyTo replyTo);
    void (*loadUserDataBlock)(tByteBlock block, tReplyTo replyTo);
    // 20: a route from a stored trail.
    void (*makeRouteFromTrail)(uint16_t sequence, uint16_t trail, tReplyTo replyTo);
    // 22: the stored waypoints nearest to a position.
    void (*findNearestWaypoints)(uint16_t sequence, const tPosition& position, uint16_t maxCount,
                                 tReplyTo replyTo);
    // 24 and 88: nearest map items of a category.
    void (*searchNearest)(int32_t requestNumber, uint16_t sequence, int32_t listIndex,
                          const tString& category, const tString& subcategory,
                          bool subcategoryGiven, const tString& name, bool exactName,
                          const tPosition& centre, uint16_t limit, tReplyTo replyTo);
    void (*searchNearestByText)(int32_t requestNumber, uint16_t sequence, int32_t listIndex,
                                const tString& category, const tString& subcategory,
                                bool subcategoryGiven, const tString& text, const tPosition& centre,
                                uint16_t limit, int32_t radius, tReplyTo replyTo);
    // 35, 37, 45: intersections, streets, an address.
    void (*searchIntersections)(uint16_t sequence, const tString& firstStreet,
                                const tString& secondStreet, const tStreetQuery& query,
                                tReplyTo replyTo);
    void (*searchStreets)(uint16_t sequence, const tStreetName& street, const tStreetQuery& query,
                          tReplyTo replyTo);
    void (*searchAddress)(uint16_t sequence, int32_t houseNumber, const tStreetName& street,
                          const tSearchName& place, tReplyTo replyTo);
    // 54, 57: exits.
    void (*describeExit)(uint16_t sequence, const tExitKey& exit, tReplyTo replyTo);
    void (*locateExit)(uint16_t sequence, const tCountedHandle& item, tReplyTo replyTo);
    // 64: a page of the names of a category.
    void (*searchNames)(int32_t requestNumber, int32_t subList, const tString& category,
                        const tString& subcategory, bool subcategoryGiven, const tString& text,
                        uint16_t pageSize, uint16_t rowsAbove, tReplyTo replyTo);
    // 69, 72: station predictions.
    using tStationWork = void (*)(const tCountedHandle& station, int32_t startTime, uint16_t span,
                                  uint16_t requestNumber, tReplyTo replyTo);
    tStationWork loadTideStation;
    tStationWork loadCurrentStation;

    // ---- Synchronous works, run in the caller's task; 0 is success -------------------------
    int32_t (*countRoutesWithWaypoint)(uint16_t waypoint, uint16_t* count);
    int32_t (*findNamedItemNear)(int32_t northing, int32_t easting, const tString& name,
                                 tCountedHandle* item);
    // The name indexes: street names, cities, highways.
    using tCountWork = int32_t (*)(int32_t* count);
    using tFirstWork = int32_t (*)(tIndexRef* first);
    using tPositionWork = int32_t (*)(int16_t map, int32_t entry, int32_t* position);
    using tStepWork = int32_t (*)(uint8_t direction, int16_t map, int32_t entry,
                                  int16_t characterPosition, tIndexRef* out);
    tCountWork countStreetNames;
    tFirstWork firstStreetName;
    tPositionWork getStreetNamePosition;
    tStepWork stepStreetName;
    int32_t (*lookupStreetName)(const tStreetName& key, tIndexRef* out);
    tCountWork countCities;
    tFirstWork firstCity;
    tPositionWork getCityPosition;
    tStepWork stepCity;
    int32_t (*lookupCity)(const tSearchName& key, tIndexRef* out);
    tCountWork countHighways;
    tFirstWork firstHighway;
    tPositionWork getHighwayPosition;
    tStepWork stepHighway;
    int32_t (*lookupHighway)(const tStreetName& key, tIndexRef* out);
    // Windows of rows around an anchor.
    int32_t (*listStreetNames)(int16_t map, int32_t entry, int16_t rows, int16_t rowsBefore,
                               tNameIndexEntryList* list, int16_t* rowCount, int16_t* anchorRow);
    int32_t (*listCities)(int16_t map, int32_t entry, int16_t rows, int16_t rowsBefore,
                          tCityIndexEntryList* list, int16_t* rowCount, int16_t* anchorRow);
    int32_t (*listHighwayNames)(int16_t map, int32_t entry, int16_t rows, int16_t rowsBefore,
                                tNameIndexEntryList* list, int16_t* rowCount, int16_t* anchorRow);
    int32_t (*listExitsAround)(const tExitKey& exit, int16_t rowsBefore, int16_t rowsAfter,
                               tHighwayResultList* list, int16_t* referenceRow, int32_t* exitTotal);
    // Exits of a highway.
    int32_t (*findHighwayAtPoint)(const tMercatorPoint& point, tStreetName* highway);
    int32_t (*findNextExit)(const tMercatorPoint& position, uint8_t useDirection, double heading,
                            const tStreetName& highway, tExitKey* exit, tString* numberText,
                            tString* secondText, tString* mileText, uint8_t* behind);
    // Slides a name-search page by step names (negative: backward).
    int32_t (*scrollNameList)(int32_t subList, const tString& category, const tString& subcategory,
                              bool subcategoryGiven, const tNameSearchResult& current, int16_t step,
                              tNameSearchResult* page, int16_t* moved);
};

// The table in force.
const tDataSearchWork& DataSearchWork();
// The table of the built works and stubs.
const tDataSearchWork& BuiltDataSearchWork();
// Puts a table in force; null restores the built one. The table must outlive its use.
void SetDataSearchWork(const tDataSearchWork* work);
