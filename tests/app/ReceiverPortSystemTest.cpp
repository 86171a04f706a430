// The running unit's receiver port (COM1) is one end of a pseudo-terminal pair made by socat;
// the test is an NMEA receiver on the other end, sending an epoch (GGA, GSA, RMC) a second.
// Once the unit shows the receiver's first position, something happens to the line, and the
// receiver moves on a little: the unit must show the new position, as a fix, without a
// restart. The receiver's side runs in the test process; the unit runs in a child process and
// tells it what it showed through a file in their shared folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EmulatorDriver.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "gps/nmea/NmeaTestSentences.h"
#include "support/ToolProcess.h"

namespace {

using namespace emulator_driver;
using nmeatest::kDeg;

enum : int {
    kNoFirstFix = 10,
    kNoFixAfterTheEvent = 11,
    kNeverEnded = 12,
};

// The receiver's latitude in minutes north of 40 degrees, before and after the event: 926 m
// apart, less than a jump the unit would hold back.
constexpr double kMinutes[] = {0.0, 0.5};
constexpr double kLongitude = -105.0;

// What happens to the line once the unit showed the first position.
enum class tEvent {
    kStrayBinarySync,  // two bytes FF 81 between the receiver's sentences
    kBridgeRestart,    // socat stopped (the unit's device goes away) and started again
};

// The folder of the pair, the unit's files and the marker; named after the test process.
std::string gFolder;

// Written by the unit once it showed the first position.
std::string _ShownMarker() { return gFolder + "/shown"; }

// ---- The unit's side (child process) -----------------------------------------------------------

std::atomic<int> gResult{-1};

bool _Shows(int phase) {
    tNavigationMonitor& monitor = NavigationMonitor();
    tMutexLock lock(monitor.Mutex());
    const tNavigationValues& values = monitor.mValues;
    return values.mValid && !values.mSimulated &&
           std::fabs(values.mPosition.mLatitude - (40.0 + kMinutes[phase] / 60.0) * kDeg) < 1e-6 &&
           std::fabs(values.mPosition.mLongitude - kLongitude * kDeg) < 1e-6;
}

// Looks every 100 ms for the first position, then for the second. The bound leaves room for
// the start-up of a sanitized build on a loaded machine; the second position comes within
// seconds of the receiver's first epoch after the event.
int _RunReceiver() {
    int phase = 0;
    for (int32_t tenths = 0; tenths < 1350; ++tenths) {
        if (_Shows(phase)) {
            if (phase == 1) return 0;
            std::ofstream(_ShownMarker()) << "shown\n";
            phase = 1;
        }
        TaskDelay(100);
    }
    return phase == 0 ? kNoFirstFix : kNoFixAfterTheEvent;
}

void _ReceiverTask(int32_t) {
    gResult.store(_RunReceiver(), std::memory_order_release);
    ParkTask();
}

void _Scenario() {
    WaitForFirstFrame();
    RunAsTask(_ReceiverTask, "ReceiverPort");
    WaitFor([] { return gResult.load(std::memory_order_acquire) >= 0; }, std::chrono::seconds(150));
    const int result = gResult.load(std::memory_order_acquire);
    if (result != 0) _exit(result < 0 ? kNeverEnded : result);
    SwitchOff();
}

// The unit's COM1 is the pair's end "unit", set before the unit starts and opens it.
[[noreturn]] void _StartUnit(const std::string& exe) {
    WriteScenarioSettings(exe, "[COM PORTS]\nCOM1=" + gFolder + "/unit\n");
    RunEmulator(exe, _Scenario);
}

// ---- The receiver's side (test process) --------------------------------------------------------

// One epoch at the phase's position, stamped with the present UTC time.
std::string _Epoch(int phase) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char time[16];
    char date[16];
    char latitude[16];
    std::strftime(time, sizeof time, "%H%M%S.00", &utc);
    std::strftime(date, sizeof date, "%d%m%y", &utc);
    std::snprintf(latitude, sizeof latitude, "40%07.4f", kMinutes[phase]);
    const std::string position = std::string(latitude) + ",N,10500.0000,W";
    return nmeatest::Sentence("GPGGA," + std::string(time) + "," + position +
                              ",1,08,1.0,1600.0,M,-20.0,M,,") +
           nmeatest::Sentence("GPGSA,A,3,01,02,03,04,05,06,07,08,,,,,1.8,1.0,1.5") +
           nmeatest::Sentence("GPRMC," + std::string(time) + ",A," + position + ",0.0,0.0," + date +
                              ",,,A");
}

// The socat pair: "unit" for the unit, "gps" for the receiver.
class tPair {
public:
    bool Start() {
        mSocat = std::make_unique<tRunningTool>(
            std::vector<std::string>{"socat", "pty,raw,echo=0,link=" + gFolder + "/unit",
                                     "pty,raw,echo=0,link=" + gFolder + "/gps"},
            gFolder + "/socat.log");
        return mSocat->Started() && WaitUntil(
                                        [] {
                                            struct stat info {};
                                            return stat((gFolder + "/unit").c_str(), &info) == 0 &&
                                                   stat((gFolder + "/gps").c_str(), &info) == 0;
                                        },
                                        5);
    }
    // Ends socat: both pseudo-terminals go away, the unit's side hangs up.
    void Stop() {
        mSocat.reset();
        std::remove((gFolder + "/unit").c_str());
        std::remove((gFolder + "/gps").c_str());
    }

private:
    std::unique_ptr<tRunningTool> mSocat;
};

// Sends an epoch a second until told to stop; once the unit showed the first position it
// makes the event happen and moves on to the second.
class tReceiver {
public:
    tReceiver(tPair& pair, tEvent event)
        : mPair(pair), mEvent(event), mThread([this] { _Run(); }) {}
    ~tReceiver() {
        mStop = true;
        mThread.join();
        if (mFd >= 0) close(mFd);
    }
    bool PairRestarted() const { return mRestarted; }

private:
    void _Run() {
        int phase = 0;
        while (!mStop) {
            if (mFd < 0) mFd = open((gFolder + "/gps").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            std::string text = _Epoch(phase);
            if (phase == 0 && std::filesystem::exists(_ShownMarker())) {
                phase = 1;
                if (mEvent == tEvent::kStrayBinarySync) {
                    // Between this epoch's sentences and the next epoch's.
                    text += "\xFF\x81";
                } else {
                    _RestartPair();
                    text = _Epoch(phase);
                }
            }
            if (mFd >= 0) (void)!write(mFd, text.data(), text.size());
            // What the unit sends its receiver is not read.
            char drain[256];
            while (mFd >= 0 && read(mFd, drain, sizeof drain) > 0) {
            }
            for (int i = 0; i < 10 && !mStop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    void _RestartPair() {
        close(mFd);
        mPair.Stop();
        // The unit finds the path missing a few times.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        mRestarted = mPair.Start();
        mFd = open((gFolder + "/gps").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    }

    tPair& mPair;
    const tEvent mEvent;
    int mFd = -1;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mRestarted{false};
    std::thread mThread;
};

// The unit runs in a child process that runs the test again up to the one death test, which
// it runs; the pair, the receiver and the folder belong to the test process.
void _ExpectFixAfter(const char* scenario, tEvent event) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool child = testing::internal::InDeathTestChild();
    gFolder = std::string("/tmp/") + scenario + "_" + std::to_string(child ? getppid() : getpid());
    struct tFolder {
        bool mine;
        ~tFolder() {
            if (mine) std::filesystem::remove_all(gFolder);
        }
    } const removed{!child};
    tPair pair;
    std::unique_ptr<tReceiver> receiver;
    if (!child) {
        ASSERT_EQ(mkdir(gFolder.c_str(), 0700), 0);
        ASSERT_TRUE(pair.Start()) << "socat made no pseudo-terminal pair within 5 s";
        receiver = std::make_unique<tReceiver>(pair, event);
    }
    EXPECT_EXIT(_StartUnit(gFolder + "/WayfellTrek60"), testing::ExitedWithCode(0), "");
    if (receiver && event == tEvent::kBridgeRestart) {
        EXPECT_TRUE(receiver->PairRestarted()) << "socat did not start again";
    }
    receiver.reset();
    pair.Stop();
}

bool _SocatInstalled() { return std::system("command -v socat >/dev/null") == 0; }

// The unit switches its receiver port to the binary protocol on FF 81 and back to NMEA 3 s
// after binary data ends, whatever the port settings.
TEST(ReceiverPortSystem, FixComesBackAfterStrayBinarySyncBytes) {
    if (!_SocatInstalled()) GTEST_SKIP() << "socat not installed";
    _ExpectFixAfter("receiver_sync", tEvent::kStrayBinarySync);
}

// The README's gpsd bridge stopped and started again: the unit opens its device again.
TEST(ReceiverPortSystem, FixComesBackAfterTheBridgeRestarts) {
    if (!_SocatInstalled()) GTEST_SKIP() << "socat not installed";
    _ExpectFixAfter("receiver_bridge", tEvent::kBridgeRestart);
}

}  // namespace
