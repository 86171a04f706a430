// The Down Timer in the running unit: opened from the Utilities menu, switched on, given an
// initial value of three seconds by keys and reset; with the simulator sending a fix a second
// the LCD shows the count falling and then the "Down Timer Expired" alarm.
#include <atomic>

#include "FrameDriver.h"
#include "events/alarms/Alarms.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "gps/server/GpsClient.h"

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

std::atomic<int> gFixes{-1};
std::atomic<int32_t> gStart{-1};
std::atomic<int32_t> gRemaining{-1};
std::atomic<bool> gAlarm{false};

// Starts the simulator, then for fifteen seconds takes away every alarm but the timer's (the
// simulator's own notice would cover the page) and notes when the timer's shows.
void _StartSimulator(int32_t) {
    tGpsSimulatorSettings simulator;
    simulator.mLatitude = 0.7;
    simulator.mLongitude = -1.8;
    simulator.mOn = true;
    tGpsClient().SetSimulatorSettings(simulator);
    for (int32_t i = 0; i < 150; ++i) {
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

// Reads the timer until it holds the three seconds set by keys, for at most half a minute: the
// page hands the values to the navigation monitor, which a loaded machine may run late.
void _ReadTimer(int32_t) {
    int32_t start = -1, remaining = -1;
    for (int32_t i = 0; i < 300; ++i) {
        {
            tMutexLock lock(NavigationMonitor().Mutex());
            start = NavigationMonitor().mTimers.mDownStart;
            remaining = NavigationMonitor().mTimers.mDownRemaining;
        }
        if (start == 3 && remaining == 3) break;
        TaskDelay(100);
    }
    gRemaining.store(remaining);
    gStart.store(start);
    ParkTask();
}

void _DownTimerScenario() {
    WaitForFirstFrame();
    StartProbe();
    ToAdvancedMode(kPageNotShown);
    MainMenuPath({"Utilities", "Down Timer"}, kPageNotShown);
    Keys("N");
    if (TopPopup() != kWholeScreen) _exit(kPageNotShown);
    // "Down Timer" on; up wraps to "Initial Value", typed from 0:01:00 to 0:00:03; up twice
    // to "Reset Down Timer".
    Keys("N");
    Keys("U N R3 D R2 U3 N");
    Keys("U2 N");
    RunAsTask(_ReadTimer, "ReadTimer");
    if (!WaitFor([] { return gStart.load() >= 0; }) || gStart.load() != 3 ||
        gRemaining.load() != 3)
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
