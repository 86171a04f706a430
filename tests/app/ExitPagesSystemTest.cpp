// The exit pages in the running unit: Selected Item on a kept highway exit of the active map
// window opens the highway exit page with the exit's title, whose services list beeps when it
// has none and which EXIT closes; "Highway Exits" opens Find Exit or its error box.
#include <atomic>
#include <string>

#include "FrameDriver.h"
#include "base/text/Char16.h"
#include "events/requests/QueryBroker.h"
#include "events/startup/StartupSequenceHooks.h"
#include "search/messages/DataSearchReplies.h"
#include "search/records/CountedResult.h"
#include "search/records/SearchResults.h"
#include "windows/actions/MenuActionLinks.h"
#include "windows/menus/MenuItem.h"
#include "windows/menus/MenuItemWindow.h"
#include "windows/menus/MenuListWindow.h"

namespace {

using namespace emulator_driver;

enum : int {
    kTaskDidNotRun = 50,
    kNoMenuRow = 54,
    kWrongPage = 55,
    kPageNotClosed = 56,
    kFrameUnchanged = 57,
    kWrongTitle = 58,
    kScrollBarShown = 59,
};

std::atomic<int> gTaskDone{0};
std::atomic<int32_t> gValue{-1};
std::string gTitle;  // written by the task before gTaskDone, read after it

void _RunTask(tTaskEntry body) {
    gTaskDone.store(0);
    RunAsTask(body, "ExitPages");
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

// The topmost popup's key as category * 10000 + id (-1 without popups) and its title.
void _ReadTop(int32_t) {
    int32_t id = -1;
    gTitle.clear();
    if (const tGroupEntry* top = GroupManager().Popups().Top())
        if (const tRefPtr<tWindow> window = WindowOfHandle(top->mWindow)) {
            id = window->mKey.mCategory * 10000 + window->mKey.mWindowId;
            gTitle = _Plain(window->mTitle);
        }
    gValue.store(id);
    _Finish();
}

int32_t _TopKey() {
    Settle();
    _RunTask(_ReadTop);
    return gValue.load();
}

// Chooses a menu item through a row built beside the open menu's first row.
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

void _ChooseSelectedItem(int32_t) { _ChooseItem(2049); }

// With a service at the kept exit.
std::atomic<bool> gWithService{false};
void _ChooseHighwayExits(int32_t) { _ChooseItem(2044); }

// The map cursor's search result naming a highway exit, with the exit and its highway kept
// for the active map window as the broker keeps replies 58 and 59.
void _SelectExit(int32_t) {
    tQueryBroker& broker = StartupSequenceHooks().QueryBroker();
    const int16_t window = MenuActionLinks().ActiveMapWindow();
    tObjectInfoResult information;
    information.mFirstText = tString("12B");
    information.mSecondText = tString("Main St");
    information.mThirdText = tString("305");
    if (gWithService.load()) {
        tExitResult diner;
        diner.mName = tString("Diner");
        diner.mKind = 'N';
        diner.mDescription = tString("Food");
        diner.mTextCount = 1;
        diner.mTexts = tRefArray<tString>::Make(1);
        diner.mTexts[0] = tString("Open 24 Hours");
        information.mServiceCount = 1;
        information.mServices = tRefArray<tExitResult>::Make(1);
        information.mServices[0] = diner;
    }
    tStreetName highway;
    highway.mName = tString("44 (Interstate)");
    {
        tMutexLock lock(broker.Mutex());
        tQueryBroker::tKept& object = broker.MapResult(tQueryBroker::kObjectInfo, window);
        tRefPtr<tDataSearchReply> found(MakeRef<tDataSearchReply>(1).Get());
        found->mKind = 8;
        object = {1, 1, 0, found};
        tRefPtr<tDataSearchReply> exit(MakeRef<tHighwayExitsReply>().Get());
        SetResult(exit.Get(), information);
        broker.ExitList(window) = {1, 0, 0, exit};
        tRefPtr<tDataSearchReply> details(MakeRef<tExitDetailsReply>().Get());
        SetResult(details.Get(), highway);
        broker.ExitDetails(window) = {1, 0, 0, details};
    }
    _Finish();
}

// The first screen is the map without a fix, whose "?" blinks: its frames are compared in the
// blink's on phase.
void _SelectedExitScenario() {
    WaitForFirstFrame();
    StartProbe();
    const QImage first = SteadyFrame(kFrameUnchanged);
    _RunTask(_SelectExit);
    Keys("W");
    const QImage menu = SteadyFrame(kFrameUnchanged);
    _RunTask(_ChooseSelectedItem);
    if (gValue.load() != 0) _exit(kNoMenuRow);
    if (_TopKey() != 12053) _exit(kWrongPage);
    if (gTitle != "I-44 Exit 12B") {
        std::fprintf(stderr, "title %s\n", gTitle.c_str());
        _exit(kWrongTitle);
    }
    if (SteadyFrame(kFrameUnchanged) == menu) _exit(kFrameUnchanged);
    // Down to the services list ("None"), which stays on the page.
    Keys("D N");
    if (_TopKey() != 12053) _exit(kWrongPage);
    Keys("E");
    if (!TopPopup().isEmpty()) _exit(kPageNotClosed);
    if (SteadyFrame(kFrameUnchanged) != first) _exit(kFrameUnchanged);
    SwitchOff();
}

// Whatever highway data the maps bring, the menu item ends in the Find Exit page, its error
// box, or (an exit lookup failing) no page; EXIT leaves the map screen again.
void _HighwayExitsScenario() {
    WaitForFirstFrame();
    StartProbe();
    const QImage first = SteadyFrame(kFrameUnchanged);
    Keys("M");
    _RunTask(_ChooseHighwayExits);
    if (gValue.load() != 0) _exit(kNoMenuRow);
    const int32_t top = _TopKey();
    if (top >= 0 && top != 12052 && gTitle != "Error") {
        std::fprintf(stderr, "top %d title %s\n", top, gTitle.c_str());
        _exit(kWrongPage);
    }
    for (int i = 0; i < 3 && !TopPopup().isEmpty(); ++i) Keys("E");
    if (!TopPopup().isEmpty()) _exit(kPageNotClosed);
    if (SteadyFrame(kFrameUnchanged) != first) _exit(kFrameUnchanged);
    SwitchOff();
}

// The rows at the bottom of a text view of a page at (0, 0), where a horizontal scroll bar would
// be drawn: one colour, that of the view's empty rows above them.
bool _NoBarAtTheBottom(const QImage& frame, int left, int bottom, int width) {
    const QRgb empty = frame.pixel(left + width / 2, bottom - 14);
    for (int y = bottom - 12; y <= bottom - 2; ++y)
        for (int x = left + 2; x <= left + width - 3; ++x)
            if (frame.pixel(x, y) != empty) return false;
    return true;
}

// The highway exit page's text view and both views of the exit services page have no scroll
// bar: their few lines fit, and they take none.
void _ExitTextViewsScenario() {
    WaitForFirstFrame();
    StartProbe();
    gWithService.store(true);
    _RunTask(_SelectExit);
    Keys("W");
    _RunTask(_ChooseSelectedItem);
    if (gValue.load() != 0) _exit(kNoMenuRow);
    if (_TopKey() != 12053) _exit(kWrongPage);
    // The description view: (3, 15), 174 x 89.
    if (!_NoBarAtTheBottom(SteadyFrame(kFrameUnchanged), 3, 103, 174)) _exit(kScrollBarShown);
    // Down to the services list, ENTER on the diner.
    Keys("D N");
    if (_TopKey() != 12054) _exit(kWrongPage);
    const QImage services = SteadyFrame(kFrameUnchanged);
    // The service's view (5, 15), 169 x 99; the amenities (5, 121), 169 x 114.
    if (!_NoBarAtTheBottom(services, 5, 113, 169) || !_NoBarAtTheBottom(services, 5, 234, 169))
        _exit(kScrollBarShown);
    SwitchOff();
}

TEST(ExitPagesSystemTest, SelectedItemOnAKeptExitOpensTheHighwayExitPage) {
    ExpectScenarioPasses("selected_exit", _SelectedExitScenario);
}

TEST(ExitPagesSystemTest, HighwayExitsOpensFindExitOrItsError) {
    ExpectScenarioPasses("highway_exits", _HighwayExitsScenario);
}

TEST(ExitPagesSystemTest, TheExitPagesTextViewsHaveNoScrollBar) {
    ExpectScenarioPasses("exit_text_views", _ExitTextViewsScenario);
}

}  // namespace
