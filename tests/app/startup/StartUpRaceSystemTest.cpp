// The whole emulator's start against the threads that enter the kernel meanwhile: the objects
// that tasks share, or that host threads reach under the kernel lock, are built before the
// unit's tasks start, so that no thread meets one half built. A run that hangs is ended by a
// watchdog well within the test's time limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "EmulatorDriver.h"
#include "FrameDriver.h"
#include "host/EmulatorHooks.h"
#include "kernel/servers/ServerRegistry.h"
#include "kernel/tasks/Scheduler.h"
#include "startup/StaticGuardWatch.h"

namespace {

using namespace emulator_driver;

// Exit codes of the scenarios.
enum : int {
    kRegistryNeverBuilt = 20,
    kPageNotShown = 21,
    kBuiltBehindTheKernel = 22,
};

// A hung run is ended by SIGALRM after this long: generous for a sanitized unit on a loaded
// machine, and within the five minutes the test runs get.
constexpr unsigned kWatchdogSeconds = 240;

// 0: the registry's construction has not begun; 1: it has; 2: a host thread holds the kernel
// lock and is about to use the registry.
std::atomic<int> gRegistryStage{0};

// The construction hook: a task that builds the registry waits at its start until a host
// thread has taken the kernel lock, and so meets that thread in the middle of its construction
// every time. Built before the tasks start, the registry cannot be met half built: it goes on.
void _HoldRegistryConstruction() {
    gRegistryStage.store(1);
    if (CurrentTask() == nullptr) return;
    WaitFor([] { return gRegistryStage.load() == 2; }, std::chrono::seconds(60));
}

// The window's Screen Copy (Ctrl+C) at the first moment of the start: under the kernel lock it
// asks GroupManager for a full redraw, which reads GroupManager's mailbox in the registry.
void _ScreenCopyWhileTheRegistryIsBuilt() {
    alarm(kWatchdogSeconds);
    if (!WaitFor([] { return gRegistryStage.load() >= 1; })) _exit(kRegistryNeverBuilt);
    IrqEnter();
    gRegistryStage.store(2);
    EmulatorHooks().requestRedraw(2);
    IrqLeave();
    WaitForFirstFrame();
    SwitchOff();
}

TEST(StartUpRaceSystemTest, ScreenCopyAtTheFirstMomentMeetsTheRegistryBuilt) {
    tServerRegistry::SetConstructionHook(_HoldRegistryConstruction);
    ExpectScenarioPasses("registry_race", _ScreenCopyWhileTheRegistryIsBuilt);
    tServerRegistry::SetConstructionHook(nullptr);
}

// Start-up to the first frame, a page with an entry field (the Down Timer's time), the Screen
// Copy, and then the list of every object built on first use after the tasks started whose
// construction began under the kernel lock or entered the kernel: it must be empty.
void _NothingBuiltBehindTheKernel() {
    alarm(kWatchdogSeconds);
    WaitForFirstFrame();
    ToAdvancedMode(kPageNotShown);
    MainMenuPath({"Utilities", "Down Timer"}, kPageNotShown);
    Keys("N");
    IrqEnter();
    EmulatorHooks().requestRedraw(2);
    IrqLeave();
    Settle();
    const std::vector<std::string> built = static_guard_watch::BuiltBehindTheKernel();
    if (!built.empty()) {
        for (const std::string& object : built) std::fprintf(stderr, "built: %s\n", object.c_str());
        _exit(kBuiltBehindTheKernel);
    }
    SwitchOff();
}

TEST(StartUpRaceSystemTest, NoObjectIsBuiltBehindTheKernelLockAfterTheTasksStart) {
    ExpectScenarioPasses("lazy_statics", _NothingBuiltBehindTheKernel);
}

}  // namespace
