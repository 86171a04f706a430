/*
 * Loads the map window's stored view state, edits it and saves it, then posts the switch to the
 * main group; when the load fails, the edit is skipped but the switch still happens.
 */
#include "pages/points/ShowPointOnMap.h"

#include "pages/waypoints/WaypointInfoServices.h"
#include "windows/groups/DefaultGroups.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerProduct.h"

void ShowPointOnMap(const tMailboxAddress& owner, int32_t mapWindow, const tMercatorPoint& point) {
    tWaypointInfoServices& services = WaypointInfoServices();
    tMapViewState state;
    if (services.LoadMapViewState(mapWindow, &state)) {
        // A stored range of 5000 comes down to 2000, while 300 stays.
        if (state.range > kShowPointMaxRange) state.range = kShowPointMaxRange;
        state.cursorShown = true;
        state.centre = point;
        state.cursorPosition = point;
        services.SaveMapViewState(mapWindow, state);
    }
    tGroupManagerClient(owner).PostSelectGroup(MainGroupOf(ProductFlags()), 0);
}
