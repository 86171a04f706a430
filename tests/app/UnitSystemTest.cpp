// The running unit as one: alarms raised inside it reach the LCD through Alarms, GroupManager
// and the alarm popup, and EventGenerator's timer service ends a timed alarm on its own.
#include "FrameDriver.h"
#include "base/servers/KeyServer.h"
#include "events/alarms/Alarms.h"

namespace {

using namespace emulator_driver;

enum : int {
    kAlarmNotShown = 10,
    kAlarmNotRemoved = 11,
    kTimedAlarmNotShown = 12,
    kTimedAlarmNotEnded = 13,
};

// "Down Timer Expired" stays until dismissed; "Simulator Mode" goes after 3 seconds.
constexpr int32_t kStayingAlarm = 23;
constexpr int32_t kTimedAlarm = 18;

void _RaiseStayingAlarm(int32_t) {
    RaiseAlarmPlain(kStayingAlarm);
    ParkTask();
}

void _RaiseTimedAlarm(int32_t) {
    RaiseAlarmPlain(kTimedAlarm);
    ParkTask();
}

// The first screen is the map without a fix, whose "?" blinks: its frames are compared in the
// blink's on phase.
QImage _FirstScreen() {
    WaitForFirstFrame();
    StartProbe();
    return SteadyFrame(kAlarmNotShown);
}

void _AlarmAndExitScenario() {
    const QImage composed = _FirstScreen();
    RunAsTask(_RaiseStayingAlarm, "RaiseAlarm");
    if (!WaitFor([&] { return SteadyFrame(kAlarmNotShown) != composed; })) _exit(kAlarmNotShown);
    // EXIT dismisses the popup: the first screen shows again as it was.
    PressKey(kKeyExit);
    if (!WaitFor([&] { return SteadyFrame(kAlarmNotRemoved) == composed; }))
        _exit(kAlarmNotRemoved);
    SwitchOff();
}

void _TimedAlarmScenario() {
    const QImage composed = _FirstScreen();
    RunAsTask(_RaiseTimedAlarm, "RaiseAlarm");
    if (!WaitFor([&] { return SteadyFrame(kTimedAlarmNotShown) != composed; }))
        _exit(kTimedAlarmNotShown);
    // No key: the alarm's one-shot timer runs out on EventGenerator's tick.
    if (!WaitFor([&] { return SteadyFrame(kTimedAlarmNotEnded) == composed; }))
        _exit(kTimedAlarmNotEnded);
    SwitchOff();
}

TEST(UnitSystem, AlarmRaisedInTheUnitShowsThePopupAndExitRemovesIt) {
    ExpectScenarioPasses("unit_system_alarm", _AlarmAndExitScenario);
}

TEST(UnitSystem, TimedAlarmEndsOnTheEventGeneratorTick) {
    ExpectScenarioPasses("unit_system_timed_alarm", _TimedAlarmScenario);
}

}  // namespace
