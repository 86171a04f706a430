#include <gtest/gtest.h>

#include "NavigationFake.h"
#include "base/streams/ByteStream.h"
#include "events/navigation/NavigationState.h"
#include "events/navigation/NavigationTarget.h"

using namespace navtest;

namespace {

class NavigationTargetTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        RunInTask([] { tStore::Start(); });
    }
    void SetUp() override {
        RunInTask([] { tStore::Clear(); });
    }

    // Four waypoints on a line going north from the present position.
    void MakeLine() {
        for (int i = 0; i < 4; ++i) {
            std::string name = "P" + std::to_string(i);
            mPoints[i] = MakeWaypoint(name.c_str(), At(40.0 + 0.1 * (i + 1), -105.0));
        }
    }
    static tNavigationState Stored() {
        tNavigationState state;
        LoadNavigationState(&state);
        return state;
    }

    tFakeLinks mLinks;
    int16_t mPoints[4] = {};
    const tPosition mHere = At(40.0, -105.0);
};

TEST(NavigationState, RecordKeepsEveryFieldInItsStoredOrder) {
    tNavigationState state;
    state.mActive = 1;
    state.mRoute = 1;
    state.mLegStart = tPosition(0.1, -0.2);
    state.mDestination = tPosition(0.3, -0.4);
    state.mDestinationName = tString("Dock");
    state.mDestinationSymbol = 18;
    state.mRouteIndex = 3;
    state.mRoutePosition = 2;
    state.mFromStart = 1;
    state.mWaypointNumber = 9;
    state.mTargetKind = 0;
    state.mExtraByte = 5;
    state.mExtraWord = -6;
    state.mFinalDestination = tPosition(0.5, 0.6);
    state.mFinalName = tString("End");
    state.mFinalSymbol = 77;
    tByteStream stream;
    SerializeNavigationState(stream, state);
    // Flags, two positions, the name (int32 length + 4 bytes), symbol, route fields...
    const uint8_t* b = stream.Data();
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[3], 1);
    EXPECT_EQ(b[4 + 32], 4);              // name length
    EXPECT_EQ(b[4 + 32 + 8], 18);         // symbol after "Dock"
    EXPECT_EQ(b[4 + 32 + 8 + 4], 3);      // route index
    EXPECT_EQ(b[4 + 32 + 8 + 4 + 4], 1);  // fromStart
    EXPECT_EQ(b[4 + 32 + 8 + 4 + 5], 9);  // waypoint number before the target kind
    tByteStream in;
    for (int32_t i = 0; i < stream.WritePosition(); ++i) in.WriteUInt8(b[i]);
    in.Grow(static_cast<int16_t>(stream.WritePosition()));
    tNavigationState read;
    DeserializeNavigationState(in, &read);
    EXPECT_FALSE(in.EndOfData());
    EXPECT_EQ(read.mDestinationName, tString("Dock"));
    EXPECT_EQ(read.mFinalName, tString("End"));
    EXPECT_EQ(read.mFinalDestination, state.mFinalDestination);
    EXPECT_EQ(read.mRoutePosition, 2);
    EXPECT_EQ(read.mExtraWord, -6);
    EXPECT_EQ(read.mFinalSymbol, 77);
}

TEST_F(NavigationTargetTest, MissingRecordGivesDefaultsKeepsCallersFinalValuesAndIsWrittenBack) {
    RunInTask([] {
        tNavigationState state;
        state.mActive = 1;
        state.mFinalSymbol = 55;
        state.mFinalDestination = tPosition(0.2, 0.3);
        LoadNavigationState(&state);
        EXPECT_EQ(state.mActive, 0);
        EXPECT_EQ(state.mRouteIndex, -1);
        EXPECT_EQ(state.mFinalSymbol, 55);
        EXPECT_EQ(state.mFinalDestination, tPosition(0.2, 0.3));
        tDataStorageClient store;
        tByteStream out;
        int32_t id = 27;
        EXPECT_EQ(store.ReadSettingsRecord(id, 0, out), 0);
    });
}

TEST_F(NavigationTargetTest, GoToWaypointSetsAnImmediateLegWithHoldAndSurvivesInTheRecord) {
    RunInTask([&] {
        const int16_t dock = MakeWaypoint("Dock", At(40.1, -105.0));
        tNavigationTarget target;
        ASSERT_TRUE(target.GoToWaypoint(dock, mHere, false));
        ASSERT_EQ(mLinks.mLegs.size(), 1u);
        EXPECT_EQ(mLinks.mLegs[0].mFrom, mHere);
        EXPECT_EQ(mLinks.mLegs[0].mTo, WaypointAt(dock));
        EXPECT_TRUE(mLinks.mLegs[0].mImmediate);
        EXPECT_EQ(mLinks.mSteering, 1);
        EXPECT_EQ(mLinks.mRecentFinds, 1);
        const tNavigationState stored = Stored();
        EXPECT_EQ(stored.mActive, 1);
        EXPECT_EQ(stored.mSingleTarget, 1);
        EXPECT_EQ(stored.mWaypointNumber, dock);
        EXPECT_EQ(stored.mDestinationName, tString("Dock"));
        EXPECT_EQ(target.GetRouteIndex(), -1);
    });
}

TEST_F(NavigationTargetTest, GoToMissingWaypointLeavesNavigationOffAndTheRecordAsItWas) {
    RunInTask([&] {
        const int16_t dock = MakeWaypoint("Dock", At(40.1, -105.0));
        tNavigationTarget target;
        ASSERT_TRUE(target.GoToWaypoint(dock, mHere, false));
        EXPECT_FALSE(target.GoToWaypoint(999, mHere, false));
        EXPECT_FALSE(target.IsActive());
        EXPECT_EQ(Stored().mWaypointNumber, dock);
        EXPECT_EQ(Stored().mActive, 1);
    });
}

TEST_F(NavigationTargetTest, ManOverboardAndAnchorTurnLegHoldOff) {
    RunInTask([&] {
        const int16_t mob = MakeWaypoint("MOB", At(40.01, -105.0));
        tNavigationTarget target;
        target.GoToWaypoint(mob, mHere, true);
        EXPECT_EQ(mLinks.mSteering, 0);
        EXPECT_TRUE(target.IsManOverboard());
        target.GoToPosition(mHere, mHere, tString("Anchor"), 122, true);
        EXPECT_EQ(mLinks.mSteering, 0);
        EXPECT_FALSE(target.IsManOverboard());
        EXPECT_EQ(Stored().mAnchor, 1);
        EXPECT_EQ(Stored().mDestinationSymbol, 122);
        EXPECT_EQ(Stored().mTargetKind, 1);
    });
}

TEST_F(NavigationTargetTest, RouteLegsAdvanceAndWaitUntilTheEndStopsThem) {
    RunInTask([&] {
        MakeLine();
        const int16_t route = MakeRoute("Line", {mPoints[0], mPoints[1], mPoints[2]});
        tNavigationTarget target;
        ASSERT_TRUE(target.StartRoute(route, 0, false, mHere, false));
        EXPECT_EQ(mLinks.mLegs.back().mFrom, mHere);
        EXPECT_EQ(mLinks.mLegs.back().mTo, WaypointAt(mPoints[0]));
        EXPECT_EQ(target.GetOriginRoutePosition(), -1);
        EXPECT_EQ(Stored().mFinalName, tString("P2"));
        // Two legs of about 6 nm each remain after the first.
        EXPECT_NEAR(target.GetRemainingDistance(), 12.0, 0.1);

        struct {
            bool advanced;
            int16_t position;
            int16_t legFrom;
        } const steps[] = {{true, 1, 0}, {true, 2, 1}, {false, 2, 1}};
        for (const auto& step : steps) {
            mLinks.mLegs.clear();
            EXPECT_EQ(target.Advance(), step.advanced);
            EXPECT_EQ(target.GetRoutePosition(), step.position);
            if (step.advanced) {
                ASSERT_EQ(mLinks.mLegs.size(), 1u);
                EXPECT_EQ(mLinks.mLegs[0].mFrom, WaypointAt(mPoints[step.legFrom]));
                EXPECT_FALSE(mLinks.mLegs[0].mImmediate);  // waits until passing
                EXPECT_EQ(target.GetOriginRoutePosition(), step.legFrom);
            } else {
                EXPECT_TRUE(mLinks.mLegs.empty());
                EXPECT_EQ(mLinks.mSteering, 0);
            }
        }
        EXPECT_DOUBLE_EQ(target.GetRemainingDistance(), 0.0);
    });
}

TEST_F(NavigationTargetTest, NearestLegOfTheRoute) {
    RunInTask([&] {
        MakeLine();
        const int16_t single = MakeRoute("One", {mPoints[2]});
        const int16_t line = MakeRoute("Line", {mPoints[0], mPoints[1], mPoints[2], mPoints[3]});
        struct {
            int16_t route;
            tPosition from;
            int16_t leg;
        } const cases[] = {
            {single, At(40.0, -105.0), 0},
            {line, At(40.0, -105.0), 0},  // before the start: the first point
            {line, At(40.15, -105.01), 1},
            {line, At(40.35, -105.01), 3},
        };
        for (const auto& c : cases)
            EXPECT_EQ(tNavigationTarget::NearestLeg(c.route, c.from), c.leg);
        tNavigationTarget target;
        ASSERT_TRUE(target.StartRoute(single, 5, true, mHere, false));
        EXPECT_EQ(target.GetState().mFromStart, 1);
        EXPECT_EQ(mLinks.mLegs.back().mFrom, mHere);
    });
}

TEST_F(NavigationTargetTest, WaypointTwiceInTheRouteIsRemovedTwice) {
    RunInTask([&] {
        MakeLine();
        const int16_t route =
            MakeRoute("Loop", {mPoints[0], mPoints[1], mPoints[0], mPoints[2], mPoints[3]});
        tNavigationTarget target;
        ASSERT_TRUE(target.StartRoute(route, 3, false, mHere, false));
        EXPECT_FALSE(target.OnWaypointDeleted(mPoints[0]));
        tDataStorageClient store;
        uint16_t count = 0;
        store.GetRouteWaypointCount(route, &count);
        EXPECT_EQ(count, 3);
        // Still heading to P2, now the second point of the route.
        EXPECT_EQ(target.GetRoutePosition(), 1);
        EXPECT_EQ(target.GetLegDestination(), WaypointAt(mPoints[2]));
        EXPECT_TRUE(target.IsActive());
    });
}

TEST_F(NavigationTargetTest, RemovingTheLastPointWhileHeadingThereEndsNavigation) {
    RunInTask([&] {
        MakeLine();
        const int16_t route = MakeRoute("Line", {mPoints[0], mPoints[1], mPoints[2]});
        tNavigationTarget target;
        ASSERT_TRUE(target.StartRoute(route, 1, false, mHere, false));
        tDataStorageClient store;
        store.RemoveRouteWaypoint(route, 1);
        EXPECT_FALSE(target.OnRouteWaypointRemoved(route, 1));
        EXPECT_EQ(target.GetLegDestination(), WaypointAt(mPoints[2]));  // the next point
        store.RemoveRouteWaypoint(route, 1);
        EXPECT_TRUE(target.OnRouteWaypointRemoved(route, 1));
        EXPECT_FALSE(target.IsActive());
        EXPECT_EQ(Stored().mActive, 0);
    });
}

TEST_F(NavigationTargetTest, ReversalKeepsTheWaypointFromStartOrTurnsToTheLegStart) {
    RunInTask([&] {
        MakeLine();
        tDataStorageClient store;
        struct {
            int16_t start;
            bool fromStart;
            int16_t heading;  // waypoint index after the reversal
        } const cases[] = {{2, true, 2}, {2, false, 1}};
        for (const auto& c : cases) {
            const int16_t route =
                MakeRoute("Line", {mPoints[0], mPoints[1], mPoints[2], mPoints[3]});
            tNavigationTarget target;
            ASSERT_TRUE(target.StartRoute(route, c.start, false, mHere, c.fromStart));
            store.SetRouteReversed(route, 1);
            target.OnRouteReversed(route);
            EXPECT_EQ(target.GetLegDestination(), WaypointAt(mPoints[c.heading])) << c.fromStart;
            store.DeleteRoute(route);
        }
    });
}

TEST_F(NavigationTargetTest, PowerCycleRestoresTheSameLegWithHold) {
    RunInTask([&] {
        MakeLine();
        const int16_t route = MakeRoute("Line", {mPoints[0], mPoints[1], mPoints[2]});
        {
            tNavigationTarget before;
            ASSERT_TRUE(before.StartRoute(route, 0, false, mHere, false));
            before.Advance();
        }
        mLinks.mLegs.clear();
        mLinks.mSteering = -1;
        tNavigationTarget after;
        after.Restore();
        ASSERT_EQ(mLinks.mLegs.size(), 1u);
        EXPECT_EQ(mLinks.mLegs[0].mFrom, WaypointAt(mPoints[0]));
        EXPECT_EQ(mLinks.mLegs[0].mTo, WaypointAt(mPoints[1]));
        EXPECT_TRUE(mLinks.mLegs[0].mImmediate);
        EXPECT_EQ(mLinks.mSteering, 1);
        EXPECT_EQ(after.GetRoutePosition(), 1);
        EXPECT_NEAR(after.GetRemainingDistance(), 6.0, 0.1);
    });
}

// The stored route position must name a point of the route: at or past its end there is no
// leg left, and restoring stops navigation instead of setting a stale leg.
TEST_F(NavigationTargetTest, RestoreStopsWhenTheStoredPositionIsAtOrPastTheRouteEnd) {
    RunInTask([&] {
        MakeLine();
        for (int16_t keep : {2, 1, 0}) {
            const int16_t route = MakeRoute("Line", {mPoints[0], mPoints[1], mPoints[2]});
            {
                tNavigationTarget before;
                ASSERT_TRUE(before.StartRoute(route, 2, false, mHere, false));
            }
            // The route is shortened behind the unit's back, as by a user-data load.
            tDataStorageClient store;
            while (true) {
                uint16_t count = 0;
                store.GetRouteWaypointCount(route, &count);
                if (count <= keep) break;
                store.RemoveRouteWaypoint(route, static_cast<int16_t>(count - 1));
            }
            mLinks.mLegs.clear();
            tNavigationTarget after;
            after.Restore();
            EXPECT_TRUE(mLinks.mLegs.empty()) << keep;
            EXPECT_FALSE(after.IsActive()) << keep;
            EXPECT_EQ(Stored().mActive, 0) << keep;
            store.DeleteRoute(route);
        }
    });
}

}  // namespace
