// NMEA output of the running unit read by gpsd: the unit's external port (COM2) is one end of
// a pseudo-terminal pair made by socat, gpsd reads the other end, and gpspipe records what
// gpsd makes of the sentences. With the simulator standing still and "NMEA Output" on, gpsd
// must report the simulator's position at the unit's time.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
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
};

constexpr double kDeg = 0.017453292519943295;
constexpr double kLatitude = 40.0;
constexpr double kLongitude = -105.0;

std::atomic<int> gResult{-1};
std::string gUnitEnd;  // the pseudo-terminal the unit opens as COM2

template <class Condition>
bool _Within(int32_t seconds, const Condition& condition) {
    for (int32_t i = 0; i < seconds * 10; ++i) {
        if (condition()) return true;
        TaskDelay(100);
    }
    return condition();
}

int _RunOutput() {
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
    if (!_Within(10, [] {
            tNavigationMonitor& monitor = NavigationMonitor();
            tMutexLock lock(monitor.Mutex());
            return monitor.mValues.mSimulated && monitor.mValues.mValid;
        }))
        return kNoSimulatedFix;
    TaskDelay(6000);  // a few rounds of output
    return 0;
}

void _OutputTask(int32_t) {
    gResult.store(_RunOutput(), std::memory_order_release);
    ParkTask();
}

void _Scenario() {
    WaitForFirstFrame();
    RunAsTask(_OutputTask, "NmeaOutputChain");
    for (int i = 0; i < 6000 && gResult.load(std::memory_order_acquire) < 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int result = gResult.load(std::memory_order_acquire);
    if (result != 0) _exit(result < 0 ? kChainNeverEnded : result);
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
        ExpectScenarioPasses("nmea_chain", _Scenario);
        return;
    }
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string gpsEnd = folder + "/gps";
    const pid_t socat =
        SpawnTool({"socat", "pty,raw,echo=0,link=" + gUnitEnd, "pty,raw,echo=0,link=" + gpsEnd},
                  folder + "/socat.log");
    ASSERT_GT(socat, 0);
    struct stat info {};
    for (int i = 0;
         i < 100 && (stat(gUnitEnd.c_str(), &info) != 0 || stat(gpsEnd.c_str(), &info) != 0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string port = std::to_string(30000 + getpid() % 20000 + 1);
    const pid_t gpsd =
        SpawnTool({"gpsd", "-N", "-n", "-b", "-S", port, "-F", folder + "/control", gpsEnd},
                  folder + "/gpsd.log");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string records = folder + "/records.json";
    const pid_t pipe = SpawnTool({"gpspipe", "-w", "localhost:" + port}, records);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const double start = static_cast<double>(std::time(nullptr));
    ExpectScenarioPasses("nmea_chain", _Scenario);
    const double end = static_cast<double>(std::time(nullptr));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    StopTool(pipe);
    StopTool(gpsd);
    StopTool(socat);

    // Every position gpsd reports is the simulator's; those of whole cycles carry the unit's
    // time. (The simulator tracks no satellites, so gpsd makes no sky report of them.)
    std::ifstream in(records);
    int timed = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"class\":\"TPV\"") == std::string::npos ||
            line.find("\"lat\":") == std::string::npos)
            continue;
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
    std::filesystem::remove_all(folder);
}

}  // namespace
