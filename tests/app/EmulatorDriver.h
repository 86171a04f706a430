// Runs the whole emulator in a test process: the unit software starts, the window runs on Qt's
// offscreen platform, and a driver thread reads the LCD, presses keys and has work done inside
// the unit, then switches it off. The emulator cannot start twice in one process, so each
// scenario runs in a child process whose exit code names the step that failed (0: all passed).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>

#include "app/EmulatorMain.h"
#include "app/StartUp.h"
#include "events/alarms/Alarms.h"
#include "gps/server/GpsClient.h"
#include "gps/server/GpsServer.h"
#include "gps/server/GpsSettings.h"
#include "host/EmulatorHooks.h"
#include "host/EmulatorWindow.h"
#include "host/LcdDisplay.h"
#include "kernel/KernelEventFlags.h"
#include "kernel/Scheduler.h"

namespace emulator_driver {

// Exit code of a scenario whose first frame never showed.
inline constexpr int kNoFirstFrame = 3;

// Waits for the emulator's threads to reach a state, for at most half a minute unless told
// otherwise (a sanitized build on a loaded machine runs the unit many times slower than a plain
// one).
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

inline bool Uniform(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first) return false;
    return true;
}

// A key pressed and released, as the window's keyboard delivers it.
inline void PressKey(int32_t key) {
    IrqEnter();
    EmulatorHooks().keyPress(key);
    IrqLeave();
    IrqEnter();
    EmulatorHooks().keyRelease(key);
    IrqLeave();
}

// Runs body as a task of the unit (priority 60), for what only a task may call. The body ends
// with ParkTask: tasks of the unit never end.
inline void RunAsTask(tTaskEntry body, const char* name) {
    IrqEnter();
    MakeTaskReady(CreateTask(60, body, nullptr, 8192, name));
    IrqLeave();
}

[[noreturn]] inline void ParkTask() {
    tKernelEventFlags never(1);
    for (;;) never.Wait();
}

// Start-up stores the GPS simulator switched off twice, once the settings are loaded and again
// once navigation starts, and either can come after a driver switched it on. A driver's task
// calls this while it waits for the fix: it switches the simulator on with the driver's
// settings whenever it finds it off.
inline void SwitchSimulatorOnIfOff(const tGpsSimulatorSettings& settings) {
    if (!GpsServer().SimulatorOn()) tGpsClient().SetSimulatorSettings(settings);
}

// Ends a driver's task that switched the simulator on: it keeps it on for the rest of the run.
[[noreturn]] inline void KeepSimulatorOn(const tGpsSimulatorSettings& settings) {
    for (;;) {
        SwitchSimulatorOnIfOff(settings);
        TaskDelay(100);
    }
}

// The start-up raises the disclaimer (alarm 32) once the map database has registered; the
// scenarios start from the screen behind it, so a task of the unit clears it when it shows.
inline std::atomic<bool> gDisclaimerCleared{false};
constexpr int32_t kDisclaimerAlarm = 32;

inline void ClearDisclaimerTask(int32_t) {
    for (int32_t tries = 0; tries < 100; ++tries) {
        if (Alarms().Count() > 0 && Alarms().IdAt(0) == kDisclaimerAlarm) {
            Alarms().Clear(kDisclaimerAlarm);
            break;
        }
        TaskDelay(100);
    }
    gDisclaimerCleared = true;
    tKernelEventFlags never(1);
    for (;;) never.Wait();
}

inline QImage _ComposedFrame() {
    if (!WaitFor([] {
            if (LcdFrameBuffer() == nullptr) return false;
            IrqEnter();
            EmulatorHooks().requestRedraw(2);
            IrqLeave();
            const QImage image = LcdImage();
            return !image.isNull() && !Uniform(image);
        }))
        _exit(kNoFirstFrame);
    return LcdImage();
}

// Waits for the first composed frame (asking for one as Screen Copy does, since it may come
// before the window made the LCD) with the disclaimer cleared, and returns it; exits with
// kNoFirstFrame when none shows.
inline QImage WaitForFirstFrame() {
    _ComposedFrame();
    IrqEnter();
    MakeTaskReady(CreateTask(60, ClearDisclaimerTask, nullptr, 8192, "ClearDisclaimer"));
    IrqLeave();
    if (!WaitFor([] { return gDisclaimerCleared.load(); })) _exit(kNoFirstFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return _ComposedFrame();
}

// The window's Exit: GroupManager switches off and the window loop ends the process.
inline void SwitchOff() {
    IrqEnter();
    EmulatorHooks().postPowerOff();
    IrqLeave();
}

[[noreturn]] inline void RunEmulator(const std::string& exe, void (*driver)()) {
    static std::string path;
    path = exe;
    static char* argv[] = {path.data(), nullptr};
    RunEmulatorProcess(1, argv, driver);
    _exit(kNoFirstFrame);  // the window loop ends the process itself
}

// Runs the drivers one after the other, each in a child process of its own, on the same files
// in a folder of their own (so each run finds what the ones before left in the .dat), and
// expects every run to end with exit code 0. The executable's name chooses the product model.
inline void ExpectRunsPass(const char* scenario, std::initializer_list<void (*)()> drivers,
                           const char* model = "WayfellTrek60") {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const pid_t parent = testing::internal::InDeathTestChild() ? getppid() : getpid();
    const std::string folder = std::string("/tmp/") + scenario + "_" + std::to_string(parent);
    if (!testing::internal::InDeathTestChild()) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    }
    const std::string exe = folder + "/" + model;
    for (void (*driver)() : drivers)
        EXPECT_EXIT(RunEmulator(exe, driver), testing::ExitedWithCode(0), "");
    for (const char* suffix : {".ini", ".dat", ".fl0"}) std::remove((exe + suffix).c_str());
    rmdir(folder.c_str());
}

// Runs the scenario in a child process with its files in a folder of its own, and expects it
// to end with exit code 0.
inline void ExpectScenarioPasses(const char* scenario, void (*driver)(),
                                 const char* model = "WayfellTrek60") {
    ExpectRunsPass(scenario, {driver}, model);
}

}  // namespace emulator_driver
