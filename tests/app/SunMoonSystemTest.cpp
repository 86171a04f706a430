// The Sun/Moon page in the running unit: opened from the menu, its "Find Rise And Set" button
// sends the two calculations through EventGenerator's requester to the SunMoon server of the
// task table, and the answers show as the "Sun/Moon Info" box on the LCD.
#include <atomic>

#include "FrameDriver.h"
#include "events/startup/StartupSequenceHooks.h"

namespace {

using namespace emulator_driver;

enum : int {
    kPageNotShown = 40,
    kNoInfoBox = 41,
    kNoResults = 42,
    kBoxNotClosed = 43,
};

const QRect kWholeScreen(QPoint(0, 0), QPoint(179, 239));

std::atomic<int32_t> gResults{-1};

void _ReadResults(int32_t) {
    const auto sun = StartupSequenceHooks().SunMoon().SunResult();
    const auto moon = StartupSequenceHooks().SunMoon().MoonResult();
    gResults.store((sun.valid ? 1 : 0) + (moon.valid ? 2 : 0));
    ParkTask();
}

void _FindRiseAndSetScenario() {
    WaitForFirstFrame();
    StartProbe();
    // The easy main menu's eighth row: "Sun/Moon Calc".
    Keys("M D7 N");
    if (TopPopup() != kWholeScreen) _exit(kPageNotShown);

    // From Month down past Day to the button.
    Keys("D D");
    const QImage page = Frame();
    Keys("N");
    // "Working..." shows until the answers come; then the box holds moonrise, moonset, phase,
    // sunrise and sunset: far more than that one line.
    if (!WaitFor([] {
            const QRect box = TopPopup();
            return !box.isEmpty() && box != kWholeScreen && kWholeScreen.contains(box) &&
                   box.height() >= 80;
        }))
        _exit(kNoInfoBox);
    RunAsTask(_ReadResults, "ReadResults");
    if (!WaitFor([] { return gResults.load() >= 0; }) || gResults.load() != 3) _exit(kNoResults);

    Keys("E");
    if (TopPopup() != kWholeScreen || Frame() != page) _exit(kBoxNotClosed);
    SwitchOff();
}

TEST(SunMoonSystemTest, FindRiseAndSetShowsTheInformationBox) {
    ExpectScenarioPasses("sun_moon", _FindRiseAndSetScenario);
}

}  // namespace
