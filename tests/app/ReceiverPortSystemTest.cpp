// The running unit's receiver port (COM1) is one end of a pseudo-terminal pair made by socat;
// the test is an NMEA receiver on the other end, sending an epoch (GGA, GSA, RMC) a second.
// Once the unit shows the receiver's first position, something happens to the line, and the
// receiver moves on a little: the unit must show the new position, as a fix, without a
// restart. The receiver's side runs in the test process; the unit runs in a child process and
// tells it what it showed through a file in their shared folder.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EmulatorDriver.h"
#include "NmeaReceiverPair.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"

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

// One epoch at the phase's position.
std::string _Epoch(int phase) { return NmeaEpochNow(40.0 + kMinutes[phase] / 60.0, kLongitude); }

// Sends an epoch a second until told to stop; once the unit showed the first position it
// makes the event happen and moves on to the second.
class tReceiver {
public:
    tReceiver(tNmeaReceiverPair& pair, tEvent event)
        : mPair(pair), mEvent(event), mThread([this] { _Run(); }) {}
    ~tReceiver() {
        mStop = true;
        mThread.join();
        mPair.CloseReceiver();
    }
    bool PairRestarted() const { return mRestarted; }

private:
    void _Run() {
        int phase = 0;
        while (!mStop) {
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
            mPair.Send(text);
            for (int i = 0; i < 10 && !mStop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    void _RestartPair() {
        mPair.Stop();
        // The unit finds the path missing a few times.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        mRestarted = mPair.Start();
    }

    tNmeaReceiverPair& mPair;
    const tEvent mEvent;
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
    tNmeaReceiverPair pair(gFolder);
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

// The unit switches its receiver port to the binary protocol on FF 81 and back to NMEA 3 s
// after binary data ends, whatever the port settings.
TEST(ReceiverPortSystem, FixComesBackAfterStrayBinarySyncBytes) {
    if (!SocatInstalled()) GTEST_SKIP() << "socat not installed";
    _ExpectFixAfter("receiver_sync", tEvent::kStrayBinarySync);
}

// The README's gpsd bridge stopped and started again: the unit opens its device again.
TEST(ReceiverPortSystem, FixComesBackAfterTheBridgeRestarts) {
    if (!SocatInstalled()) GTEST_SKIP() << "socat not installed";
    _ExpectFixAfter("receiver_bridge", tEvent::kBridgeRestart);
}

}  // namespace
