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
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "host/HostFileLocations.h"
#include "host/LcdDisplay.h"
#include "kernel/tasks/KernelEventFlags.h"
#include "kernel/tasks/KernelLock.h"
#include "kernel/tasks/Scheduler.h"
#include "windows/base/Window.h"
#include "windows/base/WindowHandle.h"
#include "windows/groups/GroupManager.h"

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

// Rest of the unit: a probe task below every task that works on keys and redraws runs only when
// they all wait for work, and checks that GroupManager has no composition pending either.

// Exit code of a scenario whose unit never came to rest.
inline constexpr int kNeverSettled = 9;

namespace probe {
// Below every task of the unit except Idle, so that it runs only when they all wait.
inline constexpr int32_t kPriority = 10;
inline tKernelEventFlags* gAsk = nullptr;
inline std::atomic<int> gAnswer{0};  // 0 none yet, 1 busy, 2 at rest
inline QRect gTopPopup;              // written before the answer, read after it
inline tWindowKey gTopKey{-1, -1};   // the same
inline std::atomic<int32_t> gCompositions{0};

[[noreturn]] inline void ProbeTask(int32_t) {
    for (;;) {
        gAsk->Wait();
        bool pending = false;
        {
            // The emulator window asks for redraws from its own thread. And the reference count
            // that WindowOfHandle takes enters the kernel, where a switch made pending meanwhile
            // (a key, a timer) would run GroupManager, which may close the popup whose entry is
            // being read: everything is read with the lock held, which keeps the switch back.
            tKernelLock lock;
            pending = GroupManager().Composition().RedrawPending();
            gCompositions.store(GroupManager().Composition().Compositions());
            gTopPopup = QRect();
            gTopKey = {-1, -1};
            if (const tGroupEntry* top = GroupManager().Popups().Top()) {
                gTopKey = top->mKey;
                if (const tRefPtr<tWindow> window = WindowOfHandle(top->mWindow))
                    gTopPopup = QRect(QPoint(window->mX, window->mY),
                                      QPoint(window->mRight, window->mBottom));
            }
        }
        gAnswer.store(pending ? 1 : 2);
    }
}
}  // namespace probe

// Starts the probe task; later calls find it running.
inline void StartProbe() {
    static tKernelEventFlags ask(1);
    if (probe::gAsk) return;
    probe::gAsk = &ask;
    IrqEnter();
    MakeTaskReady(CreateTask(probe::kPriority, probe::ProbeTask, nullptr, 8192, "Probe"));
    IrqLeave();
}

// Waits until the unit is at rest: every task of the unit waits and no redraw is pending. A
// page that blinks or follows the fix keeps a sanitized unit on a loaded machine busy for long
// stretches, so rest may take a minute and a half to come.
inline void Settle() {
    const bool rested = WaitFor(
        [] {
            probe::gAnswer.store(0);
            IrqEnter();
            probe::gAsk->Set(1);
            IrqLeave();
            if (!WaitFor([] { return probe::gAnswer.load() != 0; })) return false;
            if (probe::gAnswer.load() == 2) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return false;
        },
        std::chrono::seconds(90));
    if (!rested) _exit(kNeverSettled);
}

// Waits for the first composed frame (asking for one as Screen Copy does, since it may come
// before the window made the LCD), then for the disclaimer to be cleared and the unit to come to
// rest behind it, and returns the frame; exits with kNoFirstFrame when none shows.
inline QImage WaitForFirstFrame() {
    _ComposedFrame();
    IrqEnter();
    MakeTaskReady(CreateTask(60, ClearDisclaimerTask, nullptr, 8192, "ClearDisclaimer"));
    IrqLeave();
    if (!WaitFor([] { return gDisclaimerCleared.load(); })) _exit(kNoFirstFrame);
    StartProbe();
    Settle();
    return _ComposedFrame();
}

// The window's Exit: GroupManager switches off and the window loop ends the process.
inline void SwitchOff() {
    IrqEnter();
    EmulatorHooks().postPowerOff();
    IrqLeave();
}

// The files of the unit started as exe in a scenario's folder: the scenario's runs take their
// folder as both their configuration and their data home, so that the unit's files lie in a
// folder of the program's own inside it and nothing reaches the user's home.
inline tHostFileNames ScenarioFiles(const std::string& exe) {
    const std::string folder = std::filesystem::path(exe).parent_path().string();
    return LocateHostFiles(exe, exe, {folder, folder, folder});
}

// Writes the settings file of the unit started as exe before its run (ports, card reader).
inline void WriteScenarioSettings(const std::string& exe, const std::string& text) {
    const std::string settings = ScenarioFiles(exe).settingsFile;
    std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
    std::ofstream(settings) << text;
}

// The host map folder "Maps0" of the unit started as exe, made when missing.
inline std::string ScenarioMapsFolder(const std::string& exe) {
    const std::string maps = ScenarioFiles(exe).mapsFolder + "/Maps0";
    std::filesystem::create_directories(maps);
    return maps;
}

// In the child process of a run: the unit's files go into the folder of exe.
inline void UseScenarioFolder(const std::string& exe) {
    const std::string folder = std::filesystem::path(exe).parent_path().string();
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
}

[[noreturn]] inline void RunEmulator(const std::string& exe, void (*driver)()) {
    static std::string path;
    path = exe;
    UseScenarioFolder(exe);
    static char* argv[] = {path.data(), nullptr};
    RunEmulatorProcess(1, argv, driver);
    _exit(kNoFirstFrame);  // the window loop ends the process itself
}

// Runs the drivers one after the other, each in a child process of its own, on the same files
// in a folder of their own (so each run finds what the ones before left in the store), and
// expects every run to end with exit code 0. The executable's name chooses the product model.
// With rom, a copy of that ROM file lies beside the executable, as in an installed emulator;
// with prepare, it lays out the unit's files for the executable's path before the first run.
inline void ExpectRunsPass(const char* scenario, std::initializer_list<void (*)()> drivers,
                           const char* model = "WayfellTrek60", const char* rom = nullptr,
                           const std::function<void(const std::string& exe)>& prepare = {}) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const pid_t parent = testing::internal::InDeathTestChild() ? getppid() : getpid();
    const std::string folder = std::string("/tmp/") + scenario + "_" + std::to_string(parent);
    const std::string romCopy =
        rom ? folder + "/" + std::filesystem::path(rom).filename().string() : std::string();
    const std::string exe = folder + "/" + model;
    if (!testing::internal::InDeathTestChild()) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        if (rom) std::filesystem::copy_file(rom, romCopy);
        if (prepare) prepare(exe);
    }
    for (void (*driver)() : drivers)
        EXPECT_EXIT(RunEmulator(exe, driver), testing::ExitedWithCode(0), "");
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

// Runs the scenario in a child process with its files in a folder of its own, and expects it
// to end with exit code 0.
inline void ExpectScenarioPasses(const char* scenario, void (*driver)(),
                                 const char* model = "WayfellTrek60", const char* rom = nullptr) {
    ExpectRunsPass(scenario, {driver}, model, rom);
}

}  // namespace emulator_driver
