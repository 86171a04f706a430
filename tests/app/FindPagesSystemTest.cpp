// The find pages in the running unit: with three stored waypoints, the find menu's "My
// Waypoints" opens the Find By popup, "Nearest" lists the waypoints by distance as the real
// DataSearch answers, and ENTER opens the nearest one's information page.
#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "FailureFrame.h"
#include "FrameDriver.h"
#include "FrameText.h"
#include "base/text/Char16.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "pages/find/FindResultsPage.h"
#include "pages/waypoints/WaypointInfoPage.h"
#include "storage/store/DataStorageClient.h"
#include "windows/menus/MenuItem.h"
#include "windows/menus/MenuItemWindow.h"
#include "windows/menus/MenuListWindow.h"

namespace {

using namespace emulator_driver;

enum : int {
    kTaskDidNotRun = 50,
    kNoMenuRow = 51,
    kNoFindBy = 52,
    kWrongFindBySize = 53,
    kNoResults = 54,
    kWrongRows = 55,
    kNoInformationPage = 56,
    kWrongWaypoint = 57,
    kNoFindByName = 58,
    kWrongEntry = 59,
};

std::atomic<int> gTaskDone{0};
std::atomic<int32_t> gValue{-1};
std::string gText;  // written by the task before gTaskDone, read after it

void _RunTask(tTaskEntry body) {
    gTaskDone.store(0);
    RunAsTask(body, "FindPages");
    if (!WaitFor([] { return gTaskDone.load() != 0; })) _exit(kTaskDidNotRun);
}

void _Finish() {
    gTaskDone.store(1);
    ParkTask();
}

std::string _Plain(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(tChar16::Code(text.At(i)));
    return out;
}

tRefPtr<tWindow> _TopWindow() {
    const tGroupEntry* top = GroupManager().Popups().Top();
    return top ? WindowOfHandle(top->mWindow) : tRefPtr<tWindow>();
}

void _ReadTopKey(int32_t) {
    const tRefPtr<tWindow> window = _TopWindow();
    gValue.store(window ? window->mKey.mCategory * 10000 + window->mKey.mWindowId : -1);
    _Finish();
}

int32_t _TopKey() {
    Settle();
    _RunTask(_ReadTopKey);
    return gValue.load();
}

struct tStoredWaypoint {
    const char* name;
    double north;
};
const std::vector<tStoredWaypoint>* gWaypoints = nullptr;

// The waypoints of gWaypoints, each its distance north of the present position.
void _StoreWaypoints(int32_t) {
    tPosition present;
    {
        tMutexLock lock(NavigationMonitor().Mutex());
        present = NavigationMonitor().mValues.mPosition;
    }
    tDataStorageClient store;
    for (const tStoredWaypoint& row : *gWaypoints) {
        tWaypoint waypoint;
        waypoint.mName = tString(row.name);
        waypoint.mPosition =
            tMercatorPoint(tPosition(present.mLatitude + row.north, present.mLongitude));
        waypoint.mSymbol = 10003;
        uint16_t slot = 0;
        store.CreateWaypoint(waypoint, &slot);
    }
    _Finish();
}

// "My Waypoints" chosen in the open menu: its row is built beside the menu's first row, as the
// menu list builds its rows, and chosen as the menu list passes ENTER on.
void _ChooseMyWaypoints(int32_t) {
    int32_t result = kNoMenuRow;
    auto* menu = dynamic_cast<tMenuListWindow*>(_TopWindow().Get());
    const tRefPtr<tWindow> first =
        menu && menu->RowCount() > 0 ? WindowOfHandle(menu->Row(0)) : tRefPtr<tWindow>();
    const tMenuItemActions actions = MenuItemActions(2042);
    if (first && actions.select) {
        tWindowArgs args;
        args.key = {kCategoryMenuRow, 2042};
        args.rect = {first->mX, first->mY, first->mW, first->mH};
        args.owner = first->mOwner;
        args.mutex = first->Mutex();
        args.context = first->mContext;
        args.manager = first->mWindowManager;
        args.language = first->mLanguage;
        const tRefPtr<tMenuItemWindow> row = MakeRef<tMenuItemWindow>(args);
        if (row) {
            tWindowLock lock(row->Mutex());
            actions.select(*row, 3);
            result = 0;
        }
    }
    gValue.store(result);
    _Finish();
}

void _ReadTopHeight(int32_t) {
    const tRefPtr<tWindow> window = _TopWindow();
    gValue.store(window ? window->mH : -1);
    _Finish();
}

// The result rows of the top page joined by "|", once it is no longer busy; empty before.
void _ReadRows(int32_t) {
    gText.clear();
    const tRefPtr<tWindow> window = _TopWindow();
    if (auto* page = dynamic_cast<tFindResultsPage*>(window.Get())) {
        tWindowLock lock(page->Mutex());
        if (!page->Busy())
            for (const tString& row : page->RowTexts())
                gText += (gText.empty() ? "" : "|") + _Plain(row);
    }
    _Finish();
}

void _ReadInformationName(int32_t) {
    gText.clear();
    const tRefPtr<tWindow> window = _TopWindow();
    if (auto* page = dynamic_cast<tWaypointInfoPage*>(window.Get())) {
        tWindowLock lock(page->Mutex());
        gText = _Plain(page->Waypoint().mName);
    }
    _Finish();
}

void _NearestWaypointsScenario() {
    WaitForFirstFrame();
    StartProbe();
    // The unit starts in easy mode, whose find menu and searches know only the home waypoint.
    Keys("M D10 N L N");
    // Three waypoints north of the present position, stored out of distance order.
    const std::vector<tStoredWaypoint> waypoints = {
        {"FAR", 0.0030}, {"NEAR", 0.0010}, {"MID", 0.0020}};
    gWaypoints = &waypoints;
    _RunTask(_StoreWaypoints);
    Keys("W");
    _RunTask(_ChooseMyWaypoints);
    if (gValue.load() != 0) _exit(kNoMenuRow);
    if (_TopKey() != 12037) _exit(kNoFindBy);
    _RunTask(_ReadTopHeight);
    if (gValue.load() != 82) _exit(kWrongFindBySize);
    Keys("N");
    if (const int32_t top = _TopKey(); top != 12038) {
        std::fprintf(stderr, "top %d after Nearest\n", top);
        _exit(kNoResults);
    }
    std::string rows;
    const bool listed = WaitFor([&] {
        Settle();
        _RunTask(_ReadRows);
        rows = gText;
        return !rows.empty();
    });
    if (!listed) _exit(kNoResults);
    if (rows != "[0:10003]\tNEAR|[0:10003]\tMID|[0:10003]\tFAR") {
        std::fprintf(stderr, "rows %s\n", rows.c_str());
        _exit(kWrongRows);
    }
    Keys("N");
    if (_TopKey() != 12040) _exit(kNoInformationPage);
    _RunTask(_ReadInformationName);
    if (gText != "NEAR") _exit(kWrongWaypoint);
    SwitchOff();
}

// Find By Name over the waypoints "001" and "002": once ENT moves the focus to the list, the
// entry above it shows the selected row's whole name, its leading zeros included, from the
// field's left edge, and DOWN puts the next row's name there.
void _NumberedNamesScenario() {
    WaitForFirstFrame();
    StartProbe();
    ToAdvancedMode(kNoMenuRow);
    const std::vector<tStoredWaypoint> waypoints = {{"001", 0.0010}, {"002", 0.0020}};
    gWaypoints = &waypoints;
    _RunTask(_StoreWaypoints);
    Keys("W");
    SelectMenuRow("My Waypoints", kNoMenuRow);
    Keys("N");
    if (_TopKey() != 12037) _exit(kNoFindBy);
    Keys("D N");
    if (_TopKey() != 12039) _exit(kNoFindByName);
    // The entry's field: 5, 5, 170 x 39 under its caption row; its text starts 3 pixels in.
    const QRect field(QPoint(5, 22), QPoint(174, 43));
    const auto expectName = [&](const char* name) {
        const QImage frame = Frame();
        std::optional<QPoint> at;
        int inkLeft = 0;  // the first glyph column's distance from the pen
        ReadOnUnit(
            [&] {
                const tString text(name);
                at = frame_text::FindLine(frame, 11, text, field);
                const frame_text::tInk ink = frame_text::InkOf(11, text);
                inkLeft = ink.width;
                for (const QPoint& p : ink.glyph) inkLeft = std::min(inkLeft, p.x());
            },
            kWrongEntry);
        if (!at || at->x() != 8 + inkLeft) {
            std::fprintf(stderr, "the entry does not show \"%s\" from its left edge\n", name);
            ReportFailureFrame(frame, std::string("find_by_name_") + name);
            _exit(kWrongEntry);
        }
    };
    Keys("N");
    expectName("001");
    Keys("D");
    expectName("002");
    SwitchOff();
}

TEST(FindPagesSystemTest, MyWaypointsNearestListsByDistanceAndOpensTheNearest) {
    ExpectScenarioPasses("find_nearest_waypoints", _NearestWaypointsScenario);
}

TEST(FindPagesSystemTest, FindByNameShowsTheSelectedRowsWholeNameInTheEntry) {
    ExpectScenarioPasses("find_by_name_numbers", _NumberedNamesScenario);
}

}  // namespace
