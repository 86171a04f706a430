/*
 * Runs the demo mode against the real record store and a set of recording links. One test lets the
 * demo build its route and then checks both what was stored and what reached the links; the other
 * sends the on/off message through three transitions. The store is shared by the whole program, so
 * it is started once and emptied before each test. The bodies run through RunInTask.
 */
#include <gtest/gtest.h>

#include "NavigationFake.h"
#include "events/navigation/DemoMode.h"
#include "events/navigation/NavigationMonitor.h"

using namespace navtest;

namespace {

// The links register themselves when the fixture is constructed, so they are in place before a
// test body creates its monitor.
class DemoModeTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        RunInTask([] { tStore::Start(); });
    }
    void SetUp() override {
        RunInTask([] { tStore::Clear(); });
    }

    tFakeLinks mLinks;
};

TEST_F(DemoModeTest, RunBuildsTheDemoRouteAndFollowsIt) {
    RunInTask([&] {
        // This waypoint and the trail below are stored first to show that the run removes existing
        // user data: the waypoint count must equal the route length exactly, and no trail may be
        // left.
        MakeWaypoint("Mine", At(10, 10));
        tDataStorageClient store;
        uint16_t trail = 0;
        store.CreateTrail(&trail);
        tNavigationMonitor monitor;
        tDemoMode::Run(monitor);

        uint16_t routes = 0, waypoints = 0;
        store.GetRouteCount(&routes);
        store.GetWaypointCount(&waypoints);
        EXPECT_EQ(routes, 1);
        EXPECT_EQ(waypoints, tDemoMode::kRouteLength);
        uint16_t route = 0;
        store.GetRouteIndexAt(0, &route);
        tString name;
        store.ReadRouteName(static_cast<int16_t>(route), &name);
        EXPECT_EQ(name, tString("Demo Route"));
        uint16_t count = 0;
        store.GetRouteWaypointCount(static_cast<int16_t>(route), &count);
        ASSERT_EQ(count, tDemoMode::kRouteLength);
        for (int16_t i = 0; i < tDemoMode::kRouteLength; ++i) {
            uint16_t slot = 0;
            store.GetRouteWaypoint(static_cast<int16_t>(route), i, &slot);
            tWaypoint waypoint;
            store.ReadWaypoint(static_cast<int16_t>(slot), &waypoint);
            EXPECT_EQ(waypoint.mName, tString(("(" + std::to_string(i) + ")").c_str()));
            EXPECT_EQ(waypoint.mPosition, tDemoMode::kRoute[i]);
            // The altitude is checked only as a range, both ends included, not as an exact value
            // per point.
            EXPECT_GE(waypoint.mAltitude, 650);
            EXPECT_LE(waypoint.mAltitude, 665);
        }
        uint16_t trails = 0;
        store.GetTrailCount(&trails);
        EXPECT_EQ(trails, 0);
        EXPECT_EQ(monitor.Target().GetRoutePosition(), 0);
        EXPECT_EQ(mLinks.mSteering, 1);
        EXPECT_EQ(mLinks.mSimulatorStart, tPosition(tDemoMode::kRoute[0]));
        EXPECT_DOUBLE_EQ(mLinks.mSimulatorSpeed, 40.0);
        EXPECT_DOUBLE_EQ(mLinks.mGpsAlarms.arrivalDistance, 0.1);
        EXPECT_DOUBLE_EQ(monitor.mAlarms.arrivalDistance, 0.1);
        EXPECT_EQ(monitor.mStep.mAlarmCountdown, 40);
        EXPECT_EQ(mLinks.mOptionResets, 1);
        EXPECT_EQ(mLinks.mCleared, (std::vector<int32_t>{tDemoMode::kDisclaimerAlarm}));
    });
}

// Only the change from 1 to 0 deletes the two waypoints and resets the options; with 0 to 0 and 0
// to 1 both waypoints stay. The flag takes the new value in all three cases.
TEST_F(DemoModeTest, LeavingDemoModeClearsItsDataStayingOffOnlyCommits) {
    struct {
        uint8_t was;
        uint8_t now;
        uint16_t waypointsAfter;
        int resets;
    } const cases[] = {{1, 0, 0, 1}, {0, 0, 2, 0}, {0, 1, 2, 0}};
    for (const auto& c : cases) {
        RunInTask([&] {
            // The cases share one store and one set of links, so both are reset here; otherwise
            // the reset counted in the first case would show up in the second.
            tStore::Clear();
            mLinks.mOptionResets = 0;
            // A braced list is evaluated from left to right, so A is stored before B.
            MakeRoute("R", {MakeWaypoint("A", At(1, 1)), MakeWaypoint("B", At(2, 2))});
            tNavigationMonitor monitor;
            uint8_t flag = c.was;
            tDemoMode::OnDemoModeMessage(monitor, &flag, c.now);
            EXPECT_EQ(flag, c.now);
            tDataStorageClient store;
            uint16_t waypoints = 0;
            store.GetWaypointCount(&waypoints);
            EXPECT_EQ(waypoints, c.waypointsAfter) << int(c.was) << int(c.now);
            EXPECT_EQ(mLinks.mOptionResets, c.resets);
        });
    }
}

}  // namespace
