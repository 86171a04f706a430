// The menu's Navigate Trail in the running unit: a stored trail of 500 points is the active
// trail; the menu item asks DataSearch for a route through the query broker, and once the
// answer comes the menus close and the unit follows a route named "(Home)" whose points are
// DataSearch's route points from the end of the trail back to its start. On an empty trail the
// menus close on an error box, and no route is made or followed.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <vector>

#include "FrameDriver.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "search/stored/StoredTrailReader.h"
#include "search/stored/TrailRoute.h"
#include "storage/store/DataStorageClient.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

using namespace emulator_driver;

enum : int {
    kTrailNotStored = 40,
    kTaskDidNotEnd = 41,
    kNoHomeRoute = 42,
    kRoutePointsDiffer = 43,
    kRouteNotFollowed = 44,
    kMenusStillOpen = 45,
    kNoErrorBox = 46,
    kEmptyRouteMade = 47,
    kNotBackToFirstScreen = 48,
};

constexpr int32_t kTrailPoints = 500;
// Easy mode's menu: MENU, then the sixth row is Navigate Trail.
constexpr const char* kToNavigateTrail = "M D5";

// 0 while a task works, then 1 for success or the failure's exit code.
std::atomic<int> gTaskResult{0};
std::atomic<int16_t> gTrail{-1};

// A winding trail of 500 points at about 40 N, made the active trail.
void _StoreActiveTrail(int32_t) {
    tDataStorageClient store;
    int result = 1;
    uint16_t slot = 0;
    if (store.CreateTrail(&slot) != 0 ||
        store.SetTrailMaxPoints(static_cast<int16_t>(slot), 10000) != 0)
        result = kTrailNotStored;
    const int16_t trail = static_cast<int16_t>(slot);
    tTrailPoints part;
    part.SetCount(kTrailPoints);
    for (int16_t i = 0; i < kTrailPoints; ++i) {
        part.Points()[i] = tMercatorPoint(
            4500000 + static_cast<int32_t>(6000 * std::sin(i * 0.025)), -8000000 + i * 400);
        part.SetPointFlag(i, i > 0);
    }
    if (result == 1 && (store.AppendTrailPoint(trail, part) != 0 ||
                        tEventGeneratorClient().SaveActiveTrail(trail) != 0))
        result = kTrailNotStored;
    gTrail.store(trail);
    gTaskResult.store(result);
    ParkTask();
}

// The route named "(Home)" holds the trail's route points last to first, and the unit follows
// it.
void _CheckRouteFollowed(int32_t) {
    tDataStorageClient store;
    int result = kNoHomeRoute;
    int16_t home = -1;
    uint16_t routes = 0;
    store.GetRouteCount(&routes);
    for (int16_t position = 0; position < static_cast<int16_t>(routes); ++position) {
        uint16_t slot = 0;
        tString name;
        if (store.GetRouteIndexAt(position, &slot) == 0 &&
            store.ReadRouteName(static_cast<int16_t>(slot), &name) == 0 &&
            name == tString("(Home)")) {
            home = static_cast<int16_t>(slot);
            result = 1;
        }
    }
    std::vector<tMercatorPoint> trail;
    for (const tStoredTrailPoint& point : ReadStoredTrail(gTrail.load()))
        trail.push_back(point.mPoint);
    const std::vector<tMercatorPoint> expected = SimplifyTrail(trail);
    uint16_t count = 0;
    if (result == 1 && (trail.size() != size_t(kTrailPoints) || expected.size() < 3 ||
                        store.GetRouteWaypointCount(home, &count) != 0 || count != expected.size()))
        result = kRoutePointsDiffer;
    for (uint16_t i = 0; i < count && result == 1; ++i) {
        uint16_t slot = 0;
        tWaypoint waypoint;
        if (store.GetRouteWaypoint(home, static_cast<int16_t>(i), &slot) != 0 ||
            store.ReadWaypoint(static_cast<int16_t>(slot), &waypoint) != 0 ||
            !(waypoint.mPosition == expected[expected.size() - 1 - i]))
            result = kRoutePointsDiffer;
    }
    const tNavigationState state = NavigationMonitor().Target().GetState();
    if (result == 1 && (!state.mActive || !state.mRoute || state.mRouteIndex != home))
        result = kRouteNotFollowed;
    gTaskResult.store(result);
    ParkTask();
}

// Neither a route named "(Home)" nor route navigation.
void _CheckNoRoute(int32_t) {
    tDataStorageClient store;
    int result = 1;
    uint16_t routes = 0;
    store.GetRouteCount(&routes);
    for (int16_t position = 0; position < static_cast<int16_t>(routes); ++position) {
        uint16_t slot = 0;
        tString name;
        if (store.GetRouteIndexAt(position, &slot) == 0 &&
            store.ReadRouteName(static_cast<int16_t>(slot), &name) == 0 &&
            name == tString("(Home)"))
            result = kEmptyRouteMade;
    }
    const tNavigationState state = NavigationMonitor().Target().GetState();
    if (state.mActive && state.mRoute) result = kEmptyRouteMade;
    gTaskResult.store(result);
    ParkTask();
}

void _PopupHelpOff(int32_t) {
    tGroupManagerClient().SetPopupHelp(0);
    gTaskResult.store(1);
    ParkTask();
}

// Runs a task and waits for its result; exits with its failure.
void _Run(tTaskEntry body, const char* name) {
    gTaskResult.store(0);
    RunAsTask(body, name);
    if (!WaitFor([] { return gTaskResult.load() != 0; })) _exit(kTaskDidNotEnd);
    if (gTaskResult.load() != 1) _exit(gTaskResult.load());
    Settle();
}

void _NavigateTrailScenario() {
    WaitForFirstFrame();
    StartProbe();
    _Run(_PopupHelpOff, "PopupHelpOff");
    _Run(_StoreActiveTrail, "StoreTrail");
    Keys(kToNavigateTrail);
    Keys("N");
    // The route comes from DataSearch at once; the menus and the wait notice are gone.
    if (!TopPopup().isNull()) _exit(kMenusStillOpen);
    _Run(_CheckRouteFollowed, "CheckRoute");
    SwitchOff();
}

// The unit's own trail is empty at first start.
void _EmptyTrailScenario() {
    WaitForFirstFrame();
    StartProbe();
    _Run(_PopupHelpOff, "PopupHelpOff");
    // The map without a fix blinks its "?": the frames compared are both of the on phase.
    const QImage first = SteadyFrame(kNotBackToFirstScreen);
    Keys(kToNavigateTrail);
    Keys("N");
    if (TopPopup().isNull()) _exit(kNoErrorBox);
    _Run(_CheckNoRoute, "CheckNoRoute");
    Keys("E");
    if (!TopPopup().isNull() || SteadyFrame(kNotBackToFirstScreen) != first)
        _exit(kNotBackToFirstScreen);
    SwitchOff();
}

TEST(NavigateTrailSystem, StoredTrailBecomesAFollowedRouteBackToItsStart) {
    ExpectScenarioPasses("navigate_trail", _NavigateTrailScenario);
}

TEST(NavigateTrailSystem, EmptyTrailShowsAnErrorAndMakesNoRoute) {
    ExpectScenarioPasses("navigate_empty_trail", _EmptyTrailScenario);
}

}  // namespace
