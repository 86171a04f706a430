/*
 * Counts routes through a storage client, walking the route list and each route's points from the
 * end; a read that fails counts as no match and does not stop the count.
 */
#include "search/userdata/RouteWaypointCount.h"

#include "kernel/tasks/Scheduler.h"
#include "storage/store/DataStorageClient.h"

namespace {

// True when the route at list position holds the waypoint; its points from the last to the
// first.
bool _RouteHolds(tDataStorageClient& store, int16_t position, uint16_t waypoint) {
    uint16_t slot = 0;
    uint16_t points = 0;
    // The list position only serves to find the slot; the calls after it take the slot.
    if (store.GetRouteIndexAt(position, &slot) != 0 ||
        store.GetRouteWaypointCount(static_cast<int16_t>(slot), &points) != 0)
        return false;
    for (int32_t point = points; point-- > 0;) {
        uint16_t held = 0;
        if (store.GetRouteWaypoint(static_cast<int16_t>(slot), static_cast<int16_t>(point),
                                   &held) == 0 &&
            held == waypoint)
            return true;
    }
    return false;
}

}  // namespace

int32_t CountRoutesWithWaypoint(uint16_t waypoint, uint16_t* count) {
    *count = 0;
    tDataStorageClient store;
    uint16_t routes = 0;
    store.GetRouteCount(&routes);
    // The test comes before the decrement: 3 routes give positions 2, 1, 0, and none gives no
    // pass.
    for (int32_t position = routes; position-- > 0;) {
        PreemptionPoint();
        if (_RouteHolds(store, static_cast<int16_t>(position), waypoint)) ++*count;
    }
    return 0;
}
