// "Planning Route" on the map page in the running unit: a new route is handed to the map
// window as "Add from map" does, ENTER adds a route point at the cursor, the cursor moves and
// ENTER adds a second one. The LCD shows the leg between them in the route's colour along the
// line between the two points' pixels, where the map shows them.
// clang-format off
// Before Qt's headers, whose "slots" macro would spoil its declarations.
#include "FailureFrame.h"
#include "windows/groups/DefaultGroups.h"
// clang-format on
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include "FrameDriver.h"
#include "plotter/pages/MapPage.h"
#include "plotter/view/MapViewState.h"
#include "storage/store/DataStorageClient.h"
#include "windows/base/MessageBox.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManagerProduct.h"

namespace {

using namespace emulator_driver;

enum : int {
    kNotRegistered = 50,
    kNoRoute = 51,
    kNotPlanning = 52,
    kFirstNotAdded = 53,
    kSecondNotAdded = 54,
    kPointsNotApart = 55,
    kNoLeg = 56,
    kNoAnswer = 57,
    kNoticeStays = 58,
    kTimersStay = 59,
};

std::atomic<int> gRouteMade{0};  // 1 made, 2 failed
int16_t gRoute = 0;

// What "Add from map" of the route's waypoint list does: record 29 of map window 0 in
// "Planning Route" at the route's start, and the main screen group.
void _StartPlanning(int32_t) {
    tDataStorageClient store;
    uint16_t slot = 0;
    if (store.CreateRoute(tString("R"), &slot) != 0) {
        gRouteMade.store(2);
        ParkTask();
    }
    gRoute = static_cast<int16_t>(slot);
    tMapViewState state;
    LoadMapViewState(nullptr, 0, &state);
    state.range = 1287.0;  // 0.8 statute miles across: a straight leg
    state.mode = kMapModePlanningRoute;
    state.routeIndex = slot;
    state.routeInsertPosition = 0;
    SaveMapViewState(nullptr, 0, state, false);
    tGroupManagerClient groups;
    groups.PostSelectGroup(MainGroupOf(ProductFlags()), 0);
    groups.PostSetKeyInputAll(0);
    gRouteMade.store(1);
    ParkTask();
}

struct tPlanState {
    bool found = false;
    int32_t mode = 0;
    int32_t insertPosition = 0;
    int points = 0;
    QPoint screen[2];  // the route's first two points where the map area shows them
    QPoint cursor;
};

std::atomic<int> gAsked{0};
tPlanState gState;

void _ReadPlan(int32_t) {
    tPlanState state;
    const tRefPtr<tWindow> window = ScreenWindow(tMapPage::kWindow0Key);
    if (auto* page = window ? dynamic_cast<tMapPage*>(window.Get()) : nullptr) {
        tWindowLock lock(page->Mutex());
        state.found = true;
        state.mode = page->ViewState().mode;
        state.insertPosition = page->ViewState().routeInsertPosition;
        state.cursor = QPoint(page->MapLeft() + page->CursorPoint().mX,
                              page->MapTop() + page->CursorPoint().mY);
        tDataStorageClient store;
        uint16_t count = 0;
        store.GetRouteWaypointCount(gRoute, &count);
        state.points = count;
        for (int16_t i = 0; i < 2 && i < count; ++i) {
            uint16_t number = 0;
            tWaypoint waypoint;
            if (store.GetRouteWaypoint(gRoute, i, &number) != 0 ||
                store.ReadWaypoint(static_cast<int16_t>(number), &waypoint) != 0)
                continue;
            const tPoint16 p = page->ShownView().WorldToScreen(waypoint.mPosition);
            state.screen[i] = QPoint(page->MapLeft() + p.mX - page->ScrollOffset().mX,
                                     page->MapTop() + p.mY - page->ScrollOffset().mY);
        }
    }
    gState = state;
    gAsked.store(2);
    ParkTask();
}

tPlanState _Plan() {
    Settle();
    gAsked.store(1);
    RunAsTask(_ReadPlan, "ReadPlan");
    if (!WaitFor([] { return gAsked.load() == 2; })) _exit(kNoAnswer);
    return gState;
}

// How many timers EventGenerator's table holds, once the unit is at rest.
int16_t _Timers() {
    static std::atomic<int16_t> count{0};
    ReadOnUnit([] { count.store(EventGenerator().TimerCount()); }, kNoAnswer);
    return count.load();
}

// ENTER, then the "Waypoint Added" notice is left to close itself (after 3 seconds).
bool _NoticeShown() {
    const tWindowKey top = TopPopupKey();
    return SameWindowKey(top, tMessageBox::kKey);
}

void _AddPoint() {
    Keys("N");
    WaitFor(_NoticeShown, std::chrono::seconds(5));
    if (!WaitFor([] { return !_NoticeShown(); })) _exit(kNoticeStays);
}

// The points of the line from a to b at tenths 4 to 6, away from the points' symbols.
std::vector<QPoint> _Samples(QPoint a, QPoint b) {
    std::vector<QPoint> out;
    for (int i = 4; i <= 6; ++i)
        out.emplace_back(static_cast<int>(std::lround(a.x() + (b.x() - a.x()) * i / 10.0)),
                         static_cast<int>(std::lround(a.y() + (b.y() - a.y()) * i / 10.0)));
    return out;
}

void _Run() {
    WaitForFirstFrame();
    StartProbe();
    if (!PageRegistry().HasPage(tMapPage::kWindow0Key)) _exit(kNotRegistered);
    for (int i = 0; i < 5 && !TopPopup().isEmpty(); ++i) Keys("E");
    RunAsTask(_StartPlanning, "StartPlanning");
    if (!WaitFor([] { return gRouteMade.load() != 0; }) || gRouteMade.load() != 1) _exit(kNoRoute);
    tPlanState state = _Plan();
    if (!state.found || state.mode != kMapModePlanningRoute) _exit(kNotPlanning);
    const QImage before = RepaintedFrame();

    _AddPoint();
    state = _Plan();
    if (state.points != 1 || state.insertPosition != 1) _exit(kFirstNotAdded);
    // Every key press leaves one-shot timers in EventGenerator's table for up to 3 seconds;
    // forty quick presses fill it, and the notice's time-out would find no room. ENTER waits
    // until the table holds no more than before them.
    const int16_t timers = _Timers();
    Keys("R30 D10");
    if (!WaitFor([&] { return _Timers() <= timers; })) _exit(kTimersStay);
    _AddPoint();
    state = _Plan();
    if (state.points != 2 || state.insertPosition != 2) _exit(kSecondNotAdded);
    const QPoint a = state.screen[0], b = state.screen[1];
    if (std::abs(b.x() - a.x()) < 24 || std::abs(b.y() - a.y()) < 8) {
        std::fprintf(stderr, "points at (%d, %d) and (%d, %d)\n", a.x(), a.y(), b.x(), b.y());
        _exit(kPointsNotApart);
    }
    // The leg: the samples between the points share one colour that the map had not there.
    const QImage after = RepaintedFrame();
    const std::vector<QPoint> samples = _Samples(a, b);
    std::map<QRgb, int> colours;
    for (const QPoint& p : samples) ++colours[after.pixel(p)];
    QRgb leg = 0;
    int most = 0;
    for (const auto& [colour, count] : colours)
        if (count > most) leg = colour, most = count;
    int onLeg = 0;
    for (const QPoint& p : samples) {
        bool near = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) near = near || after.pixel(p + QPoint(dx, dy)) == leg;
        onLeg += near && before.pixel(p) != leg;
    }
    if (most < 2 || onLeg != static_cast<int>(samples.size())) {
        ReportFailureFrame(after, "map_route_planning_system");
        std::fprintf(stderr, "points at (%d, %d) and (%d, %d): %d of %zu samples on the leg\n",
                     a.x(), a.y(), b.x(), b.y(), onLeg, samples.size());
        _exit(kNoLeg);
    }
    SwitchOff();
}

}  // namespace

TEST(MapRoutePlanningSystem, TwoPointsAddedWithTheCursorShowTheLegBetweenThem) {
    ExpectScenarioPasses("map_route_planning", _Run);
}
