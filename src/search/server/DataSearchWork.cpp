/*
 * Holds the table of function pointers through which the search operations are called, and lets it
 * be swapped at run time. gWork points at the table in force, at first kBuiltWork, whose entries
 * are the search functions themselves. DataSearchWork reads the pointer on each call, so a swap by
 * SetDataSearchWork reaches the next call, while an operation already running goes on as it was.
 */
#include "search/server/DataSearchWork.h"

#include <atomic>

#include "search/categories/NameSearch.h"
#include "search/categories/NearestSearch.h"
#include "search/exits/ExitDetails.h"
#include "search/exits/NextExit.h"
#include "search/indexes/NameIndexes.h"
#include "search/lists/ExitList.h"
#include "search/lists/NameLists.h"
#include "search/objects/ObjectInfo.h"
#include "search/stations/StationLoading.h"
#include "search/stored/NearestWaypointList.h"
#include "search/streets/AddressSearch.h"
#include "search/streets/IntersectionSearch.h"
#include "search/streets/StreetSearch.h"
#include "search/stored/RouteLength.h"
#include "search/stored/TrailHit.h"
#include "search/stored/TrailRoute.h"
#include "search/stored/WaypointHits.h"
#include "search/userdata/RouteWaypointCount.h"
#include "search/userdata/UserDataRequests.h"

namespace {

// A posted work whose search is not built: answers nothing.
template <class... tArgs>
void _Unbuilt(tArgs...) {}

// A synchronous work whose search is not built: nothing to return.
template <class... tArgs>
int32_t _NothingFound(tArgs...) {
    return 1;
}

// Designated initialisers have to follow the order in which tDataSearchWork declares its members.
// An entry left out still compiles and takes the member's default, or null if it has none, and a
// call through null would crash. The entries above the blank line are the ones the message
// handlers call.
constexpr tDataSearchWork kBuiltWork = {
    .objectInfoAt = ObjectInfoAt,
    .findWaypointAtPoint = FindWaypointAtPoint,
    .findIconAtPoint = FindIconAtPoint,
    .findTrailAtPoint = FindTrailAtPoint,
    .computeRouteLength = ComputeRouteLength,
    .computeLegLength = ComputeLegLength,
    .saveUserData = SaveUserData,
    .loadUserData = LoadUserData,
    .sendUserDataBlock = SendUserDataBlock,
    .loadUserDataBlock = LoadUserDataBlock,
    .makeRouteFromTrail = MakeRouteFromTrail,
    .findNearestWaypoints = FindNearestWaypoints,
    .searchNearest = SearchNearest,
    .searchNearestByText = SearchNearestByText,
    .searchIntersections = SearchIntersections,
    .searchStreets = SearchStreets,
    .searchAddress = SearchAddress,
    .describeExit = DescribeExit,
    .locateExit = LocateExit,
    .searchNames = SearchNames,
    .loadTideStation = LoadTideStation,
    .loadCurrentStation = LoadCurrentStation,

    .countRoutesWithWaypoint = CountRoutesWithWaypoint,
    .findNamedItemNear = FindNamedItemNear,
    .countStreetNames = CountStreetNames,
    .firstStreetName = FirstStreetName,
    .getStreetNamePosition = GetStreetNamePosition,
    .stepStreetName = StepStreetName,
    .lookupStreetName = LookupStreetName,
    .countCities = CountCities,
    .firstCity = FirstCity,
    .getCityPosition = GetCityPosition,
    .stepCity = StepCity,
    .lookupCity = LookupCity,
    .countHighways = CountHighways,
    .firstHighway = FirstHighway,
    .getHighwayPosition = GetHighwayPosition,
    .stepHighway = StepHighway,
    .lookupHighway = LookupHighway,
    .listStreetNames = ListStreetNames,
    .listCities = ListCities,
    .listHighwayNames = ListHighwayNames,
    .listExitsAround = ListExitsAround,
    .findHighwayAtPoint = FindHighwayAtPoint,
    .findNextExit = FindNextExit,
    .scrollNameList = ScrollNameList,
};

// Atomic, so that a task reading the pointer during a swap sees either the old table or the new
// one.
std::atomic<const tDataSearchWork*> gWork{&kBuiltWork};

}  // namespace

const tDataSearchWork& DataSearchWork() { return *gWork.load(); }

// Gives the built table even while another one is in force.
const tDataSearchWork& BuiltDataSearchWork() { return kBuiltWork; }

// Only the pointer is kept, so a table set here has to outlive its use, including operations
// started through it. Null becomes kBuiltWork, which is why DataSearchWork can dereference without
// a check.
void SetDataSearchWork(const tDataSearchWork* work) { gWork = work ? work : &kBuiltWork; }
