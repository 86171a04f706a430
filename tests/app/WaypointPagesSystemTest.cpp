// The waypoint pages in the running unit, through the landed marking and menu actions: quick
// save stores the next default name at a given position and shows its notice; menu item 2024
// opens Delete Icons; Selected Item on a stored waypoint opens its information page, which EXIT
// closes again.
#include <atomic>
#include <string>

#include "FrameDriver.h"
#include "base/text/Char16.h"
#include "events/generator/EventGenerator.h"
#include "events/requests/QueryBroker.h"
#include "events/startup/StartupSequenceHooks.h"
#include "storage/store/DataStorageClient.h"
#include "windows/actions/MenuActionLinks.h"
#include "windows/menus/MenuItem.h"
#include "windows/menus/MenuItemWindow.h"
#include "windows/menus/MenuListWindow.h"

namespace {

using namespace emulator_driver;

enum : int {
    kTaskDidNotRun = 50,
    kNoNotice = 51,
    kNotStored = 52,
    kWrongWaypoint = 53,
    kNoMenuRow = 54,
    kWrongPage = 55,
    kPageNotClosed = 56,
    kFrameUnchanged = 57,
};

constexpr int32_t kNorthing = 5000000;
constexpr int32_t kEasting = -12000000;

std::atomic<int> gTaskDone{0};
std::atomic<int32_t> gValue{-1};
std::string gName;  // written by the task before gTaskDone, read after it

void _RunTask(tTaskEntry body) {
    gTaskDone.store(0);
    RunAsTask(body, "WaypointPages");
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

// The window key of the topmost popup as id, -1 without popups.
void _ReadTopKey(int32_t) {
    int32_t id = -1;
    if (const tGroupEntry* top = GroupManager().Popups().Top())
        if (const tRefPtr<tWindow> window = WindowOfHandle(top->mWindow))
            id = window->mKey.mCategory * 10000 + window->mKey.mWindowId;
    gValue.store(id);
    _Finish();
}

int32_t _TopKey() {
    Settle();
    _RunTask(_ReadTopKey);
    return gValue.load();
}

// ---- Quick save ----------------------------------------------------------------------------

void _QuickSaveAtCursor(int32_t) {
    {
        tMutexLock lock(EventGenerator().Mutex());
        EventGenerator().mMapCursor[0] = kNorthing;
        EventGenerator().mMapCursor[1] = kEasting;
        EventGenerator().mMapCursorFlag = 1;
    }
    const int16_t active = GroupManager().GetActiveWindowIndex();
    const tGroupEntry& entry = GroupManager().Group().Entry(active < 0 ? 0 : active);
    if (const tRefPtr<tWindow> window = WindowOfHandle(entry.mWindow)) {
        tWindowLock lock(window->Mutex());
        window->QuickSaveWaypoint();
    }
    _Finish();
}

void _ReadLastWaypoint(int32_t) {
    tDataStorageClient store;
    uint16_t count = 0, slot = 0;
    store.GetWaypointCount(&count);
    tWaypoint waypoint;
    if (count > 0 && store.GetWaypointIndexAt(static_cast<int16_t>(count - 1), &slot) == 0)
        store.ReadWaypoint(static_cast<int16_t>(slot), &waypoint);
    gName = _Plain(waypoint.mName);
    gValue.store(waypoint.mPosition == tMercatorPoint(kNorthing, kEasting) ? count : -count);
    _Finish();
}

void _StoreTwoNamed(int32_t) {
    tDataStorageClient store;
    for (const char* name : {"001", "003"}) {
        tWaypoint waypoint;
        waypoint.mName = tString(name);
        uint16_t slot = 0;
        store.CreateWaypoint(waypoint, &slot);
    }
    _Finish();
}

void _QuickSaveScenario() {
    const QImage first = WaitForFirstFrame();
    StartProbe();
    _RunTask(_StoreTwoNamed);
    _RunTask(_QuickSaveAtCursor);
    if (TopPopup().isEmpty()) _exit(kNoNotice);
    if (Frame() == first) _exit(kFrameUnchanged);
    _RunTask(_ReadLastWaypoint);
    if (gValue.load() == 0) _exit(kNotStored);
    if (gValue.load() != 3 || gName != "002") {
        std::fprintf(stderr, "stored %d, last named %s\n", gValue.load(), gName.c_str());
        _exit(kWrongWaypoint);
    }
    Keys("E");
    if (!TopPopup().isEmpty()) _exit(kPageNotClosed);
    SwitchOff();
}

// ---- Menu item 2024 ------------------------------------------------------------------------

// No default menu lists item 2024, and Selected Item (2049) is in the find menu of the map page
// only: the item's row is built beside the first row of the open menu, as the menu list builds
// its rows, and chosen with RIGHT, as the menu list passes the key on.
void _ChooseItem(int32_t itemId) {
    int32_t result = kNoMenuRow;
    const tGroupEntry* top = GroupManager().Popups().Top();
    const tRefPtr<tWindow> list = top ? WindowOfHandle(top->mWindow) : tRefPtr<tWindow>();
    auto* menu = dynamic_cast<tMenuListWindow*>(list.Get());
    const tRefPtr<tWindow> first =
        menu && menu->RowCount() > 0 ? WindowOfHandle(menu->Row(0)) : tRefPtr<tWindow>();
    const tMenuItemActions actions = MenuItemActions(itemId);
    if (first && actions.select) {
        tWindowArgs args;
        args.key = {kCategoryMenuRow, itemId};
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

void _ChooseDeleteMyIcons(int32_t) { _ChooseItem(2024); }
void _ChooseSelectedItem(int32_t) { _ChooseItem(2049); }

void _DeleteIconsScenario() {
    WaitForFirstFrame();
    StartProbe();
    Keys("M");
    const QImage menu = Frame();
    _RunTask(_ChooseDeleteMyIcons);
    if (gValue.load() != 0) _exit(kNoMenuRow);
    if (_TopKey() != 12018) _exit(kWrongPage);
    if (Frame() == menu) _exit(kFrameUnchanged);
    Keys("E");
    if (_TopKey() == 12018) _exit(kPageNotClosed);
    SwitchOff();
}

// ---- Selected Item -------------------------------------------------------------------------

// A stored waypoint, and the map cursor's search result naming it as the selected item.
void _SelectStoredWaypoint(int32_t) {
    tWaypoint waypoint;
    waypoint.mName = tString("CAMP");
    waypoint.mPosition = tMercatorPoint(kNorthing, kEasting);
    waypoint.mSymbol = 10023;
    uint16_t slot = 0;
    tDataStorageClient().CreateWaypoint(waypoint, &slot);
    tQueryBroker& broker = StartupSequenceHooks().QueryBroker();
    // The event generator's mutex comes before the broker's.
    const int16_t mapWindow = MenuActionLinks().ActiveMapWindow();
    {
        tMutexLock lock(broker.Mutex());
        tQueryBroker::tKept& kept = broker.MapResult(tQueryBroker::kWaypointsRoutes, mapWindow);
        kept.ready = 1;
        kept.flag = 1;
        kept.value = static_cast<int16_t>(slot);
    }
    _Finish();
}

// The first screen is the map without a fix, whose "?" blinks: its frames are compared in the
// blink's on phase.
void _SelectedItemScenario() {
    WaitForFirstFrame();
    StartProbe();
    const QImage first = SteadyFrame(kFrameUnchanged);
    _RunTask(_SelectStoredWaypoint);
    Keys("W");
    const QImage menu = SteadyFrame(kFrameUnchanged);
    _RunTask(_ChooseSelectedItem);
    if (gValue.load() != 0) _exit(kNoMenuRow);
    if (_TopKey() != 12040) _exit(kWrongPage);
    if (TopPopup() != QRect(QPoint(0, 0), QPoint(179, 239))) _exit(kWrongPage);
    if (SteadyFrame(kFrameUnchanged) == menu) _exit(kFrameUnchanged);
    Keys("E");
    if (!TopPopup().isEmpty()) _exit(kPageNotClosed);
    if (SteadyFrame(kFrameUnchanged) != first) _exit(kFrameUnchanged);
    SwitchOff();
}

TEST(WaypointPagesSystemTest, QuickSaveStoresTheNextDefaultNameAndShowsTheNotice) {
    ExpectScenarioPasses("quick_save", _QuickSaveScenario);
}

TEST(WaypointPagesSystemTest, MenuItem2024OpensDeleteIcons) {
    ExpectScenarioPasses("delete_icons", _DeleteIconsScenario);
}

TEST(WaypointPagesSystemTest, SelectedItemOnAStoredWaypointOpensItsInformationPage) {
    ExpectScenarioPasses("selected_item", _SelectedItemScenario);
}

}  // namespace
