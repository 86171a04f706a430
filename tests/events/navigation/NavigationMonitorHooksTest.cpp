/*
 * Checks the wiring between the event generator and the program's shared monitor: dispatched
 * broadcasts must change the monitor's values, and records saved through the client must reach its
 * settings. The single test is one long sequence, in which the hooks are registered before the
 * first message and removed at the end. Later steps build on what earlier ones left behind, so
 * their order matters.
 */
#include <gtest/gtest.h>

#include "NavigationFake.h"
#include "base/geo/MercatorPoint.h"
#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/navigation/NavigationLinksMessages.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/requests/QueryBrokerNavigation.h"
#include "kernel/memory/RefPtr.h"
#include "support/MemorySettings.h"

using namespace navtest;

namespace {

// Stands in for the GPS and Navigation servers: sends their broadcasts through the event
// generator's dispatch, as its task does with each message it takes.
class tGpsNavigationSender {
public:
    void Time(int32_t seconds) {
        const tDateTime utc(seconds);
        // The message is a temporary that lives until Dispatch returns, so whatever wants it for
        // longer has to hold a reference of its own. The same instant is passed for both times.
        EventGenerator().Dispatch(*MakeRef<tGpsTimeMessage>(uint16_t{1}, utc, utc));
    }
    // Both leg ends are default positions, because these updates are only meant to deliver a fix.
    void Fix(const tNavigationValues& values) {
        EventGenerator().Dispatch(
            *MakeRef<tNavigationMessage>(uint16_t{2}, values, tPosition(), tPosition()));
    }
    void Satellites(int16_t signal) {
        // Only the first channel is filled in; the others keep their defaults.
        tGpsSatelliteData data;
        data.mChannels[0].mNumber = 7;
        data.mChannels[0].mSignal = signal;
        EventGenerator().Dispatch(*MakeRef<tGpsSatelliteMessage>(uint16_t{3}, data));
    }
    void Status(int32_t state) {
        tGpsStatusValues status;
        status.mBeaconState = state;
        EventGenerator().Dispatch(*MakeRef<tGpsStatusMessage>(uint16_t{4}, status));
    }
};

TEST(NavigationMonitorHooks, MessagesAndSavedRecordsReachTheMonitor) {
    RunInTask([] {
        // The settings and links are created before the hooks are registered, and so before the
        // first message, because the monitor reaches them while handling what is sent below.
        testsupport::tConnectedMemorySettings settings;
        tFakeLinks links;
        RegisterNavigationMonitorHooks();
        tGpsNavigationSender sender;
        tNavigationMonitor& monitor = NavigationMonitor();

        tNavigationValues v;
        v.mPresent = v.mValid = v.mThreeD = 1;
        v.mPosition = At(40, -105);
        sender.Fix(v);
        sender.Time(1000);
        sender.Satellites(30);
        sender.Status(3);
        // The list follows the order of the sends, starting with 8 for the fix. Comparing the
        // whole list also rules out additional events.
        EXPECT_EQ(links.mEvents, (std::vector<int32_t>{8, 10, 9, 11}));
        EXPECT_EQ(links.mAlarms, (std::vector<int32_t>{tNavigationMonitor::kPositionAcquired}));
        {
            // The fields are read under the monitor's mutex, and the enclosing scope releases it
            // before the saves below, which reach the same monitor again.
            tMutexLock lock(monitor.Mutex());
            EXPECT_EQ(monitor.mValues.mPosition, At(40, -105));
            EXPECT_EQ(monitor.mUtcTime.ToSeconds(), 1000);
            EXPECT_EQ(monitor.mStatus.mBeaconState, 3);
            EXPECT_EQ(monitor.mSatellites.mChannels[0].mNumber, 7);
        }

        tEventGeneratorClient client;
        tGpsAlarmSettings alarms;
        alarms.offCourseLimit = 0.5;
        client.SaveGpsAlarmSettings(alarms);
        tTrailOptions trail;
        trail.recordingMode = 2;
        client.SaveTrailOptions(trail);
        tTripCalculatorSettings trip;
        trip.on = false;
        client.SaveTripCalculator(trip);
        // No load call stands between the saves and these checks, so the new values can only have
        // come through the hooks.
        EXPECT_DOUBLE_EQ(monitor.mAlarms.offCourseLimit, 0.5);
        EXPECT_EQ(monitor.Trail().GetOptions().mMode, 2);
        EXPECT_EQ(monitor.mTrip.mOn, 0);

        // Start-up: an off-course limit outside 0.001..20 nm becomes 1.0; timers stop.
        alarms.offCourseLimit = 50.0;
        client.SaveGpsAlarmSettings(alarms);
        tUpTimerSettings up;
        up.running = true;
        client.SaveUpTimer(up);
        // The saved limit of 50.0 lies above 20, so loading replaces it with 1.0. The record is
        // read back as well, since the correction has to reach the stored settings and not just
        // the monitor's copy.
        monitor.LoadAllSettings();
        tGpsAlarmSettings stored;
        client.LoadGpsAlarmSettings(&stored);
        EXPECT_DOUBLE_EQ(stored.offCourseLimit, 1.0);
        EXPECT_DOUBLE_EQ(monitor.mAlarms.offCourseLimit, 1.0);
        EXPECT_EQ(monitor.mTimers.mUpRunning, 0);

        // Message 19 starts route navigation on the event generator task.
        tStore::Start();
        tStore::Clear();
        const int16_t route =
            MakeRoute("R", {MakeWaypoint("A", At(40.1, -105)), MakeWaypoint("B", At(40.2, -105))});
        EventGenerator().Dispatch(
            *MakeRef<tRouteNavigationMessage>(uint16_t(route), uint16_t{1}, 0, 0, 0));
        // Positions count from 0, so 1 is the second waypoint, B, and its coordinates are the ones
        // the broker must report below.
        EXPECT_EQ(monitor.Target().GetRoutePosition(), 1);
        // The query broker's highlights read the monitor's target.
        tBrokerNavigationTarget target;
        QueryBrokerNavigation().ReadTarget(&target);
        EXPECT_TRUE(target.active);
        EXPECT_EQ(target.route, route);
        // The broker reports Mercator coordinates, so the expected position is converted in the
        // same way before comparing.
        const tMercatorPoint destination(At(40.2, -105));
        EXPECT_EQ(target.x, destination.mX);
        EXPECT_EQ(target.y, destination.mY);
        monitor.CancelNavigation();
        QueryBrokerNavigation().ReadTarget(&target);
        EXPECT_FALSE(target.active);
        // Without an active target the route reads -1, which cannot be mistaken for the valid
        // index 0.
        EXPECT_EQ(target.route, -1);
        // The hooks are removed while the links and settings still exist; both are destroyed when
        // this task body ends.
        UnregisterNavigationMonitorHooks();
    });
}

}  // namespace
