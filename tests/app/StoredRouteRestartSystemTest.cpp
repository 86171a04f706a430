// A stored route survives restarts of the whole unit: its waypoints that the program made (a
// route-only waypoint, kind 1, and a map place, kind 2) are flagged for the start-up clean-up,
// which must keep them while DataSearch counts a route that holds them. Three runs on the same
// .dat: one stores the route, one restarts, and the last restarts again and reads it back.
#include <atomic>

#include "FrameDriver.h"
#include "base/geo/Position.h"
#include "storage/store/DataStorageClient.h"
#include "storage/userdata/Waypoint.h"

namespace {

using namespace emulator_driver;

enum : int {
    kRouteNotStored = 40,
    kRouteNotRead = 41,
    kRouteLost = 42,
};

constexpr int32_t kFlaggedKinds[] = {1, 2};

// 0 while the task works, then 1 for success or the failure's exit code.
std::atomic<int> gTaskResult{0};

void _StoreRoute(int32_t) {
    tDataStorageClient store;
    int result = 1;
    uint16_t route = 0;
    if (store.CreateRoute(tString("ROUTE"), &route) != 0 ||
        store.RenameRoute(static_cast<int16_t>(route), tString("ROUTE")) != 0)
        result = kRouteNotStored;
    for (int16_t i = 0; i < 2 && result == 1; ++i) {
        tWaypoint waypoint;
        waypoint.mPosition = tMercatorPoint(tPosition(0.78 + 0.01 * i, 0.12));
        waypoint.mName = tString(i == 0 ? "LEG" : "PLACE");
        waypoint.mKind = kFlaggedKinds[i];
        uint16_t slot = 0;
        if (store.CreateWaypoint(waypoint, &slot) != 0 ||
            store.InsertRouteWaypoint(static_cast<int16_t>(route), i, static_cast<int16_t>(slot)) !=
                0)
            result = kRouteNotStored;
    }
    if (result == 1 && store.SaveRoute(static_cast<int16_t>(route)) != 0) result = kRouteNotStored;
    gTaskResult.store(result);
    ParkTask();
}

// The one stored route still holds two waypoints of kinds 1 and 2.
void _CheckRoute(int32_t) {
    tDataStorageClient store;
    int result = 1;
    uint16_t routes = 0, points = 0, waypoints = 0, route = 0;
    if (store.GetRouteCount(&routes) != 0 || store.GetWaypointCount(&waypoints) != 0) {
        result = kRouteNotRead;
    } else if (routes != 1 || waypoints != 2 || store.GetRouteIndexAt(0, &route) != 0 ||
               store.GetRouteWaypointCount(static_cast<int16_t>(route), &points) != 0 ||
               points != 2) {
        result = kRouteLost;
    }
    for (int16_t i = 0; i < 2 && result == 1; ++i) {
        uint16_t slot = 0;
        tWaypoint waypoint;
        if (store.GetRouteWaypoint(static_cast<int16_t>(route), i, &slot) != 0 ||
            store.ReadWaypoint(static_cast<int16_t>(slot), &waypoint) != 0 ||
            waypoint.mKind != kFlaggedKinds[i])
            result = kRouteLost;
    }
    gTaskResult.store(result);
    ParkTask();
}

// Runs the body as a task once the unit has started and is at rest, then switches off, or
// exits with the body's failure.
void _RunAndSwitchOff(tTaskEntry body) {
    WaitForFirstFrame();
    StartProbe();
    Settle();
    if (body) {
        RunAsTask(body, "StoredRoute");
        if (!WaitFor([] { return gTaskResult.load() != 0; })) _exit(kRouteNotRead);
        if (gTaskResult.load() != 1) _exit(gTaskResult.load());
        Settle();
    }
    SwitchOff();
}

void _FirstRun() { _RunAndSwitchOff(_StoreRoute); }
void _Restart() { _RunAndSwitchOff(nullptr); }
void _LastRun() { _RunAndSwitchOff(_CheckRoute); }

TEST(StoredRouteRestartSystem, RouteOfProgramMadeWaypointsSurvivesTwoRestarts) {
    ExpectRunsPass("stored_route_restart", {_FirstRun, _Restart, _LastRun});
}

}  // namespace
