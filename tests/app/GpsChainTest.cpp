// The whole chain of a fix in the running unit: the start-up subscribes EventGenerator to
// Navigation, the GPS simulator publishes a fix every second, Navigation turns it into its
// message 0 and the navigation monitor keeps the simulator's position; after a go-to the
// messages carry the leg's distance and bearing.
#include <atomic>
#include <cmath>

#include "EmulatorDriver.h"
#include "base/geo/NavLeg.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "gps/navigation/NavigationServer.h"
#include "gps/server/GpsClient.h"
#include "gps/server/GpsServer.h"

namespace {

using namespace emulator_driver;

enum : int {
    kNoNavigationSubscriber = 10,
    kNoSimulatedFix = 11,
    kNotEverySecond = 12,
    kNotTheSimulatorsPosition = 13,
    kNoLeg = 14,
    kWrongLeg = 15,
    kChainNeverEnded = 16,
};

constexpr double kDeg = 0.017453292519943295;
constexpr double kSpeed = 360.0;  // knots, due north
constexpr double kStep = kSpeed * tGpsServer::kRadiansPerKnotSecond;

std::atomic<int> gResult{-1};

struct tSample {
    tNavigationValues values;
    uint32_t tick = 0;
};

tSample _Monitor() {
    tNavigationMonitor& monitor = NavigationMonitor();
    tMutexLock lock(monitor.Mutex());
    return {monitor.mValues, monitor.mLastUpdateTick};
}

// Polls every 100 ms for at most seconds; true once the condition holds.
template <class Condition>
bool _Within(int32_t seconds, const Condition& condition) {
    for (int32_t i = 0; i < seconds * 10; ++i) {
        if (condition()) return true;
        TaskDelay(100);
    }
    return condition();
}

int _RunChain() {
    // Start-up step 4 subscribes EventGenerator to Navigation once GPS, Navigation, the
    // settings and DataSearch are there.
    if (!_Within(20, [] {
            tMutexLock lock(NavigationServer().Mutex());
            return NavigationServer().SubscriberCount() > 0;
        }))
        return kNoNavigationSubscriber;
    TaskDelay(500);

    tGpsSimulatorSettings simulator;
    simulator.mLatitude = 40.0 * kDeg;
    simulator.mLongitude = -105.0 * kDeg;
    simulator.mSpeed = kSpeed;
    simulator.mAltitude = 5000.0;
    simulator.mOn = true;
    tGpsClient().SetSimulatorSettings(simulator);
    if (!_Within(10, [] {
            const tSample s = _Monitor();
            return s.values.mSimulated && s.values.mValid;
        }))
        return kNoSimulatedFix;

    // Four seconds of updates: one a second, each a simulator step further north.
    std::vector<tSample> samples{_Monitor()};
    for (int i = 0; i < 45; ++i) {
        TaskDelay(100);
        const tSample s = _Monitor();
        if (s.tick != samples.back().tick) samples.push_back(s);
    }
    // Each update is one or more whole steps of the simulator; together they come once a
    // second.
    if (samples.size() < 3) return kNotEverySecond;
    int32_t steps = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        const double moved =
            (samples[i].values.mPosition.mLatitude - samples[i - 1].values.mPosition.mLatitude) /
            kStep;
        if (moved < 0.5 || std::fabs(moved - std::round(moved)) > 1e-6)
            return kNotTheSimulatorsPosition;
        if (samples[i].values.mPosition.mLongitude != -105.0 * kDeg)
            return kNotTheSimulatorsPosition;
        steps += static_cast<int32_t>(std::round(moved));
    }
    const uint32_t perStep = (samples.back().tick - samples.front().tick) / steps;
    if (perStep < 700 || perStep > 1500) return kNotEverySecond;

    // A go-to: the next messages carry the leg from the position to the target.
    const tPosition target(40.5 * kDeg, -104.5 * kDeg);
    NavigationMonitor().GoToPosition(target, tString("Target"));
    tSample leg;
    if (!_Within(5, [&] {
            leg = _Monitor();
            return leg.values.mNavigating != 0;
        }))
        return kNoLeg;
    tNavLeg expected;
    expected.SetLeg(leg.values.mPosition, target);
    expected.mPosition = leg.values.mPosition;
    expected.UpdatePosition();
    expected.ComputeDistance();
    expected.ComputeBearing();
    if (std::fabs(leg.values.mDistance - expected.mDistance) > 0.05 ||
        std::fabs(leg.values.mBearingTo - expected.mBearing) > 0.002 ||
        leg.values.mDistance < 30.0 || leg.values.mDistance > 45.0)
        return kWrongLeg;
    return 0;
}

void _ChainTask(int32_t) {
    gResult.store(_RunChain(), std::memory_order_release);
    ParkTask();
}

void _Scenario() {
    WaitForFirstFrame();
    RunAsTask(_ChainTask, "GpsChain");
    for (int i = 0; i < 6000 && gResult.load(std::memory_order_acquire) < 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int result = gResult.load(std::memory_order_acquire);
    if (result != 0) _exit(result < 0 ? kChainNeverEnded : result);
    SwitchOff();
}

TEST(GpsChain, SimulatedFixReachesNavigationAndTheNavigationMonitor) {
    ExpectScenarioPasses("gps_chain", _Scenario);
}

}  // namespace
