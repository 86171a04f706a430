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
constexpr int32_t kDownTimerAlarm = 23;

std::atomic<int> gFixes{-1};
std::atomic<int32_t> gStart{-1};
std::atomic<int32_t> gRemaining{-1};
std::atomic<bool> gAlarm{false};

void _StartSimulator(int32_t) {
    tGpsSimulatorSettings simulator;
    simulator.mLatitude = 0.7;
    simulator.mLongitude = -1.8;
    simulator.mOn = true;
    tGpsClient().SetSimulatorSettings(simulator);
    int fixes = 0;
    for (int32_t i = 0; i < 200 && fixes == 0; ++i) {
        TaskDelay(100);
        tMutexLock lock(NavigationMonitor().Mutex());
        if (NavigationMonitor().mValues.mSimulated && NavigationMonitor().mValues.mValid) fixes = 1;
    }
    gFixes.store(fixes);
    ParkTask();
}

void _ReadTimer(int32_t) {
    {
        tMutexLock lock(NavigationMonitor().Mutex());
        gStart.store(NavigationMonitor().mTimers.mDownStart);
        gRemaining.store(NavigationMonitor().mTimers.mDownRemaining);
    }
    ParkTask();
}

void _WatchForAlarm(int32_t) {
    for (int32_t i = 0; i < 150; ++i) {
        for (int16_t at = 0; at < Alarms().Count(); ++at)
            if (Alarms().IdAt(at) == kDownTimerAlarm) gAlarm.store(true);
        if (gAlarm.load()) break;
        TaskDelay(100);
    }
    ParkTask();
}

void _DownTimerScenario() {
    WaitForFirstFrame();
    StartProbe();
    RunAsTask(_StartSimulator, "StartSimulator");
    if (!WaitFor([] { return gFixes.load() >= 0; }) || gFixes.load() != 1) _exit(kNoFixes);

    // Advanced mode; the Utilities menu's last row is "Down Timer".
    Keys("M D10 N L N");
    Keys("M D8 N D4 N");
    if (TopPopup() != kWholeScreen) _exit(kPageNotShown);
    // "Down Timer" on; up wraps to "Initial Value", typed from 0:01:00 to 0:00:03; up twice
    // to "Reset Down Timer".
    Keys("N");
    Keys("U N R3 D R2 U3 N");
    Keys("U2 N");
    RunAsTask(_WatchForAlarm, "WatchForAlarm");
    RunAsTask(_ReadTimer, "ReadTimer");
    if (!WaitFor([] { return gStart.load() >= 0; }) || gStart.load() != 3) _exit(kNotSetByKeys);

    // The read-out changes with each second while the page is still on top.
    const QImage reset = Frame();
    if (!WaitFor([&] { return TopPopup() == kWholeScreen && LcdImage() != reset; }))
        _exit(kCountNotShown);
    if (!WaitFor([] { return gAlarm.load(); })) _exit(kNoAlarm);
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
