// The Navigation server through one scripted sequence of fixes and client calls: what it
// publishes, the steering of the simulator along the leg, stopping, a lost fix, GPS located
// twice and the subscriber limit.
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "gps/GpsRig.h"
#include "gps/navigation/NavigationServer.h"
#include "kernel/servers/ServerInfo.h"
#include "kernel/servers/ServerLocatedMessage.h"

using namespace gpstest;

namespace {

tPosition At(double latitudeDeg, double longitudeDeg) {
    return tPosition(latitudeDeg * kDeg, longitudeDeg * kDeg);
}

struct tPublished {
    uint16_t key;
    tNavigationValues values;
    tPosition start;
    tPosition destination;
};

class tNavigationRig {
public:
    tNavigationRig() {
        ServerRegistry().Clear();
        server.Start(own.Address());
        server.Subscribe(5, recorder.Address());
    }
    ~tNavigationRig() {
        GpsServer().Unsubscribe(tGpsServer::kFixNotice, tNavigationServer::kFixKey, own.Address());
        ServerRegistry().Clear();
    }

    void Fix(const tPosition& position, double speed, double course) {
        tGpsFix fix = ValidFix(position.mLatitude, position.mLongitude);
        fix.mPresent = 1;
        fix.mSpeed = speed;
        fix.mCourse = course;
        fix.mDifferential = 1;
        fix.mDifferentialKind = 2;
        server.Dispatch(*MakeRef<tGpsFixMessage>(uint16_t{0}, fix));
    }
    void GpsLocated() {
        server.Dispatch(*MakeRef<tServerLocatedMessage>(kGpsId, own.Address(), tServerInfo{}));
    }
    std::vector<tPublished> Take() {
        std::vector<tPublished> out;
        tRefPtr<tMessage> message;
        while (recorder.Get(&message) == kMailboxOk) {
            const auto& m = static_cast<const tNavigationMessage&>(*message);
            EXPECT_EQ(m.mFamily, kNavigationId);
            EXPECT_EQ(m.mId, 0);
            out.push_back({m.mKey, m.mValues, m.mLegStart, m.mLegDestination});
        }
        return out;
    }
    double SimulatorCourse() { return LoadSimulatorSettings().mCourse; }
    void MarkSimulatorCourse() {
        tGpsSimulatorSettings settings = LoadSimulatorSettings();
        settings.mCourse = -1.0;
        SaveSimulatorSettings(settings);
    }

    testsupport::tConnectedMemorySettings settings;
    tMailbox own;
    tMailbox recorder;
    tNavigationServer server;
};

// The leg values the server must publish for a position on a leg.
tNavLeg Expected(const tPosition& start, const tPosition& destination, const tPosition& position,
                 double speed, double course) {
    tNavLeg leg;
    leg.SetLeg(start, destination);
    leg.mPosition = position;
    leg.mSpeed = speed;
    leg.mCourse = course;
    leg.Update();
    return leg;
}

double BearingFrom(const tPosition& position, const tPosition& start, const tPosition& to) {
    tNavLeg leg;
    leg.SetLeg(start, to);
    leg.mPosition = position;
    leg.UpdatePosition();
    leg.ComputeBearing();
    return leg.mBearing;
}

TEST(NavigationServer, ScriptedFixesAndCalls) {
    RunInTask([] {
        tNavigationRig rig;
        tNavigationServer& nav = rig.server;
        const tPosition p0 = At(10.0, 20.0);
        const tPosition d1 = At(10.1, 20.0);
        const tPosition d2 = At(10.1, 20.1);

        // A leg before the first fix is computed but not published.
        nav.SetLeg(p0, d1, false);
        EXPECT_TRUE(rig.Take().empty());

        // The first fix publishes the leg computed from it.
        rig.Fix(p0, 5.0, 0.0);
        auto published = rig.Take();
        ASSERT_EQ(published.size(), 1u);
        const tNavLeg leg = Expected(p0, d1, p0, 5.0, 0.0);
        const tNavigationValues& v = published[0].values;
        EXPECT_EQ(published[0].key, 5);
        EXPECT_EQ(published[0].start, p0);
        EXPECT_EQ(published[0].destination, d1);
        EXPECT_EQ(v.mNavigating, 1);
        EXPECT_EQ(v.mValid, 1);
        EXPECT_EQ(v.mDifferentialKind, 2);
        EXPECT_EQ(v.mPosition, p0);
        EXPECT_EQ(v.mSpeed, 5.0);
        EXPECT_EQ(v.mDistance, leg.mDistance);
        EXPECT_NEAR(v.mDistance, 6.0, 0.05);
        EXPECT_EQ(v.mBearingTo, leg.mBearing);
        EXPECT_EQ(v.mBearingFrom, leg.mReverseBearing);
        EXPECT_EQ(v.mCrossTrack, leg.mCrossTrack);
        EXPECT_EQ(v.mAlongTrack, leg.mAlongTrack);
        EXPECT_EQ(v.mVelocityMadeGood, leg.mVelocityMadeGood);
        EXPECT_EQ(v.mTimeToGo, leg.mTimeToGo);

        // Stopped: nothing until the next fix, which goes out with the last leg values.
        nav.Stop();
        EXPECT_TRUE(rig.Take().empty());
        const tPosition p1 = At(10.05, 20.0);
        rig.Fix(p1, 6.0, 0.0);
        published = rig.Take();
        ASSERT_EQ(published.size(), 1u);
        EXPECT_EQ(published[0].values.mNavigating, 0);
        EXPECT_EQ(published[0].values.mPosition, p1);
        EXPECT_EQ(published[0].values.mDistance, leg.mDistance);

        // A lost fix: the flags go, the position, speed and course stay.
        nav.MarkFixLost();
        nav.SetLeg(p1, d1, true);
        published = rig.Take();
        ASSERT_EQ(published.size(), 1u);
        EXPECT_EQ(published[0].values.mValid, 0);
        EXPECT_EQ(published[0].values.mThreeD, 0);
        EXPECT_EQ(published[0].values.mDifferential, 0);
        EXPECT_EQ(published[0].values.mPresent, 1);
        EXPECT_EQ(published[0].values.mPosition, p1);
        EXPECT_EQ(published[0].values.mSpeed, 6.0);

        // GPS located: the server subscribes to fixes once, also when told twice.
        const int16_t before = GpsServer().SubscriberCount(tGpsServer::kFixNotice);
        rig.GpsLocated();
        EXPECT_TRUE(nav.HasGpsClient());
        EXPECT_EQ(GpsServer().SubscriberCount(tGpsServer::kFixNotice), before + 1);
        rig.GpsLocated();
        EXPECT_EQ(GpsServer().SubscriberCount(tGpsServer::kFixNotice), before + 1);

        // Steering: an immediate leg steers the simulator at once.
        nav.SetSimulatorSteering(true);
        nav.SetLeg(p1, d1, true);
        EXPECT_DOUBLE_EQ(rig.SimulatorCourse(), BearingFrom(p1, p1, d1));
        // A leg set without immediate waits until d1 is passed; the course is not touched.
        nav.SetLeg(d1, d2, false);
        EXPECT_TRUE(nav.Steering().mPending);
        rig.MarkSimulatorCourse();
        rig.Fix(At(10.09, 20.0), 6.0, 0.0);
        EXPECT_EQ(rig.SimulatorCourse(), -1.0);
        // Past d1 the waiting leg takes over and the course turns to d2.
        const tPosition past = At(10.11, 20.0);
        rig.Fix(past, 6.0, 0.0);
        EXPECT_FALSE(nav.Steering().mPending);
        EXPECT_DOUBLE_EQ(rig.SimulatorCourse(), BearingFrom(past, d1, d2));
        // Past d2 with no leg waiting the simulator keeps its course.
        rig.MarkSimulatorCourse();
        rig.Fix(At(10.1, 20.11), 6.0, 90 * kDeg);
        EXPECT_EQ(rig.SimulatorCourse(), -1.0);

        // A leg set while the steering destination already lies behind takes over at once.
        const tPosition d3 = At(10.2, 20.2);
        nav.SetLeg(d2, d3, false);
        EXPECT_FALSE(nav.Steering().mPending);
        EXPECT_EQ(nav.Steering().mLeg.mDestination, d3);

        // Stop with a leg waiting: it becomes the steering leg, steering goes off.
        const tPosition d4 = At(10.3, 20.3);
        nav.SetLeg(d3, d4, false);
        EXPECT_TRUE(nav.Steering().mPending);
        rig.Take();
        nav.Stop();
        EXPECT_TRUE(rig.Take().empty());
        EXPECT_FALSE(nav.Navigating());
        EXPECT_FALSE(nav.Steering().mOn);
        EXPECT_FALSE(nav.Steering().mPending);
        EXPECT_EQ(nav.Steering().mLeg.mDestination, d4);

        // Twenty subscribers at most; the twenty-first gets nothing.
        tMailbox others;
        for (uint16_t key = 10; key < 30; ++key) nav.Subscribe(key, others.Address());
        EXPECT_EQ(nav.SubscriberCount(), 20);
        rig.Fix(p0, 1.0, 0.0);
        EXPECT_EQ(others.QueuedCount(), 19);
        EXPECT_EQ(rig.Take().size(), 1u);
    });
}

TEST(NavigationServer, RouteDistanceIsTheMonitorsPreviousValue) {
    RunInTask([] {
        tNavigationRig rig;
        NavigationMonitor().mDistanceToRouteEnd.store(12.5);
        rig.Fix(At(1, 1), 1.0, 0.0);
        const auto published = rig.Take();
        ASSERT_EQ(published.size(), 1u);
        EXPECT_EQ(published[0].values.mDistanceToRouteEnd, 12.5);
        NavigationMonitor().mDistanceToRouteEnd.store(0.0);
    });
}

}  // namespace
