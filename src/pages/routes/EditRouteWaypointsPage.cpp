/*
 * Offers the actions for one row of a route's point list and carries each of them out on the
 * store, the navigation monitor or the saved map view. InitControls disables the buttons that do
 * not suit the row, and the action methods test the same conditions again and beep. Adding a
 * stored point takes two steps: _AddWaypoint opens the selecting page, and its answer comes back
 * through _OnWaypointChosen to InsertWaypoint. Inserting and removing both change the store first,
 * then renumber the route's own points and tell the monitor, and post a display refresh last.
 */
#include "pages/routes/EditRouteWaypointsPage.h"

#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "pages/routes/RoutePageServices.h"
#include "pages/routes/RouteWaypointNames.h"
#include "pages/waypoints/WaypointInfoPage.h"
#include "pages/waypoints/WaypointInfoServices.h"
#include "plotter/view/MapViewState.h"
#include "search/client/DataSearchClient.h"
#include "storage/store/DataStorageClient.h"
#include "storage/userdata/Waypoint.h"
#include "windows/groups/DefaultGroups.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/PointRequest.h"
#include "windows/registry/WindowManagerProduct.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kIntersectionText = TranslatedText("Add Intersection");
constexpr tLanguageTexts kViewText = TranslatedText("View Waypoint");
constexpr tLanguageTexts kRemoveText = TranslatedText("Remove Waypoint");
constexpr tLanguageTexts kAddWaypointText = TranslatedText("Add Waypoint");
constexpr tLanguageTexts kAddFromMapText = TranslatedText("Add From Map");
constexpr tLanguageTexts kDirectToText = TranslatedText("Direct To Waypnt");
constexpr tLanguageTexts kTitleText = TranslatedText("Edit Route Waypoints");

using P = tEditRouteWaypointsPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type          slot                 up                   down                 left                 right                param font pct x  y    w    h   caption             help
    {kLayoutButton, P::kAddIntersection, P::kView,            P::kDirectTo,        P::kAddIntersection, P::kAddIntersection, 0,    11,  0, 5, 200, 172, 29, &kIntersectionText, nullptr},
    {kLayoutButton, P::kView,            P::kRemove,          P::kAddIntersection, P::kView,            P::kView,            0,    11,  0, 5, 164, 172, 29, &kViewText,         nullptr},
    {kLayoutButton, P::kRemove,          P::kAddWaypoint,     P::kView,            P::kRemove,          P::kRemove,          0,    11,  0, 5, 128, 172, 29, &kRemoveText,       nullptr},
    {kLayoutButton, P::kAddWaypoint,     P::kAddFromMap,      P::kRemove,          P::kAddWaypoint,     P::kAddWaypoint,     0,    11,  0, 5, 92,  172, 29, &kAddWaypointText,  nullptr},
    {kLayoutButton, P::kAddFromMap,      P::kDirectTo,        P::kAddWaypoint,     P::kAddFromMap,      P::kAddFromMap,      0,    11,  0, 4, 56,  172, 29, &kAddFromMapText,   nullptr},
    {kLayoutButton, P::kDirectTo,        P::kAddIntersection, P::kAddFromMap,      P::kDirectTo,        P::kDirectTo,        0,    11,  0, 4, 20,  172, 29, &kDirectToText,     nullptr},
    {kLayoutTitle,  P::kTitle,           -1,                  -1,                  -1,                  -1,                  0,    11,  0, 0, 0,   0,   0,  &kTitleText,        nullptr},
};
// clang-format on

constexpr tUiText kAddToRoute = TranslatedText("Add To Route");
constexpr tUiText kAddToRouteHelp = TranslatedText("Adds the selected waypoint to the route.");

// The requester is the page that _AddWaypoint put into the request. The answer arrives from
// another page, so this page's mutex is taken before the route is changed.
void _OnWaypointChosen(tRefPtr<tWindow> requester, uint16_t waypoint) {
    auto* page = dynamic_cast<tEditRouteWaypointsPage*>(requester.Get());
    if (!page) return;
    tWindowLock lock(page->Mutex());
    page->InsertWaypoint(waypoint);
}

}  // namespace

tEditRouteWaypointsPage::tEditRouteWaypointsPage(const tRefPtr<tWindow>& parent, uint16_t route,
                                                 int16_t position, uint16_t waypoint,
                                                 uint8_t isMapPlace, const tCountedHandle& mapPlace)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 1),
      mPosition(position),
      mRoute(route),
      mWaypoint(waypoint),
      mIsMapPlace(isMapPlace),
      mMapPlace(mapPlace) {}

std::span<const tWindowLayoutRecord> tEditRouteWaypointsPage::LayoutTable() { return kLayout; }

void tEditRouteWaypointsPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

// Both counts start at 0, so if neither call fills its count in, the route is treated as full and
// nothing can be added. The result is kept in mRouteFull, which _AddFromMap and _AddWaypoint test
// later without counting again.
void tEditRouteWaypointsPage::InitControls() {
    tDataStorageClient store(&mOwner);
    uint16_t points = 0, maximum = 0;
    store.GetRouteWaypointCount(static_cast<int16_t>(mRoute), &points);
    tDataStorageClient::GetMaxRoutePoints(&maximum);
    mRouteFull = points >= maximum ? 1 : 0;
    const auto disable = [&](int16_t slot) {
        if (mSlots[slot]) mSlots[slot]->mEnabled = false;
    };
    if (mRouteFull) {
        disable(kAddFromMap);
        disable(kAddWaypoint);
    }
    // An end row has no point to remove or to go to. The two add buttons stay enabled there,
    // because a point added from an end row is appended.
    if (mPosition < 0) {
        disable(kRemove);
        disable(kDirectTo);
    }
    if (mWaypoint == kNoWaypoint) disable(kView);
    if (mSlots[kAddIntersection]) {
        mSlots[kAddIntersection]->mVisible = false;
        mSlots[kAddIntersection]->mEnabled = false;
    }
}

// Close() runs before the action, and the action goes on using this object, so the caller must
// hold a reference to the page during the call. _DirectTo is the exception: it closes through
// CloseChain, and only once navigation has been started, so a refused press leaves the page open.
void tEditRouteWaypointsPage::OnButtonPressed(int16_t slot) {
    switch (slot) {
        case kDirectTo:
            return _DirectTo();
        case kAddFromMap:
            Close();
            return _AddFromMap();
        case kAddWaypoint:
            Close();
            return _AddWaypoint();
        case kRemove:
            Close();
            return _Remove();
        case kView:
            Close();
            return _View();
        default:
            return;
    }
}

// A new point takes the row's own position and pushes the old one back: from row 2 of a five-point
// route it becomes point 2, and the former point 2 becomes 3. From an end row the result is the
// count, here 5, which is the place after the last point.
int16_t tEditRouteWaypointsPage::_InsertPosition() const {
    if (mPosition >= 0) return mPosition;
    uint16_t points = 0;
    tDataStorageClient(&mOwner).GetRouteWaypointCount(static_cast<int16_t>(mRoute), &points);
    return static_cast<int16_t>(points);
}

void tEditRouteWaypointsPage::_DirectTo() {
    if (mPosition < 0) {
        Beep();
        return;
    }
    // findNearest is false, so following starts at this row's point and not at the one nearest to
    // the unit; holdLeg is true and last is false.
    RoutePageServices().StartRouteNavigation(static_cast<int16_t>(mRoute), mPosition, false, true,
                                             false);
    CloseChain(false);
    tGroupManagerClient(mOwner).PostRefreshDisplay();
}

// Inserts nothing itself. It leaves the route and the insert position in the saved map view state,
// in planning mode, and then brings the main group forward.
void tEditRouteWaypointsPage::_AddFromMap() {
    if (mRouteFull) {
        Beep();
        return;
    }
    const int16_t insert = _InsertPosition();
    tDataStorageClient store(&mOwner);
    const int16_t route = static_cast<int16_t>(mRoute);
    uint16_t points = 0;
    store.GetRouteWaypointCount(route, &points);
    tWaypointInfoServices& services = WaypointInfoServices();
    tMapViewState state;
    // If the state cannot be loaded, nothing is saved, but the main group is still selected.
    if (services.LoadMapViewState(0, &state)) {
        state.mode = kMapModePlanningRoute;
        state.routeIndex = mRoute;
        state.routeInsertPosition = static_cast<uint16_t>(insert);
        // Centred on the point before the new one, or on the first point of a route that
        // gets a new first point; an empty route leaves the centre.
        if (points > 0) {
            // The slot and the waypoint must both be read successfully before the centre moves.
            // With insert position 3 this reads point 2; with 0 it reads point 0.
            uint16_t slot = 0xFFFF;
            tWaypoint before;
            if (store.GetRouteWaypoint(route, static_cast<int16_t>(insert > 0 ? insert - 1 : 0),
                                       &slot) == 0 &&
                store.ReadWaypoint(static_cast<int16_t>(slot), &before) == 0)
                state.centre = before.mPosition;
        }
        services.SaveMapViewState(0, state);
    }
    // Posted after the state has been saved, so that planning mode, route and position are already
    // in place when the group is switched.
    tGroupManagerClient groups(mOwner);
    groups.PostSelectGroup(MainGroupOf(ProductFlags()), 0);
    groups.PostSetKeyInputAll(0);
}

void tEditRouteWaypointsPage::_AddWaypoint() {
    if (mRouteFull) {
        Beep();
        return;
    }
    // The selecting page is reached through the registry's maker. Without a registered maker the
    // press does nothing more, although the page has already been closed.
    const tPageRegistry::tMakers makers = PageRegistry().Makers();
    if (!makers.selectPoint) return;
    const tRefPtr<tWindow> self(this);
    // The request carries a counted reference to this page, and _OnWaypointChosen receives it back
    // with the chosen waypoint. That is how a page that has been closed can still do the insert.
    const tPointRequest request(UiText(kAddToRoute, mLanguage), UiText(kAddToRouteHelp, mLanguage),
                                self, &_OnWaypointChosen, nullptr);
    makers.selectPoint(self, request, 1);
}

// The position is worked out now and not when the page opened, so a point appended from an end row
// goes after the last point the route has at this moment.
void tEditRouteWaypointsPage::InsertWaypoint(uint16_t waypoint) {
    const int16_t insert = _InsertPosition();
    const int16_t route = static_cast<int16_t>(mRoute);
    // A refused insert changed nothing: no renumbering, and the monitor keeps its leg.
    if (tDataStorageClient(&mOwner).InsertRouteWaypoint(route, insert,
                                                        static_cast<int16_t>(waypoint)) != 0)
        return;
    // The points behind the new one have moved on by one. On a route that is not reversed,
    // inserting at position 1 turns the own point named "(2)" into "(3)".
    UpdateRouteWaypointNames(route, &mOwner);
    RoutePageServices().OnRouteWaypointInserted(route, insert);
    tGroupManagerClient(mOwner).PostRefreshDisplay();
}

void tEditRouteWaypointsPage::_Remove() {
    if (mPosition < 0) {
        Beep();
        return;
    }
    tDataStorageClient store(&mOwner);
    tRoutePageServices& services = RoutePageServices();
    const int16_t route = static_cast<int16_t>(mRoute);
    // The slot has to be read before the removal, because afterwards the position belongs to the
    // next point. mWaypoint, noted when the page opened, is the starting value should the read not
    // supply one.
    uint16_t slot = mWaypoint;
    store.GetRouteWaypoint(route, mPosition, &slot);
    store.RemoveRouteWaypoint(route, mPosition);
    services.OnRouteWaypointRemoved(route, mPosition);
    tWaypoint waypoint;
    // The routes are counted after the removal, so the place just given up no longer counts and 0
    // means that nothing refers to the waypoint. A waypoint of kind 0 is kept in every case, and
    // so is one whose count cannot be obtained.
    int16_t holders = 0;
    // A route's own point or map place goes with it, unless a route still holds it (a loaded
    // file may share one waypoint between points).
    if (slot != kNoWaypoint && store.ReadWaypoint(static_cast<int16_t>(slot), &waypoint) == 0 &&
        waypoint.mKind != 0 &&
        tDataSearchClient(&mOwner).CountRoutesWithWaypoint(static_cast<int16_t>(slot), &holders) ==
            0 &&
        holders == 0) {
        // The monitor is told first, while the slot still holds this waypoint.
        services.OnWaypointDeleted(static_cast<int16_t>(slot));
        store.DeleteWaypoint(static_cast<int16_t>(slot));
    }
    // Done last, because the points behind the removed one have moved forward and their numbers
    // drop by one.
    UpdateRouteWaypointNames(route, &mOwner);
    tGroupManagerClient(mOwner).PostRefreshDisplay();
}

// A map place is opened by its handle, with 0 as the waypoint index; a stored waypoint is opened
// by its index, with an empty handle. The flag decides which of the two identifies the point.
void tEditRouteWaypointsPage::_View() {
    if (mWaypoint == kNoWaypoint) {
        Beep();
        return;
    }
    const tRefPtr<tWindow> self(this);
    const tPointRequest request(0);
    if (mIsMapPlace)
        MakeRef<tWaypointInfoPage>(self, tWaypointInfoPage::kMapObject, 0, mMapPlace, 0, request,
                                   0);
    else
        MakeRef<tWaypointInfoPage>(self, tWaypointInfoPage::kStoredWaypoint, mWaypoint,
                                   tCountedHandle(), 0, request, 0);
}
