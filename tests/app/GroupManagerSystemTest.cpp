#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "app/EmulatorWiring.h"
#include "app/GroupManagerWiring.h"
#include "app/StartUp.h"
#include "base/KeyServer.h"
#include "events/EventsServices.h"
#include "host/EmulatorHooks.h"
#include "host/EmulatorWindow.h"
#include "host/LcdDisplay.h"
#include "kernel/Scheduler.h"

namespace {

// Exit codes of the emulator process that name the step that failed.
enum : int {
    kNoFirstFrame = 3,
    kBlankScreen = 4,
    kKeyChangedNothing = 5,
    kMenuNotShown = 6,
    kMenuNotClosed = 7,
    kMenuNotShownAgain = 8,
};

// Waits for the emulator's threads to reach a state, for at most ten seconds.
bool _WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool _Uniform(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first) return false;
    return true;
}

void _Key(int32_t key) {
    IrqEnter();
    EmulatorHooks().keyPress(key);
    IrqLeave();
    IrqEnter();
    EmulatorHooks().keyRelease(key);
    IrqLeave();
}

// The whole emulator in this process: the unit software starts, the window runs on Qt's
// offscreen platform, a driver thread reads the LCD and presses keys, then switches off. The
// process's exit code names the step that failed.
[[noreturn]] void _RunEmulator(const std::string& exe) {
    RegisterEventsServices();
    InstallEmulatorWiring();
    InstallGroupManagerWiring();
    StartEmulator(exe.c_str());
    std::thread([] {
        // The first frame may come before the window made the LCD: ask for one as Screen Copy
        // does, until a frame shows.
        if (!_WaitFor([] {
                if (LcdFrameBuffer() == nullptr) return false;
                IrqEnter();
                EmulatorHooks().requestRedraw(2);
                IrqLeave();
                const QImage image = LcdImage();
                return !image.isNull() && !_Uniform(image);
            }))
            _exit(kNoFirstFrame);
        const QImage composed = LcdImage();
        if (_Uniform(composed)) _exit(kBlankScreen);
        // MENU on the screen opens the main menu over it.
        _Key(kKeyMenu);
        if (!_WaitFor([&] { return LcdImage() != composed; })) _exit(kMenuNotShown);
        const QImage menu = LcdImage();
        // EXIT closes it: the screen is composed again without it...
        _Key(kKeyExit);
        if (!_WaitFor([&] { return LcdImage() != menu; })) _exit(kMenuNotClosed);
        // ...so that MENU opens it afresh, as it first showed.
        _Key(kKeyMenu);
        if (!_WaitFor([&] { return LcdImage() == menu; })) _exit(kMenuNotShownAgain);
        _Key(kKeyExit);
        const QImage before = LcdImage();
        // POWER pressed briefly toggles the backlight: the same frame in other greys.
        _Key(kKeyPower);
        if (!_WaitFor([&] { return LcdImage() != before; })) _exit(kKeyChangedNothing);
        // The window's Exit: GroupManager switches off and the window loop ends the process.
        IrqEnter();
        EmulatorHooks().postPowerOff();
        IrqLeave();
    }).detach();
    static char name[] = "WayfellTrek60";
    static char* argv[] = {name, nullptr};
    EmulatorWindowMain(1, argv);
}

TEST(GroupManagerSystem, EmulatorComposesTheScreenOpensAndClosesTheMenuAndSwitchesOff) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const pid_t parent = testing::internal::InDeathTestChild() ? getppid() : getpid();
    const std::string folder = "/tmp/group_manager_system_" + std::to_string(parent);
    if (!testing::internal::InDeathTestChild()) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    }
    const std::string exe = folder + "/WayfellTrek60";
    EXPECT_EXIT(_RunEmulator(exe), testing::ExitedWithCode(0), "");
    for (const char* suffix : {".ini", ".dat", ".fl0"}) std::remove((exe + suffix).c_str());
    rmdir(folder.c_str());
}

}  // namespace
