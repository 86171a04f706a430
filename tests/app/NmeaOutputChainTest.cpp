// NMEA output of the running unit read by gpsd: the unit's external port (COM2) is one end of
// a pseudo-terminal pair made by socat, gpsd reads the other end, and gpspipe records what
// gpsd makes of the sentences. With the simulator standing still and "NMEA Output" on, gpsd
// must report a 3D fix at the simulator's position and the unit's time, with the simulator's
// sky. Every wait on a tool is bounded and names what it waited for; the emulator's own child
// process ends itself, saying where it stood, should it ever stop making progress.
#include <sys/prctl.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EmulatorDriver.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "gps/navigation/NavigationServer.h"
#include "gps/serial/SerialClient.h"
#include "gps/server/GpsClient.h"
#include "host/HostFileNames.h"
#include "host/IniFile.h"
#include "support/ToolProcess.h"

namespace {

using namespace emulator_driver;

enum : int {
    kNoNavigationSubscriber = 10,
    kNoSimulatedFix = 11,
    kChainNeverEnded = 12,
    kStalled = 13,
};

// The emulator's child ends itself this long after it started, whatever it waits for: a
// sanitized build on a loaded machine needs about a minute for the whole scenario. The test
// process gives up on the child a little later (a child that never reached its own bound).
constexpr int kChildLimitSeconds = 150;
constexpr int kParentLimitSeconds = 180;

constexpr double kDeg = 0.017453292519943295;
constexpr double kLatitude = 40.0;
constexpr double kLongitude = -105.0;

// Ends the test process with a report when it is still alive after the time: gtest waits for
// a death test's child as long as the child lives.
class tDeadline {
public:
    tDeadline(int seconds, const char* what)
        : mThread([this, seconds, what] {
              std::unique_lock<std::mutex> lock(mMutex);
              if (mEnded.wait_for(lock, std::chrono::seconds(seconds), [this] { return mDone; }))
                  return;
              std::fprintf(stderr, "%s did not end within %d s\n", what, seconds);
              std::fflush(stderr);
              _exit(1);
          }) {}
    ~tDeadline() {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mDone = true;
        }
        mEnded.notify_all();
        mThread.join();
    }

private:
    std::mutex mMutex;
    std::condition_variable mEnded;
    bool mDone = false;
    std::thread mThread;
};

std::atomic<int> gResult{-1};
std::string gUnitEnd;  // the pseudo-terminal the unit opens as COM2
// What the scenario waits for now, for the child's report should it stall.
std::atomic<const char*> gStep{"the emulator to start"};

// In the emulator's child: it dies with the test process, and ends itself with a report when
// it has not finished in time.
void _BoundChild() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::thread([] {
        // A deadline, not a wait for anything: the scenario ends the process long before.
        std::this_thread::sleep_for(std::chrono::seconds(kChildLimitSeconds));
        std::fprintf(stderr, "the unit did not finish within %d s; it waited for %s\n",
                     kChildLimitSeconds, gStep.load());
        std::fflush(stderr);
        _exit(kStalled);
    }).detach();
}

template <class Condition>
bool _Within(int32_t seconds, const Condition& condition) {
    for (int32_t i = 0; i < seconds * 10; ++i) {
        if (condition()) return true;
        TaskDelay(100);
    }
    return condition();
}

int _RunOutput() {
    gStep = "Navigation's subscriber";
    if (!_Within(20, [] {
            tMutexLock lock(NavigationServer().Mutex());
            return NavigationServer().SubscriberCount() > 0;
        }))
        return kNoNavigationSubscriber;
    tIniFile::WriteString(HostFileNames().settingsFile, "COM PORTS", "COM2", gUnitEnd);
    tSerialClient serial;
    tSerialPortSettings port;
    serial.GetPortSettings(&port);
    port.mNmeaOutput = true;
    serial.SetPortSettings(port);

    tGpsSimulatorSettings simulator;
    simulator.mLatitude = kLatitude * kDeg;
    simulator.mLongitude = kLongitude * kDeg;
    simulator.mSpeed = 0.0;
    simulator.mAltitude = 5000.0;
    simulator.mOn = true;
    tGpsClient().SetSimulatorSettings(simulator);
    gStep = "the simulator's fix";
    if (!_Within(10, [] {
            tNavigationMonitor& monitor = NavigationMonitor();
            tMutexLock lock(monitor.Mutex());
            return monitor.mValues.mSimulated && monitor.mValues.mValid;
        }))
        return kNoSimulatedFix;
    gStep = "a few rounds of output";
    TaskDelay(6000);
    return 0;
}

void _OutputTask(int32_t) {
    gResult.store(_RunOutput(), std::memory_order_release);
    ParkTask();
}

void _Scenario() {
    gStep = "the first frame";
    WaitForFirstFrame();
    RunAsTask(_OutputTask, "NmeaOutputChain");
    WaitFor([] { return gResult.load(std::memory_order_acquire) >= 0; }, std::chrono::seconds(60));
    const int result = gResult.load(std::memory_order_acquire);
    if (result != 0) _exit(result < 0 ? kChainNeverEnded : result);
    gStep = "the switch-off";
    SwitchOff();
}

// "2026-12-14T17:05:07.000Z" as seconds since 1970.
double _Seconds(const std::string& time) {
    std::tm t{};
    if (!strptime(time.c_str(), "%Y-%m-%dT%H:%M:%S", &t)) return 0;
    return static_cast<double>(timegm(&t));
}

TEST(NmeaOutputChain, GpsdReadsTheSimulatorsPositionFromTheExternalPort) {
    if (std::system("command -v gpsd >/dev/null && command -v gpspipe >/dev/null && "
                    "command -v socat >/dev/null") != 0)
        GTEST_SKIP() << "gpsd, gpspipe or socat not installed";
    // The emulator runs in a child process that runs this test again up to the scenario: the
    // pair's folder is named after the parent, and the pair and gpsd belong to the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool child = testing::internal::InDeathTestChild();
    const std::string folder = "/tmp/nmea_pty_" + std::to_string(child ? getppid() : getpid());
    gUnitEnd = folder + "/unit";
    if (child) {
        _BoundChild();
        ExpectScenarioPasses("nmea_chain", _Scenario);
        return;
    }
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    struct tFolder {
        std::string path;
        ~tFolder() { std::filesystem::remove_all(path); }
    } const removed{folder};

    const std::string gpsEnd = folder + "/gps";
    tRunningTool socat(
        {"socat", "pty,raw,echo=0,link=" + gUnitEnd, "pty,raw,echo=0,link=" + gpsEnd},
        folder + "/socat.log");
    ASSERT_TRUE(socat.Started()) << "socat did not start";
    struct stat info {};
    ASSERT_TRUE(WaitUntil(
        [&] { return stat(gUnitEnd.c_str(), &info) == 0 && stat(gpsEnd.c_str(), &info) == 0; }, 5))
        << "socat made no pseudo-terminal pair within 5 s";
    // The loopback address itself: a fresh system may not resolve "localhost".
    const int port = 30000 + getpid() % 20000 + 1;
    tRunningTool gpsd(
        {"gpsd", "-N", "-n", "-b", "-S", std::to_string(port), "-F", folder + "/control", gpsEnd},
        folder + "/gpsd.log");
    ASSERT_TRUE(gpsd.Started()) << "gpsd did not start";
    ASSERT_TRUE(WaitUntil([&] { return LoopbackPortAccepts(port); }, 5))
        << "gpsd did not listen on 127.0.0.1:" << port << " within 5 s";
    const std::string records = folder + "/records.json";
    tRunningTool pipe({"gpspipe", "-w", "127.0.0.1:" + std::to_string(port)}, records);
    ASSERT_TRUE(pipe.Started()) << "gpspipe did not start";
    ASSERT_TRUE(
        WaitUntil([&] { return FileText(records).find("\"activated\"") != std::string::npos; }, 5))
        << "gpspipe reported no device of gpsd within 5 s: " << FileText(records);

    const double start = static_cast<double>(std::time(nullptr));
    {
        const tDeadline deadline(kParentLimitSeconds, "the emulator's child process");
        ExpectScenarioPasses("nmea_chain", _Scenario);
    }
    const double end = static_cast<double>(std::time(nullptr));
    // gpsd reports a cycle once the next has begun or its device falls silent.
    WaitUntil([&] { return FileText(records).find("\"mode\":3") != std::string::npos; }, 3);
    pipe.Stop();
    gpsd.Stop();
    socat.Stop();

    // Every position gpsd reports is the simulator's, as a fix; those of whole cycles carry the
    // unit's time; the sky is the simulator's, nine of its twelve satellites used.
    std::istringstream in(FileText(records));
    int timed = 0;
    int threeD = 0;
    std::string sky;
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"class\":\"SKY\"") != std::string::npos &&
            line.find("\"satellites\"") != std::string::npos)
            sky = line;
        if (line.find("\"class\":\"TPV\"") == std::string::npos ||
            line.find("\"lat\":") == std::string::npos)
            continue;
        // A fix in every report, in three dimensions once gpsd has seen a whole cycle.
        EXPECT_GE(JsonNumber(line, "mode"), 2) << line;
        threeD += JsonNumber(line, "mode") == 3 ? 1 : 0;
        EXPECT_NEAR(JsonNumber(line, "lat"), kLatitude, 1e-5) << line;
        EXPECT_NEAR(JsonNumber(line, "lon"), kLongitude, 1e-5) << line;
        const size_t at = line.find("\"time\":\"");
        if (at == std::string::npos) continue;
        ++timed;
        const double seconds = _Seconds(line.substr(at + 8));
        EXPECT_GE(seconds, start - 2) << line;
        EXPECT_LE(seconds, end + 2) << line;
    }
    EXPECT_GE(timed, 1);
    EXPECT_GE(threeD, 1);
    EXPECT_EQ(JsonNumber(sky, "nSat"), 12) << sky;
    EXPECT_EQ(JsonNumber(sky, "uSat"), 9) << sky;
}

}  // namespace
