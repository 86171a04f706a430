#include "FrameDriver.h"
#include "base/servers/KeyServer.h"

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

// The frames are read once the unit is at rest: a frame read while the menu is still being
// drawn would not match the menu drawn whole.
void _MenuAndPowerScenario() {
    const QImage composed = WaitForFirstFrame();
    if (Uniform(composed)) _exit(kBlankScreen);
    StartProbe();
    const QImage screen = Frame();
    // MENU on the screen opens the main menu over it.
    Keys("M");
    const QImage menu = Frame();
    if (menu == screen) _exit(kMenuNotShown);
    // EXIT closes it: the screen is composed again without it...
    Keys("E");
    if (Frame() == menu) _exit(kMenuNotClosed);
    // ...so that MENU opens it afresh, as it first showed.
    Keys("M");
    if (Frame() != menu) _exit(kMenuNotShownAgain);
    Keys("E");
    const QImage before = Frame();
    // POWER pressed briefly toggles the backlight: the same frame in other greys.
    PressKey(kKeyPower);
    if (!WaitFor([&] { return LcdImage() != before; })) _exit(kKeyChangedNothing);
    SwitchOff();
}

TEST(GroupManagerSystem, EmulatorComposesTheScreenOpensAndClosesTheMenuAndSwitchesOff) {
    ExpectScenarioPasses("group_manager_system", _MenuAndPowerScenario);
}

}  // namespace
