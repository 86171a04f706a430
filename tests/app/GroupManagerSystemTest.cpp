#include "EmulatorDriver.h"
#include "base/KeyServer.h"

namespace {

using namespace emulator_driver;

// Exit codes of the emulator process that name the step that failed.
enum : int {
    kBlankScreen = 4,
    kKeyChangedNothing = 5,
    kMenuNotShown = 6,
    kMenuNotClosed = 7,
    kMenuNotShownAgain = 8,
};

void _MenuAndPowerScenario() {
    const QImage composed = WaitForFirstFrame();
    if (Uniform(composed)) _exit(kBlankScreen);
    // MENU on the screen opens the main menu over it.
    PressKey(kKeyMenu);
    if (!WaitFor([&] { return LcdImage() != composed; })) _exit(kMenuNotShown);
    const QImage menu = LcdImage();
    // EXIT closes it: the screen is composed again without it...
    PressKey(kKeyExit);
    if (!WaitFor([&] { return LcdImage() != menu; })) _exit(kMenuNotClosed);
    // ...so that MENU opens it afresh, as it first showed.
    PressKey(kKeyMenu);
    if (!WaitFor([&] { return LcdImage() == menu; })) _exit(kMenuNotShownAgain);
    PressKey(kKeyExit);
    const QImage before = LcdImage();
    // POWER pressed briefly toggles the backlight: the same frame in other greys.
    PressKey(kKeyPower);
    if (!WaitFor([&] { return LcdImage() != before; })) _exit(kKeyChangedNothing);
    SwitchOff();
}

TEST(GroupManagerSystem, EmulatorComposesTheScreenOpensAndClosesTheMenuAndSwitchesOff) {
    ExpectScenarioPasses("group_manager_system", _MenuAndPowerScenario);
}

}  // namespace
