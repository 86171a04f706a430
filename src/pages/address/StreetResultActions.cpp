/*
 * Closes a chain of result pages and passes the chosen point to the map or to navigation.
 */
#include "pages/address/StreetResultActions.h"

#include "base/geo/Position.h"
#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "pages/points/ShowPointOnMap.h"
#include "windows/base/Window.h"
#include "windows/groups/GroupManagerClient.h"

int32_t ActiveMapWindow() {
    tMutexLock lock(EventGenerator().Mutex());
    return EventGenerator().mActiveMapWindow;
}

void ShowResultAndClose(tWindow& page, const tMercatorPoint& point) {
    // Read before the pages close, so the point goes to the map window active at the time of the
    // choice. The page object must outlive CloseChain, as mOwner is used below.
    const int32_t mapWindow = ActiveMapWindow();
    page.CloseChain(false);
    ShowPointOnMap(page.mOwner, mapWindow, point);
    tGroupManagerClient(page.mOwner).PostRefreshDisplay();
}

void GoToResultAndClose(tWindow& page, const tMercatorPoint& point, const tString& name) {
    page.CloseChain(false);
    NavigationMonitor().GoToPosition(tPosition(point), name);
}
