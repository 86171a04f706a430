// Start-up to the first frame on Qt's offscreen platform, side by side: each iteration starts a
// bare Qt Widgets window and then the whole emulator, each as a fresh process of this program
// (so with the same libraries), and times each from the spawn to the first paint of its window
// (for the emulator, the first paint that shows the unit's screen on the LCD). The unit cannot
// show its first screen before its own start-up waits are over: the Flash task's first poll
// powers the card reader up and waits for it, a delay of whole kernel ticks counted from the
// unit's start, and only then goes the storage notice out that GroupManager waits for. That
// floor is printed beside the gap. Goal: the emulator's median behind the bare window's by at
// most the floor plus 10 ms.
//
// The same program is those processes: "--child=bare" or "--child=emulator" (with
// "--folder=<dir>" for the emulator's files) write to file descriptor 3, at that first paint,
// the nanoseconds since their main began, and run on. Loading the program takes the same time
// in both modes but varies from start to start, so the medians from main are printed beside
// the medians from the spawn. bench/idle-cost.sh uses the emulator mode.
//
// bench/start-stop-stress.sh uses the emulator mode with two more options: "--close-after=<ms>"
// closes the window as a user does (the unit powers off and the process ends) that long after
// the window system started, and "--slow-registry=<ms>" makes a task that builds the server
// registry sleep that long as its construction begins, which widens the moment in which a
// thread entering the kernel can meet the registry half built.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/EmulatorMain.h"
#include "host/LcdDisplay.h"
#include "kernel/servers/ServerRegistry.h"
#include "kernel/tasks/HostTick.h"
#include "kernel/tasks/Scheduler.h"
#include "storage/devices/SpiCardDevice.h"

extern char** environ;

namespace {

// The start-up floor (ms): the card reader's power-up wait, in whole kernel ticks from the
// unit's start (a delay of n ticks ends at the n-th tick).
constexpr double kStartUpFloorMs =
    static_cast<double>(tSpiCardDevice::kPowerSettleMs / tHostTick::kKernelTickPeriod *
                        tHostTick::kKernelTickPeriod);

enum class tMode { kParent, kBare, kEmulator };
tMode gMode = tMode::kParent;
std::string gSelf;
std::chrono::steady_clock::time_point gMainStart;
int gCloseAfterMs = -1;  // -1: the window stays open
int gSlowRegistryMs = 0;

bool _Uniform(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first) return false;
    return true;
}

// Watches every event of the child's application for the first paint of a window.
class tFirstPaintFilter : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (mReported || event->type() != QEvent::Paint) return false;
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || !widget->isWindow()) return false;
        if (gMode == tMode::kEmulator) {
            const QImage lcd = LcdImage();
            if (lcd.isNull() || _Uniform(lcd)) return false;
        }
        mReported = true;
        const int64_t sinceMain = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now() - gMainStart)
                                      .count();
        if (write(3, &sinceMain, sizeof sinceMain) != sizeof sinceMain) std::_Exit(2);
        return false;
    }

private:
    bool mReported = false;
};

void _WatchFirstPaint() {
    if (gMode == tMode::kParent) return;
    QCoreApplication::instance()->installEventFilter(new tFirstPaintFilter);
    if (gMode == tMode::kEmulator && gCloseAfterMs >= 0)
        QTimer::singleShot(gCloseAfterMs, [] { QApplication::closeAllWindows(); });
}
Q_COREAPP_STARTUP_FUNCTION(_WatchFirstPaint)

void _SlowRegistry() {
    if (CurrentTask() != nullptr)
        std::this_thread::sleep_for(std::chrono::milliseconds(gSlowRegistryMs));
}

[[noreturn]] void _RunBare(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(300, 675);
    window.show();
    std::_Exit(QApplication::exec());
}

[[noreturn]] void _RunEmulator(const std::string& folder) {
    if (gSlowRegistryMs > 0) tServerRegistry::SetConstructionHook(_SlowRegistry);
    static std::string exe = folder + "/WayfellTrek60";
    // The emulator's files go into the folder, never into the user's home.
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    static char* argv[] = {exe.data(), nullptr};
    RunEmulatorProcess(1, argv);
    std::_Exit(1);
}

struct tStartTimes {
    double fromSpawn = -1;  // ms; negative when the child showed no frame
    double fromMain = -1;
};

// Starts a child and times it to its first paint.
tStartTimes _TimeChild(const char* mode, const std::string& folder) {
    // Both ends close on exec; the child gets the write end as its descriptor 3.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return {};
    for (int& end : report) {
        const int high = fcntl(end, F_DUPFD_CLOEXEC, 10);
        close(end);
        end = high;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], 3);
    const std::string modeArg = std::string("--child=") + mode;
    const std::string folderArg = "--folder=" + folder;
    char* argv[] = {gSelf.data(), const_cast<char*>(modeArg.c_str()),
                    const_cast<char*>(folderArg.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, gSelf.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(report[1]);
    int64_t sinceMain = 0;
    const bool painted =
        spawned == 0 && read(report[0], &sinceMain, sizeof sinceMain) == sizeof sinceMain;
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    close(report[0]);
    if (spawned == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (!painted) return {};
    return {elapsed.count(), static_cast<double>(sinceMain) / 1e6};
}

double _Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct tMedians {
    double bare = 0;
    double emulator = 0;
    double bareFromMain = 0;
    double emulatorFromMain = 0;
};
tMedians gMedians;

void BM_FirstFrameSideBySide(benchmark::State& state) {
    char folderTemplate[] = "/tmp/first_frame_XXXXXX";
    const char* folder = mkdtemp(folderTemplate);
    if (!folder) {
        state.SkipWithError("no folder for the emulator's files");
        return;
    }
    // The first start creates the data file; the timed ones start as a user's next start does.
    if (_TimeChild("emulator", folder).fromSpawn < 0) {
        state.SkipWithError("the emulator showed no frame");
        return;
    }
    std::vector<double> bare, emulator, bareFromMain, emulatorFromMain;
    for (auto _ : state) {
        const tStartTimes b = _TimeChild("bare", folder);
        const tStartTimes e = _TimeChild("emulator", folder);
        if (b.fromSpawn < 0 || e.fromSpawn < 0) {
            state.SkipWithError("a child showed no frame");
            break;
        }
        bare.push_back(b.fromSpawn);
        emulator.push_back(e.fromSpawn);
        bareFromMain.push_back(b.fromMain);
        emulatorFromMain.push_back(e.fromMain);
        state.SetIterationTime(e.fromSpawn / 1000);
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    gMedians = {_Median(bare), _Median(emulator), _Median(bareFromMain), _Median(emulatorFromMain)};
    state.counters["bare_ms"] = gMedians.bare;
    state.counters["emulator_ms"] = gMedians.emulator;
    state.counters["behind_ms"] = gMedians.emulator - gMedians.bare;
    state.counters["floor_ms"] = kStartUpFloorMs;
    state.counters["over_floor_ms"] = gMedians.emulator - gMedians.bare - kStartUpFloorMs;
}
BENCHMARK(BM_FirstFrameSideBySide)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    gMainStart = std::chrono::steady_clock::now();
    std::string folder = "/tmp";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--child=bare") == 0) gMode = tMode::kBare;
        if (std::strcmp(argv[i], "--child=emulator") == 0) gMode = tMode::kEmulator;
        if (std::strncmp(argv[i], "--folder=", 9) == 0) folder = argv[i] + 9;
        if (std::strncmp(argv[i], "--close-after=", 14) == 0)
            gCloseAfterMs = std::atoi(argv[i] + 14);
        if (std::strncmp(argv[i], "--slow-registry=", 16) == 0)
            gSlowRegistryMs = std::atoi(argv[i] + 16);
    }
    if (gMode == tMode::kBare) _RunBare(1, argv);
    if (gMode == tMode::kEmulator) _RunEmulator(folder);

    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 1;
    gSelf.assign(self, static_cast<size_t>(length));
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const tMedians& m = gMedians;
    if (m.bare > 0) {
        std::printf(
            "first frame, medians from the spawn: emulator %.1f ms, bare Qt window %.1f ms, "
            "behind %.1f ms\n",
            m.emulator, m.bare, m.emulator - m.bare);
        std::printf(
            "first frame, medians from main: emulator %.1f ms, bare Qt window %.1f ms, "
            "behind %.1f ms\n",
            m.emulatorFromMain, m.bareFromMain, m.emulatorFromMain - m.bareFromMain);
        std::printf(
            "start-up floor %.0f ms (the card reader's %d ms power-up wait, ending at a kernel "
            "tick): behind it by %.1f ms from the spawn (goal: at most 10 ms)\n",
            kStartUpFloorMs, tSpiCardDevice::kPowerSettleMs, m.emulator - m.bare - kStartUpFloorMs);
    }
    return 0;
}
