/*
 * Turns a trail into a followed route in two halves joined by a run number. NavigateTrail issues
 * the number, puts up the wait notice, clears out the old routes and asks for the new one;
 * CompleteNavigateTrail later claims the number, stores the points and starts navigation.
 * gWaitingRun decides between them: if the notice closes first, the number is gone and the late
 * answer is dropped. The old routes are removed in the first half, so cancelling the wait does not
 * bring them back.
 */
#include "windows/actions/NavigateTrail.h"

#include <atomic>
#include <vector>

#include "base/text/TextCatalogue.h"
#include "storage/store/DataStorageClient.h"
#include "windows/actions/MenuActionLinks.h"
#include "windows/actions/MenuActions.h"
#include "windows/actions/UserDataFunctions.h"
#include "windows/base/MessageBox.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/menus/MenuItemWindow.h"

namespace {

constexpr tUiText kTextHome = TranslatedText("(Home)");
constexpr tUiText kTextWorking = TranslatedText("Working...");
constexpr tUiText kTextPleaseWait = TranslatedText("Creating a route from the trail. Please wait.");
constexpr tUiText kTextNoRoute = TranslatedText("A route could not be created from the trail.");
constexpr tUiText kTextRouteFull =
    TranslatedText("The route is full. The remaining trail points were not added.");
constexpr int32_t kIconNotice = 70;
constexpr int32_t kPointSymbol = 10043;
constexpr int32_t kTemporaryKind = 1;
// Bounds the removal walk should a route refuse to go.
constexpr int32_t kMaxRemovals = 101;

// The number of the run whose route is awaited (0: none). It is cleared when the run ends or
// its wait notice closes, so that a late event 23 does nothing.
std::atomic<uint32_t> gWaitingRun{0};
// Source of the run numbers. A notice left over from an earlier run holds a number that differs
// from the awaited one, so closing it cannot cancel the newer run.
std::atomic<uint32_t> gLastRun{0};

// The wait notice of one run: EXIT closes it, and closing it cancels that run.
class tTrailWaitNotice : public tMessageBox {
public:
    tTrailWaitNotice(const tRefPtr<tWindow>& parent, const tString& title, const tString& text,
                     uint32_t run)
        : tMessageBox(parent, title, text, kIconNotice, 0, 1, 0, tString(), tString(), tString(),
                      tString()),
          mRun(run) {}
    void OnExitKey(bool pressed) override {
        // Cancels on the release and before the base class handles the key, so the run is no
        // longer awaited when the box reacts.
        if (!pressed) _Cancel();
        tMessageBox::OnExitKey(pressed);
    }
    void OnClose() override {
        _Cancel();
        tMessageBox::OnClose();
    }

private:
    void _Cancel() {
        // Works on a copy because a failed compare_exchange_strong writes the value it found into
        // its first argument, which would give mRun another run's number. With run 5 awaited, the
        // notice of run 4 fails the comparison and leaves 5 in place.
        uint32_t run = mRun;
        gWaitingRun.compare_exchange_strong(run, 0);
    }
    uint32_t mRun;
};

// Deletes the route and the program-made waypoints it used.
void _RemoveRoute(tDataStorageClient& store, int16_t route) {
    tMenuActionLinks& links = MenuActionLinks();
    links.OnRouteDeleted(route);
    uint16_t count = 0;
    store.GetRouteWaypointCount(route, &count);
    std::vector<int16_t> points;
    for (int16_t position = 0; position < static_cast<int16_t>(count); ++position) {
        uint16_t number = 0;
        if (store.GetRouteWaypoint(route, position, &number) == 0)
            points.push_back(static_cast<int16_t>(number));
    }
    // Collected first: deleting a waypoint may shorten the route being read.
    for (int16_t number : points) {
        tWaypoint waypoint;
        // Waypoints of kind 0 outlive the route that used them, and unreadable ones are passed
        // over. The points made by StoreTrailRoutePoints carry kTemporaryKind, so they are deleted
        // with their route.
        if (store.ReadWaypoint(number, &waypoint) != 0 || waypoint.mKind == 0) continue;
        links.OnWaypointDeleted(number);
        store.DeleteWaypoint(number);
    }
    store.DeleteRoute(route);
}

// Removes every route named name, walking the list again from its start after each removal.
void _RemoveRoutesNamed(tDataStorageClient& store, const tString& name) {
    for (int32_t removals = 0; removals < kMaxRemovals; ++removals) {
        uint16_t count = 0;
        store.GetRouteCount(&count);
        // A position in the list is not a route index: GetRouteIndexAt translates one into the
        // other, and _RemoveRoute needs the index. -1 means that no route matched, which ends the
        // walk.
        int16_t match = -1;
        for (int16_t position = 0; position < static_cast<int16_t>(count) && match < 0;
             ++position) {
            uint16_t slot = 0;
            tString routeName;
            if (store.GetRouteIndexAt(position, &slot) == 0 &&
                store.ReadRouteName(static_cast<int16_t>(slot), &routeName) == 0 &&
                routeName == name)
                match = static_cast<int16_t>(slot);
        }
        if (match < 0) return;
        _RemoveRoute(store, match);
    }
}

}  // namespace

void StoreTrailRoutePoints(tWindow& parent, tDataStorageClient& store, int16_t route,
                           const std::vector<tMercatorPoint>& points, int32_t time, bool reversed) {
    const size_t count = points.size();
    for (size_t i = 0; i < count; ++i) {
        tWaypoint waypoint;
        // Reversed with 4 points, i = 0 takes points[3] and i = 3 takes points[0], while the route
        // positions still count up from 0.
        waypoint.mPosition = points[reversed ? count - 1 - i : i];
        waypoint.mTime = time;
        waypoint.mSymbol = kPointSymbol;
        waypoint.mKind = kTemporaryKind;
        uint16_t number = 0;
        const int32_t result = store.CreateWaypoint(waypoint, &number);
        if (result != 0) {
            ShowWaypointStoreError(parent, result);
            return;
        }
        if (store.InsertRouteWaypoint(route, static_cast<int16_t>(i),
                                      static_cast<int16_t>(number)) != 0) {
            // Without this the waypoint would stay in storage with no route using it. Points
            // inserted earlier remain, so the caller keeps a shortened route.
            store.DeleteWaypoint(static_cast<int16_t>(number));
            ShowMenuError(parent, kTextRouteFull);
            return;
        }
    }
}

bool NavigateTrailWaiting() { return gWaitingRun != 0; }

void NavigateTrail(tMenuItemWindow& row, int32_t) {
    const tRefPtr<tWindow> parent(&row);
    uint32_t run = ++gLastRun;
    // Zero means that no run waits, so it is skipped when the counter wraps.
    if (run == 0) run = ++gLastRun;
    // Set before the route is requested, since an answer that found zero here would be ignored.
    gWaitingRun = run;
    MakeRef<tTrailWaitNotice>(parent, UiText(kTextWorking, row.mLanguage),
                              UiText(kTextPleaseWait, row.mLanguage), run);
    tDataStorageClient store(&row.mOwner);
    _RemoveRoutesNamed(store, UiText(kTextHome, row.mLanguage));
    tMenuActionLinks& links = MenuActionLinks();
    links.CreateRouteFromTrail(links.LoadActiveTrail());
}

void CompleteNavigateTrail(tMenuItemWindow& row) {
    // Reads and clears the number in one step, so if several rows hear the broadcast, just one
    // stores the route. The notice closed further down then finds nothing left to cancel.
    if (gWaitingRun.exchange(0) == 0) return;
    CloseMenus(row);
    tMenuActionLinks& links = MenuActionLinks();
    const int32_t time = links.LocalTimeSeconds();
    std::vector<tMercatorPoint> points;
    const bool ready = links.TakeRouteFromTrail(&points);
    tGroupManagerClient groupManager(row.mOwner);
    groupManager.PostCloseWindow(tMessageBox::kKey);
    if (!ready) return ShowMenuError(row, kTextNoRoute);

    tDataStorageClient store(&row.mOwner);
    uint16_t route = 0;
    const int32_t created = store.CreateRoute(tString(), &route);
    if (created == 2) return ShowMenuError(row, kTextOutOfSpace);
    if (created == 3) return ShowMenuError(row, kTextNoMoreRoutes);
    if (created != 0) return;
    const int16_t routeIndex = static_cast<int16_t>(route);
    store.RenameRoute(routeIndex, UiText(kTextHome, row.mLanguage));
    // Reversed, so the last trail point becomes the first route point and the route leads back. If
    // storing stops early, navigation still starts with the points that went in.
    StoreTrailRoutePoints(row, store, routeIndex, points, time, true);
    UserDataFunctions().UpdateRouteWaypointNames(routeIndex, &row.mOwner);
    links.StartRouteNavigation(routeIndex);
    groupManager.PostRefreshDisplay();
}
