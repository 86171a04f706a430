/*
 * Walks a route's points in order and rewrites the generated names that no longer match their
 * place, skipping points that cannot be read.
 */
#include "pages/routes/RouteWaypointNames.h"

#include "events/generator/EventGeneratorClientRest.h"
#include "storage/store/DataStorageClient.h"

void UpdateRouteWaypointNames(int16_t route, const tMailboxAddress* owner) {
    tDataStorageClient store(owner);
    uint16_t count = 0;
    uint8_t reversed = 0;
    store.GetRouteWaypointCount(route, &count);
    store.GetRouteReversed(route, &reversed);
    for (int32_t i = 0; i < count; ++i) {
        uint16_t slot = 0xFFFF;
        if (store.GetRouteWaypoint(route, static_cast<int16_t>(i), &slot) != 0) continue;
        tWaypoint waypoint;
        if (store.ReadWaypoint(static_cast<int16_t>(slot), &waypoint) != 0) continue;
        if (waypoint.mKind != 1) continue;
        tString name("(");
        // With five points, index 0 gives "(1)" and index 4 gives "(5)"; on a reversed route index
        // 0 gives "(5)" and index 4 gives "(1)".
        name.AppendInt(reversed ? count - i : i + 1);
        name += tString(")");
        if (name == waypoint.mName) continue;
        waypoint.mName = name;
        store.StoreWaypoint(static_cast<int16_t>(slot), waypoint);
        tEventGeneratorClientRest(owner).OnWaypointRenamed(static_cast<int16_t>(slot), name);
    }
}
