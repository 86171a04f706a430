// The Down Timer in the running unit: opened from the Utilities menu, given an initial value of
// ten seconds by keys, switched on and reset; the count falls with the unit's clock seconds, and
// the LCD shows it falling and then the "Down Timer Expired" alarm. The count runs in real time
// from the moment the timer is on, so every check after that takes any count up to the value as
// the one just reset: a loaded machine may take seconds over a key.
#include <atomic>
#include <cstdio>
#include <vector>

#include "FrameDriver.h"
#include "base/text/Char16.h"
#include "events/alarms/Alarms.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "gps/server/GpsClient.h"
#include "graphics/controls/ButtonControl.h"
#include "graphics/controls/TimeEntryControl.h"
#include "pages/tools/DownTimerPage.h"

namespace {

using namespace emulator_driver;

enum : int {
    kNoFixes = 50,
    kPageNotShown = 51,
    kNotSetByKeys = 52,
    kCountNotShown = 53,
    kNoAlarm = 54,
    kNoAlarmPopup = 55,
};

const QRect kWholeScreen(QPoint(0, 0), QPoint(179, 239));
// The running count's entry on the page.
const QRect kCountEntry(3, 105, 170, 39);
constexpr int32_t kDownTimerAlarm = 23;
constexpr int32_t kTenSeconds = 10;

std::atomic<int> gFixes{-1};
std::atomic<int32_t> gStart{-1};
std::atomic<int32_t> gRemaining{-1};
std::atomic<bool> gAlarm{false};

// Starts the simulator, then for forty seconds takes away every alarm but the timer's (the
// simulator's own notice would cover the page) and notes when the timer's shows.
void _StartSimulator(int32_t) {
    tGpsSimulatorSettings simulator;
    simulator.mLatitude = 0.7;
    simulator.mLongitude = -1.8;
    simulator.mOn = true;
    tGpsClient().SetSimulatorSettings(simulator);
    for (int32_t i = 0; i < 400; ++i) {
        SwitchSimulatorOnIfOff(simulator);
        {
            tMutexLock lock(NavigationMonitor().Mutex());
            if (NavigationMonitor().mValues.mSimulated && NavigationMonitor().mValues.mValid)
                gFixes.store(1);
        }
        for (int16_t at = Alarms().Count() - 1; at >= 0; --at) {
            const int32_t id = Alarms().IdAt(at);
            if (id == kDownTimerAlarm)
                gAlarm.store(true);
            else
                Alarms().Clear(id);
        }
        TaskDelay(100);
    }
    KeepSimulatorOn(simulator);
}

// Reads the timer until it starts at the ten seconds set by keys and runs from them, for at most
// half a minute: the page hands the values to the navigation monitor, which a loaded machine may
// run late.
void _ReadTimer(int32_t) {
    int32_t start = -1, remaining = -1;
    for (int32_t i = 0; i < 300; ++i) {
        {
            tMutexLock lock(NavigationMonitor().Mutex());
            start = NavigationMonitor().mTimers.mDownStart;
            remaining = NavigationMonitor().mTimers.mDownRemaining;
        }
        if (start == kTenSeconds && remaining <= kTenSeconds) break;
        TaskDelay(100);
    }
    gRemaining.store(remaining);
    gStart.store(start);
    ParkTask();
}

// What the walk through the page sees, read by a unit task under the page's lock once the unit
// is at rest. Rest also comes while a task waits out a delay, so a key may still be on its way
// to the page, or the page not yet active, when the unit looks at rest: every key waits until
// the page shows its effect.
struct tDownTimerView {
    bool page = false;    // the top popup is the Down Timer page
    bool active = false;  // it takes keys
    int16_t focus = -1;
    bool editing = false;         // the initial value is being typed
    bool running = false;         // the stored "Down Timer" choice
    int32_t value = -1;           // the stored initial value, in seconds
    std::vector<uint16_t> typed;  // the initial value's cells
    int16_t cursor = -1;          // the typing cursor's cell
    bool resetHeld = false;       // "Reset Down Timer" is down
    int32_t remaining = -1;       // the running count in the navigation monitor
};

tDownTimerView _View() {
    tDownTimerView view;
    ReadOnUnit(
        [&view] {
            const tGroupEntry* top = GroupManager().Popups().Top();
            const tRefPtr<tWindow> window = top ? WindowOfHandle(top->mWindow) : tRefPtr<tWindow>();
            if (auto* page = dynamic_cast<tDownTimerPage*>(window.Get())) {
                tWindowLock lock(page->Mutex());
                view.page = true;
                view.active = page->mActive != 0;
                view.focus = page->mFocus;
                view.running = page->Record().running;
                view.value = page->Record().value;
                if (const auto* entry = dynamic_cast<const tTimeEntryControl*>(
                        page->ControlAt(tTimerPage::kValue))) {
                    view.editing = page->mEditing != 0 && entry->mEditing;
                    for (int32_t cell = 0; cell < entry->mText.Length(); ++cell)
                        view.typed.push_back(entry->mText.At(cell));
                    view.cursor = entry->GetCursor();
                }
                if (const auto* button =
                        dynamic_cast<const tButtonControl*>(page->ControlAt(tTimerPage::kReset)))
                    view.resetHeld = button->mPressed;
            }
            {
                tMutexLock lock(NavigationMonitor().Mutex());
                view.remaining = NavigationMonitor().mTimers.mDownRemaining;
            }
        },
        kNotSetByKeys);
    return view;
}

[[noreturn]] void _NotSet(const char* step) {
    const tDownTimerView v = _View();
    std::fprintf(stderr,
                 "%s: page %d, active %d, focus %d, editing %d, cursor %d, running %d, value %d, "
                 "remaining %d\n",
                 step, v.page, v.active, v.focus, v.editing, v.cursor, v.running, v.value,
                 v.remaining);
    _exit(kNotSetByKeys);
}

// UP moves the focus to the row above, wrapping from the first row to the last.
void _FocusTo(int16_t slot) {
    for (int step = 0; _View().focus != slot; ++step) {
        const int16_t from = _View().focus;
        if (step >= tTimerPage::kSlotCount ||
            !PageKey(_View, kKeyUp, [from](const tDownTimerView& v) { return v.focus != from; }))
            _NotSet("focus");
    }
}

// 0:00:10 as the entry's cells: two each for hours, minutes and seconds, between separators
// (-1). A cell that is not a digit counts as 0, as the page reads it.
constexpr int kTenSecondCells[] = {0, 0, -1, 0, 0, -1, 1, 0};

int _Digit(uint16_t cell) { return tChar16::IsDigit(cell) ? tChar16::Code(cell) - '0' : 0; }

// The first cell of the entry that differs from 0:00:10, -1 when none does.
int _WrongCell(const tDownTimerView& v) {
    if (v.typed.size() != std::size(kTenSecondCells)) return -2;
    for (int cell = 0; cell < static_cast<int>(std::size(kTenSecondCells)); ++cell)
        if (kTenSecondCells[cell] >= 0 && _Digit(v.typed[cell]) != kTenSecondCells[cell])
            return cell;
    return -1;
}

// Types 0:00:10 into the entry being edited: LEFT and RIGHT move the cursor to the first wrong
// cell (LEFT only while a cell is left of it: on the first it clears the entry), UP and DOWN
// step its digit.
void _TypeTenSeconds() {
    constexpr int kMostKeys = 40;
    for (int step = 0;; ++step) {
        const tDownTimerView view = _View();
        const int cell = _WrongCell(view);
        if (cell == -1) return;
        if (cell < 0 || step >= kMostKeys || !view.editing) _NotSet("typing");
        bool shown = false;
        if (view.cursor != cell) {
            const int16_t from = view.cursor;
            shown = PageKey(_View, from < cell ? kKeyRight : kKeyLeft,
                            [from](const tDownTimerView& v) { return v.cursor != from; });
        } else {
            const std::vector<uint16_t> before = view.typed;
            shown = PageKey(_View, _Digit(before[cell]) < kTenSecondCells[cell] ? kKeyUp : kKeyDown,
                            [&before](const tDownTimerView& v) { return v.typed != before; });
        }
        if (!shown) _NotSet("typing");
    }
}

// The initial value entered, typed as 0:00:10 and taken with ENTER; "Down Timer" on (the count
// then falls from the minute it held); "Reset Down Timer" puts the count at the ten seconds. The
// value comes first so that the minute cannot run out while it is typed.
void _SetByKeys() {
    if (!PageUntil(_View, [](const tDownTimerView& v) { return v.active; })) _exit(kPageNotShown);
    _FocusTo(tTimerPage::kValue);
    if (!PageKey(_View, kKeyEnter, [](const tDownTimerView& v) { return v.editing; }))
        _NotSet("entering");
    _TypeTenSeconds();
    if (!PageKey(_View, kKeyEnter,
                 [](const tDownTimerView& v) { return !v.editing && v.value == kTenSeconds; }))
        _NotSet("confirming");
    _FocusTo(tTimerPage::kRunning);
    if (!_View().running &&
        !PageKey(_View, kKeyEnter, [](const tDownTimerView& v) { return v.running; }))
        _NotSet("on");
    _FocusTo(tTimerPage::kReset);
    if (!PageKey(_View, kKeyEnter, [](const tDownTimerView& v) {
            return !v.resetHeld && v.remaining > 0 && v.remaining <= kTenSeconds;
        }))
        _NotSet("reset");
}

void _DownTimerScenario() {
    WaitForFirstFrame();
    StartProbe();
    ToAdvancedMode(kPageNotShown);
    MainMenuPath({"Utilities", "Down Timer"}, kPageNotShown);
    Keys("N");
    _SetByKeys();
    if (TopPopup() != kWholeScreen) _exit(kPageNotShown);
    RunAsTask(_ReadTimer, "ReadTimer");
    if (!WaitFor([] { return gStart.load() >= 0; }) || gStart.load() != kTenSeconds ||
        gRemaining.load() > kTenSeconds)
        _exit(kNotSetByKeys);

    const QImage reset = Frame();
    RunAsTask(_StartSimulator, "StartSimulator");
    // The read-out changes with a second while the page is on top, before the alarm.
    if (!WaitFor([&] {
            return TopPopup() == kWholeScreen &&
                   LcdImage().copy(kCountEntry) != reset.copy(kCountEntry) && !gAlarm.load();
        }))
        _exit(kCountNotShown);
    if (!WaitFor([] { return gAlarm.load(); })) _exit(gFixes.load() == 1 ? kNoAlarm : kNoFixes);
    if (!WaitFor([] {
            const QRect top = TopPopup();
            return !top.isEmpty() && top != kWholeScreen;
        }))
        _exit(kNoAlarmPopup);
    SwitchOff();
}

TEST(DownTimerSystemTest, TheCountFallsOnTheLcdAndTheAlarmShows) {
    ExpectScenarioPasses("down_timer", _DownTimerScenario);
}

}  // namespace
