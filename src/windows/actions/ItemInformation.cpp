#include "windows/actions/ItemInformation.h"

#include "windows/actions/MenuActionLinks.h"
#include "windows/actions/MenuActionLinksServices.h"
#include "windows/actions/MenuActions.h"
#include "windows/menus/MenuItemWindow.h"
#include "windows/registry/PageRegistry.h"

namespace {

enum tItemKind : int32_t {
    kKindPoint = 1,
    kKindPort = 5,
    kKindChartObject = 6,
    kKindHighwayExit = 8,
    kKindWaypoint = 9,
    kKindTide = 10,
    kKindCurrent = 11,
};

tRefPtr<tWindow> _Ref(tWindow& window) { return tRefPtr<tWindow>(&window); }

// True with the route index when a route is being followed.
bool _FollowedRoute(int16_t* route) {
    if (!MenuActionLinks().NavigationRunning()) return false;
    tDestinationTarget target;
    if (!MenuActionLinks().LoadDestination(&target) || !target.route) return false;
    *route = target.routeIndex;
    return true;
}

}  // namespace

tString NameForSearch(const tString& name) {
    tString copy = name;
    const uint16_t blank = tString(" ").At(0);
    copy.ReplaceCell(tString("\r").At(0), blank);
    copy.ReplaceCell(tString("\n").At(0), blank);
    return copy;
}

void RecentFinds(tMenuItemWindow& row, int32_t) {
    const tPageRegistry::tMakers makers = PageRegistry().Makers();
    if (!makers.findResults) return;
    tFindResultsValues values;  // the recent finds, a default request
    makers.findResults(_Ref(row), values);
}

void SelectedItem(tMenuItemWindow& row, int32_t) {
    CloseMenus(row);
    const tSelectedMapItem item =
        MenuActionLinks().SelectedItem(MenuActionLinks().ActiveMapWindow());
    const tPageRegistry::tMakers makers = PageRegistry().Makers();
    const tRefPtr<tWindow> parent = _Ref(row);
    if (item.storedWaypoint) {
        if (makers.waypointInfo)
            makers.waypointInfo(parent, true, item.waypointNumber, tCountedHandle(), 0, true);
        return;
    }
    tMercatorPoint position;
    bool havePosition = false;
    if (item.kind == kKindPoint)
        havePosition = MenuActionLinksServices().GetItemPosition(item.item, &position);
    if (item.trailFlag) {
        if (makers.editTrail) makers.editTrail(parent, item.trailNumber);
        return;
    }
    if (!item.objectFlag) return;
    switch (item.kind) {
        case kKindWaypoint:
            if (makers.waypointInfo) makers.waypointInfo(parent, false, 0, item.item, 0, true);
            return;
        case kKindPoint: {
            tCountedHandle found;
            if (havePosition &&
                MenuActionLinksServices().FindMapItemsAt(position, NameForSearch(item.name),
                                                         &found) == 0 &&
                makers.waypointInfo)
                makers.waypointInfo(parent, false, 0, found, 0, true);
            return;
        }
        case kKindTide:
            if (makers.tideStation) makers.tideStation(parent, item.item);
            return;
        case kKindCurrent:
            if (makers.currentStation) makers.currentStation(parent, item.item);
            return;
        case kKindPort:
            if (makers.portInfo) makers.portInfo(parent, item.item);
            return;
        case kKindChartObject:
            if (makers.objectInfo) makers.objectInfo(parent, item.item);
            return;
        case kKindHighwayExit:
            if (makers.highwayExit) makers.highwayExit(parent, item.exitDetails, item.exitList);
            return;
        default:
            return;
    }
}

bool CurrentRouteUnavailable(tMenuItemWindow&) {
    int16_t route = 0;
    return !_FollowedRoute(&route);
}

void CurrentRoute(tMenuItemWindow& row, int32_t) {
    int16_t route = 0;
    if (!_FollowedRoute(&route)) return;
    const tPageRegistry::tMakers makers = PageRegistry().Makers();
    if (makers.editRoute) makers.editRoute(_Ref(row), route);
}
