/*
 * Drives a navigation monitor by hand, the way the GPS and Navigation servers would, and compares
 * the alarms, events and settings recorded by the fake links. Time passes only through the calls a
 * test makes, so holds and countdowns are tested by counting clock ticks or updates. Tests with a
 * target build their waypoints in the shared store, start navigation and then report distances on
 * the target's own leg. In the scripted tables each row continues from the state the previous row
 * left, so rows cannot be reordered freely.
 */
#include <gtest/gtest.h>

#include "NavigationFake.h"
#include "events/navigation/NavigationMonitor.h"

using namespace navtest;

namespace {

using tValues = tNavigationValues;

// A present receiver with a 3D fix at 40, -105 and a speed of 10. Passing 0 drops only the
// validity: the receiver stays present and the position stays filled in, which is how the tests
// model a lost fix.
tValues Fix(uint8_t valid = 1) {
    tValues v;
    v.mPresent = 1;
    v.mValid = valid;
    v.mThreeD = 1;
    v.mPosition = At(40.0, -105.0);
    v.mSpeed = 10.0;
    return v;
}

class NavigationMonitorTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        RunInTask([] { tStore::Start(); });
    }
    void SetUp() override {
        RunInTask([] { tStore::Clear(); });
    }

    // A navigation update on the target's own leg.
    void OnLeg(tNavigationMonitor& monitor, tValues v) {
        // The leg ends are read from the target at the moment of the call, because the monitor
        // applies distances to its target only when the update names that target's leg. After the
        // route advances, the next call therefore reports the new leg without further work.
        v.mNavigating = 1;
        monitor.OnNavigationUpdate(v, monitor.Target().GetLegStart(),
                                   monitor.Target().GetLegDestination());
    }
    static void Tick(tNavigationMonitor& monitor, int32_t seconds = 0) {
        // A fixed base of 3650 days plus the given seconds. With the default argument each tick
        // carries the same time, so a countdown that still runs out goes by the number of calls
        // and not by the clock's value.
        tDateTime utc(86400 * 365 * 10 + seconds);
        monitor.OnGpsTime(utc, utc);
    }

    tFakeLinks mLinks;
};

// Each step is a GPS or Navigation message and the alarms it raises.
struct tStep {
    char kind;  // 'f' valid fix, 'x' invalid fix, 's' simulated fix, 't' clock second
    // The complete list expected from this step, in order; an empty list means that the step must
    // raise nothing.
    std::vector<int32_t> alarms;
};

// Feeds all steps to the same monitor, so what a step should raise depends on those before it. The
// recorded alarms are emptied ahead of each step, and only that step's own alarms are compared.
// The differential arguments apply to every fix in the call, which is why a test that changes them
// calls this again with the same monitor.
void RunScript(tNavigationMonitor& monitor, tFakeLinks& links, const std::vector<tStep>& steps,
               int32_t kind = 0, uint8_t differential = 0) {
    int n = 0;
    for (const tStep& step : steps) {
        links.mAlarms.clear();
        tValues v = Fix(step.kind == 'x' ? 0 : 1);
        v.mSimulated = step.kind == 's';
        v.mDifferentialKind = kind;
        v.mDifferential = differential;
        if (step.kind == 't') {
            tDateTime utc(86400 * 365 * 10);
            monitor.OnGpsTime(utc, utc);
        } else {
            monitor.OnNavigationUpdate(v, tPosition(), tPosition());
        }
        EXPECT_EQ(links.mAlarms, step.alarms) << "step " << n << " '" << step.kind << "'";
        ++n;
    }
}

TEST_F(NavigationMonitorTest, SingleInvalidFixRaisesNothingAFixLostForFiveSecondsDoes) {
    RunInTask([&] {
        tNavigationMonitor monitor;
        // The first gap lasts one tick and ends with a valid fix, which rewinds the hold: after
        // the second invalid fix four ticks stay silent and the fifth raises the alarm. Once the
        // loss is announced, further ticks and invalid fixes add nothing, and the next valid fix
        // counts as a new acquisition.
        RunScript(monitor, mLinks,
                  {{'f', {tNavigationMonitor::kPositionAcquired}},
                   {'f', {}},
                   {'x', {}},
                   {'t', {}},
                   {'f', {}},  // back within the hold: no new "Position Acquired"
                   {'x', {}},
                   {'t', {}},
                   {'t', {}},
                   {'t', {}},
                   {'t', {}},
                   {'t', {tNavigationMonitor::kPositionLost}},
                   {'t', {}},
                   {'x', {}},
                   {'f', {tNavigationMonitor::kPositionAcquired}}});
        EXPECT_GE(mLinks.mFixLostMarks, 1);
    });
}

TEST_F(NavigationMonitorTest, HeldFixStaysValidForPagesUntilTheCountdownEnds) {
    RunInTask([&] {
        tNavigationMonitor monitor;
        monitor.OnNavigationUpdate(Fix(), tPosition(), tPosition());
        monitor.OnNavigationUpdate(Fix(0), tPosition(), tPosition());
        // The second update was invalid, yet the monitor's own copy still says valid; only the
        // five ticks that follow take that back.
        EXPECT_EQ(monitor.mValues.mValid, 1);
        for (int i = 0; i < 5; ++i) Tick(monitor);
        EXPECT_EQ(monitor.mValues.mValid, 0);
    });
}

TEST_F(NavigationMonitorTest, DifferentialIsHeldForNineUpdatesAndLostOnTheTenth) {
    // Kind 2 and kind 1 have their own pairs of alarms, and kind 1 raises its pair only when the
    // WAAS alarm is switched on. The third row raises none but still checks that the differential
    // state is held equally long.
    struct {
        int32_t kind;
        bool showWaas;
        int32_t acquired;
        int32_t lost;  // 0: none
    } const cases[] = {
        {2, false, tNavigationMonitor::kDgpsAcquired, tNavigationMonitor::kDgpsLost},
        {1, true, tNavigationMonitor::kWaasAcquired, tNavigationMonitor::kWaasLost},
        {1, false, 0, 0},
    };
    for (const auto& c : cases) {
        RunInTask([&] {
            tNavigationMonitor monitor;
            monitor.ApplyShowWaasAlarm(c.showWaas);
            // A plain fix comes first so that "Position Acquired" is out of the way and the next
            // step shows the differential alarm alone.
            RunScript(monitor, mLinks, {{'f', {tNavigationMonitor::kPositionAcquired}}});
            std::vector<int32_t> acquired;
            if (c.acquired) acquired.push_back(c.acquired);
            RunScript(monitor, mLinks, {{'f', acquired}}, c.kind, 1);
            for (int i = 1; i <= 10; ++i) {
                mLinks.mAlarms.clear();
                // The kind is kept but the differential flag is no longer set. Updates 1 to 9
                // leave the monitor's flag at 1; update 10 clears it and raises the lost alarm. No
                // clock tick occurs in this loop, so the hold counts updates and not seconds.
                tValues v = Fix();
                v.mDifferentialKind = c.kind;
                monitor.OnNavigationUpdate(v, tPosition(), tPosition());
                std::vector<int32_t> expected;
                if (i == 10 && c.lost) expected.push_back(c.lost);
                EXPECT_EQ(mLinks.mAlarms, expected) << "lost update " << i;
                EXPECT_EQ(monitor.mValues.mDifferential, i < 10 ? 1 : 0) << i;
            }
        });
    }
}

TEST_F(NavigationMonitorTest, SwitchingFromARealFixToTheSimulatorRaisesPositionLost) {
    RunInTask([&] {
        tNavigationMonitor monitor;
        // A simulated fix is valid, but the first one after a real fix still counts as losing the
        // position. The second is silent, and returning to a real fix is announced as a new
        // acquisition.
        RunScript(monitor, mLinks,
                  {{'f', {tNavigationMonitor::kPositionAcquired}},
                   {'s', {tNavigationMonitor::kPositionLost}},
                   {'s', {}},
                   {'f', {tNavigationMonitor::kPositionAcquired}}});
        // The simulator alarm comes 300 s after the switch.
        monitor.OnNavigationUpdate(Fix(), tPosition(), tPosition());
        tValues sim = Fix();
        sim.mSimulated = 1;
        monitor.OnNavigationUpdate(sim, tPosition(), tPosition());
        // The switch loads the countdown with the full period, and nothing has ticked since, so
        // the whole value is still there.
        EXPECT_EQ(monitor.mStep.mAlarmCountdown, tPeriodicStep::kSimulatorPeriod);
    });
}

TEST_F(NavigationMonitorTest, RepeatedIdenticalValuesAreAnnouncedOnce) {
    RunInTask([&] {
        tNavigationMonitor monitor;
        tValues v = Fix();
        monitor.OnNavigationUpdate(v, tPosition(), tPosition());
        monitor.OnNavigationUpdate(v, tPosition(), tPosition());
        v.mSpeed = 11.0;
        monitor.OnNavigationUpdate(v, tPosition(), tPosition());
        // Three updates give two events: the second equals the first and is not announced, while
        // the changed speed makes the third count as new.
        EXPECT_EQ(mLinks.mEvents, (std::vector<int32_t>{8, 8}));
    });
}

TEST_F(NavigationMonitorTest, TravelledDistanceGoesToTheTotalOnlyForRealFixes) {
    RunInTask([&] {
        tNavigationMonitor monitor;
        tValues v = Fix();
        monitor.OnNavigationUpdate(v, tPosition(), tPosition());
        v.mPosition = At(40.1, -105.0);
        monitor.OnNavigationUpdate(v, tPosition(), tPosition());
        // A tenth of a degree of latitude is six minutes of arc, which is about six nautical
        // miles.
        EXPECT_NEAR(mLinks.mDistanceTotal, 6.0, 0.1);
        // The simulator takes over at the same position before it moves. Its own step of 0.1
        // degree would bring the total to about 12 if it were counted, but the total has to stay
        // at 6.
        v.mSimulated = 1;
        monitor.OnNavigationUpdate(v, tPosition(), tPosition());
        v.mPosition = At(40.2, -105.0);
        monitor.OnNavigationUpdate(v, tPosition(), tPosition());
        EXPECT_NEAR(mLinks.mDistanceTotal, 6.0, 0.1);
    });
}

// Route A-B-C: arriving at A advances to B and rearms the arrival alarm; at C nothing
// advances and the latches stay set.
TEST_F(NavigationMonitorTest, ArrivalAdvancesTheLegUntilTheLastPoint) {
    RunInTask([&] {
        const int16_t a = MakeWaypoint("A", At(40.1, -105.0));
        const int16_t b = MakeWaypoint("B", At(40.2, -105.0));
        const int16_t c = MakeWaypoint("C", At(40.3, -105.0));
        const int16_t route = MakeRoute("ABC", {a, b, c});
        tNavigationMonitor monitor;
        monitor.OnNavigationUpdate(Fix(), tPosition(), tPosition());
        ASSERT_TRUE(monitor.StartRouteNavigation(route, 0, false, false, false));
        // At 3.0 nothing happens; 0.05 raises the arrival alarm. In the second row this moves the
        // route from position 0 to 1 and leaves the latch at 0, ready for the next point. The
        // fifth row does the same from 1 to 2. The sixth arrives at C, where there is nothing to
        // advance to, so the latch stays at 1 and keeps the seventh row silent.
        struct {
            double distance;
            std::vector<int32_t> alarms;
            int16_t position;  // route position afterwards
            uint8_t latch;
        } const script[] = {
            {3.0, {}, 0, 0},
            {0.05, {tNavigationMonitor::kArrivalAlarm}, 1, 0},
            {0.05, {}, 1, 0},  // Navigation still reports the old leg: not the target's
            {3.0, {}, 1, 0},
            {0.05, {tNavigationMonitor::kArrivalAlarm}, 2, 0},
            {0.05, {tNavigationMonitor::kArrivalAlarm}, 2, 1},
            {0.05, {}, 2, 1},
        };
        int n = 0;
        for (const auto& step : script) {
            mLinks.mAlarms.clear();
            tValues v = Fix();
            v.mDistance = step.distance;
            v.mAlongTrack = step.distance;
            // This row sends a leg that is not the target's, as happens just after an advance,
            // when the short distance still belongs to the point already reached. Sent on the
            // target's own leg, 0.05 would count as an arrival at B at once.
            if (n == 2) {
                v.mNavigating = 1;
                monitor.OnNavigationUpdate(v, At(1, 1), At(2, 2));
            } else {
                OnLeg(monitor, v);
            }
            EXPECT_EQ(mLinks.mAlarms, step.alarms) << "step " << n;
            EXPECT_EQ(monitor.Target().GetRoutePosition(), step.position) << "step " << n;
            EXPECT_EQ(monitor.mLatches.arrivalRaised, step.latch) << "step " << n;
            ++n;
        }
        // The latch is handed to the links for saving as well, and reaching the last point does
        // not end navigation.
        EXPECT_EQ(mLinks.mLatches.arrivalRaised, 1);
        EXPECT_EQ(monitor.mRunning, 1);
    });
}

TEST_F(NavigationMonitorTest, PassingTheDestinationRaisesItsAlarmAndAdvances) {
    RunInTask([&] {
        const int16_t a = MakeWaypoint("A", At(40.1, -105.0));
        const int16_t b = MakeWaypoint("B", At(40.2, -105.0));
        const int16_t route = MakeRoute("AB", {a, b});
        tNavigationMonitor monitor;
        monitor.OnNavigationUpdate(Fix(), tPosition(), tPosition());
        ASSERT_TRUE(monitor.StartRouteNavigation(route, 0, false, false, false));
        mLinks.mAlarms.clear();
        tValues v = Fix();
        // A distance of 1.0 is too far for an arrival, so the negative along-track value alone has
        // to raise the alarm.
        v.mDistance = 1.0;
        v.mAlongTrack = -0.2;
        OnLeg(monitor, v);
        EXPECT_EQ(mLinks.mAlarms, (std::vector<int32_t>{tNavigationMonitor::kPassedAlarm}));
        EXPECT_EQ(monitor.Target().GetRoutePosition(), 1);
        // Passing suppressed at the start of a route: nothing until on the leg again.
        mLinks.mAlarms.clear();
        // With the last argument true, an update that is already past the point stays silent. The
        // 0.5 that follows puts the unit back before the point and rearms the alarm, so the second
        // -0.2 raises it.
        ASSERT_TRUE(monitor.StartRouteNavigation(route, 0, false, false, true));
        OnLeg(monitor, v);
        EXPECT_TRUE(mLinks.mAlarms.empty());
        v.mAlongTrack = 0.5;
        OnLeg(monitor, v);
        v.mAlongTrack = -0.2;
        OnLeg(monitor, v);
        EXPECT_EQ(mLinks.mAlarms, (std::vector<int32_t>{tNavigationMonitor::kPassedAlarm}));
    });
}

TEST_F(NavigationMonitorTest, OffCourseAndAnchorRearmOnlyAtNinetyPercent) {
    RunInTask([&] {
        const int16_t a = MakeWaypoint("A", At(40.1, -105.0));
        tNavigationMonitor monitor;
        tNavigationMonitor::tGpsAlarms alarms;
        alarms.offCourseLimit = 1.0;
        // Arrival is switched off so that the lists below contain off-course alarms only.
        alarms.arrivalOn = 0;
        monitor.ApplyGpsAlarms(alarms);
        monitor.OnNavigationUpdate(Fix(), tPosition(), tPosition());
        ASSERT_TRUE(monitor.GoToWaypoint(a));
        // With a limit of 1.0 the alarm is raised on reaching the limit itself. At 0.95 it is
        // neither repeated nor cleared; 0.9 is ninety percent of the limit and clears it, so 1.2
        // can raise it again. The change to -1.2 is just as far off on the other side and
        // therefore brings no new alarm.
        struct {
            double value;
            std::vector<int32_t> raised;
            std::vector<int32_t> cleared;
        } const offCourse[] = {
            {0.5, {}, {}},   {1.0, {15}, {}}, {0.95, {}, {}},
            {0.9, {}, {15}}, {1.2, {15}, {}}, {-1.2, {}, {}},
        };
        for (const auto& step : offCourse) {
            mLinks.mAlarms.clear();
            mLinks.mCleared.clear();
            tValues v = Fix();
            v.mDistance = 5.0;
            v.mAlongTrack = 5.0;
            v.mCrossTrack = step.value;
            OnLeg(monitor, v);
            EXPECT_EQ(mLinks.mAlarms, step.raised) << step.value;
            EXPECT_EQ(mLinks.mCleared, step.cleared) << step.value;
        }
        monitor.GoToAnchor();
        // The same settings object is reused, so the off-course limit of 1.0 is still in force,
        // and the cross track of 5.0 below would exceed it if anchoring did not silence that
        // alarm.
        alarms.anchorOn = 1;
        alarms.anchorRadius = 0.2;
        monitor.ApplyGpsAlarms(alarms);
        // With a radius of 0.2, reaching 0.2 raises the alarm, 0.19 changes nothing, and 0.18,
        // ninety percent of the radius, clears it, so that 0.3 raises it afresh.
        const struct {
            double distance;
            std::vector<int32_t> raised;
            std::vector<int32_t> cleared;
        } anchor[] = {
            {0.1, {}, {}}, {0.2, {17}, {}}, {0.19, {}, {}}, {0.18, {}, {17}}, {0.3, {17}, {}},
        };
        for (const auto& step : anchor) {
            mLinks.mAlarms.clear();
            mLinks.mCleared.clear();
            tValues v = Fix();
            v.mDistance = step.distance;
            v.mCrossTrack = 5.0;  // no off-course alarm while anchored
            OnLeg(monitor, v);
            EXPECT_EQ(mLinks.mAlarms, step.raised) << step.distance;
            EXPECT_EQ(mLinks.mCleared, step.cleared) << step.distance;
        }
        // A new target ends the anchor watch and stores it off.
        monitor.GoToWaypoint(a);
        EXPECT_EQ(monitor.mAlarms.anchorOn, 0);
        EXPECT_EQ(mLinks.mGpsAlarms.anchorOn, 0);
    });
}

TEST_F(NavigationMonitorTest, ManOverboardTargetRaisesNoNavigationAlarm) {
    RunInTask([&] {
        const int16_t mob = MakeWaypoint("MOB", At(40.001, -105.0));
        tNavigationMonitor monitor;
        monitor.OnNavigationUpdate(Fix(), tPosition(), tPosition());
        ASSERT_TRUE(monitor.GoToManOverboardWaypoint(mob));
        // The first fix has raised "Position Acquired", which has to go before the list can be
        // expected to stay empty.
        mLinks.mAlarms.clear();
        // For an ordinary target 0.01 would be an arrival, and the negative along-track value
        // would count as passing it. The man-overboard target must stay silent on both, and on the
        // large cross track too.
        for (double d : {0.01, 5.0}) {
            tValues v = Fix();
            v.mDistance = d;
            v.mCrossTrack = 3.0;
            v.mAlongTrack = -1.0;
            OnLeg(monitor, v);
        }
        EXPECT_TRUE(mLinks.mAlarms.empty());
        EXPECT_EQ(monitor.mManOverboard, 1);
    });
}

TEST_F(NavigationMonitorTest, ArrivalTimesAreValidOnlyForARealTimeToGo) {
    // The clock stands at 630720000 seconds. Adding 0x7FFFFFFE gives 2778203646, more than a
    // signed 32-bit count of seconds can hold, so that row must come out invalid.
    tDateTime clock(86400 * 365 * 20);
    struct {
        int64_t timeToGo;
        uint8_t valid;
        int32_t shown;  // the capped time to go in seconds
    } const cases[] = {
        {600, 1, 600},       {0, 1, 0},
        {400000, 1, 360000}, {0x7FFFFFFF, 0, 360000},  // Navigation's "unknown"
        {-5, 0, 360000},     {0x7FFFFFFE, 0, 360000},  // beyond the calendar
    };
    for (const auto& c : cases) {
        tNavigationMonitor::tTimes times;
        ComputeArrivalTimes(clock, clock, c.timeToGo, &times);
        EXPECT_EQ(times.mValid, c.valid) << c.timeToGo;
        EXPECT_EQ(times.mTimeToGo.ToSeconds(), c.shown) << c.timeToGo;
        if (c.valid) {
            // The arrival uses the full time to go and not the capped one: for 400000 the display
            // shows 360000 seconds, which is 100 hours, but the arrival still lies 400000 seconds
            // ahead.
            EXPECT_EQ(times.mArrivalLocal.ToSeconds(), clock.ToSeconds() + c.timeToGo);
        }
    }
}

TEST_F(NavigationMonitorTest, LegAndRouteEndTimesFollowTheUpdate) {
    RunInTask([&] {
        const int16_t a = MakeWaypoint("A", At(40.1, -105.0));
        const int16_t b = MakeWaypoint("B", At(40.2, -105.0));
        const int16_t route = MakeRoute("AB", {a, b});
        tNavigationMonitor monitor;
        // The clock must have a time before the leg update, because the arrival time is that clock
        // plus the time to go.
        Tick(monitor);
        monitor.OnNavigationUpdate(Fix(), tPosition(), tPosition());
        ASSERT_TRUE(monitor.StartRouteNavigation(route, 0, false, false, false));
        tValues v = Fix();
        // Six nautical miles at 12 knots take half an hour, the 1800 seconds given below. From A
        // to B is another 0.1 degree of latitude, about six miles more, so the route ends after
        // about 12 miles and 3600 seconds.
        v.mDistance = 6.0;
        v.mAlongTrack = 6.0;
        v.mVelocityMadeGood = 12.0;
        v.mTimeToGo = 1800;
        OnLeg(monitor, v);
        EXPECT_EQ(monitor.mLegTimes.mValid, 1);
        EXPECT_EQ(monitor.mLegTimes.mArrivalUtc.ToSeconds(), monitor.mUtcTime.ToSeconds() + 1800);
        EXPECT_NEAR(monitor.mDistanceToRouteEnd, 12.0, 0.1);
        EXPECT_EQ(monitor.mRouteEndTimes.mValid, 1);
        EXPECT_NEAR(monitor.mRouteEndTimes.mTimeToGo.ToSeconds(), 3600, 30);
        // With no speed towards the target there is nothing to divide the remaining distance by,
        // so the route end becomes invalid as well and shows the maximum.
        v.mVelocityMadeGood = 0.0;
        v.mTimeToGo = 0x7FFFFFFF;
        OnLeg(monitor, v);
        EXPECT_EQ(monitor.mLegTimes.mValid, 0);
        EXPECT_EQ(monitor.mRouteEndTimes.mValid, 0);
        EXPECT_EQ(monitor.mRouteEndTimes.mTimeToGo.ToSeconds(), tNavigationMonitor::kMaxTimeToGo);
    });
}

TEST_F(NavigationMonitorTest, PowerCycleRestoresTheTargetAndTheRunningState) {
    RunInTask([&] {
        const int16_t mob = MakeWaypoint("MOB", At(40.001, -105.0));
        {
            // This monitor is destroyed at the end of the scope, as at power-off, so the next one
            // can know the target only from what was saved.
            tNavigationMonitor before;
            before.OnNavigationUpdate(Fix(), tPosition(), tPosition());
            ASSERT_TRUE(before.GoToManOverboardWaypoint(mob));
        }
        // The leg sent by the first monitor is dropped here, so the single leg expected below
        // comes from the restoring one.
        mLinks.mLegs.clear();
        tNavigationMonitor after;
        after.ConnectNavigation();
        EXPECT_EQ(after.mManOverboard, 1);
        EXPECT_EQ(after.mRunning, 1);
        ASSERT_EQ(mLinks.mLegs.size(), 1u);
        EXPECT_EQ(mLinks.mSteering, 0);  // no steering for the man-overboard target
        // Cancelling has to be saved too: the third monitor then finds nothing to resume and sends
        // no leg.
        after.CancelNavigation();
        tNavigationMonitor third;
        mLinks.mLegs.clear();
        third.ConnectNavigation();
        EXPECT_TRUE(mLinks.mLegs.empty());
        EXPECT_EQ(third.mRunning, 0);
    });
}

TEST_F(NavigationMonitorTest, MapItemNameLosesItsLineBreaks) {
    RunInTask([&] {
        tNavigationMonitor monitor;
        // The fake links know item 7 only, so number 3 fails, and so does the empty handle.
        EXPECT_FALSE(monitor.GoToMapItem(MakeNumberedHandle(3)));
        EXPECT_FALSE(monitor.GoToMapItem(tCountedHandle()));
        ASSERT_TRUE(monitor.GoToMapItem(MakeNumberedHandle(7)));
        EXPECT_EQ(monitor.Target().GetState().mDestinationName, tString("Harbour Office"));
        EXPECT_EQ(monitor.Target().GetState().mDestinationSymbol, -1);
        EXPECT_GE(mLinks.mRefreshes, 2);
    });
}

TEST_F(NavigationMonitorTest, ClockTickOffersTheUseIndoorsPageAfterTwoMinutesWithoutSignal) {
    RunInTask([&] {
        tNavigationMonitor monitor;
        // The loop makes 119 ticks, numbered 0 to 118. The tick with 119 is the 120th and opens
        // the page, and the 200 that follow must not open it a second time.
        for (int i = 0; i < 119; ++i) Tick(monitor, i);
        EXPECT_TRUE(mLinks.mOpened.empty());
        Tick(monitor, 119);
        EXPECT_EQ(mLinks.mOpened, (std::vector<int32_t>{12058}));
        for (int i = 0; i < 200; ++i) Tick(monitor, 120 + i);
        EXPECT_EQ(mLinks.mOpened.size(), 1u);
        // A present receiver closes it again once it was found silent.
        monitor.OnNavigationUpdate(Fix(), tPosition(), tPosition());
        EXPECT_EQ(mLinks.mClosed, (std::vector<int32_t>{12058}));
        // Output is paced once for each clock tick: 119 + 1 + 200 = 320. The navigation update
        // adds none.
        EXPECT_EQ(mLinks.mPacings, 320);
    });
}

// The interface variant lives with the window manager, whose mutex every window event holds
// while a page reads the monitor: reading the variant with the monitor's mutex held would let
// a navigation update and a page's paint wait for each other for ever.
class tVariantLinks : public tFakeLinks {
public:
    int32_t InterfaceVariant() override {
        ++mReads;
        // An owner at this point means that the variant is being read with the monitor's mutex
        // held. Until a test sets mMonitor, reads are counted but the mutex is not looked at.
        if (mMonitor && mMonitor->Mutex().Owner() != nullptr) ++mReadsUnderMonitorLock;
        return 0;
    }
    tNavigationMonitor* mMonitor = nullptr;
    int mReads = 0;
    int mReadsUnderMonitorLock = 0;
};

TEST_F(NavigationMonitorTest, NavigationUpdateReadsTheInterfaceVariantBeforeTheMonitorMutex) {
    RunInTask([&] {
        // Created after the fixture's own links, so this one is registered last and receives the
        // monitor's calls.
        tVariantLinks links;
        tNavigationMonitor monitor;
        links.mMonitor = &monitor;
        OnLeg(monitor, Fix());
        monitor.OnNavigationUpdate(Fix(0), tPosition(), tPosition());
        // One read for each of the two updates, the valid and the invalid one. An exact count also
        // shows that the check on the next line was really exercised.
        EXPECT_EQ(links.mReads, 2);
        EXPECT_EQ(links.mReadsUnderMonitorLock, 0);
    });
}

}  // namespace
