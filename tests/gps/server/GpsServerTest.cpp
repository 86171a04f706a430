// The GPS server's notices as scripted scenarios (receiver epochs, clock ticks, beacon
// reports, burn-in changes), the simulator, the subscriber lists and the clock tick.
#include <cmath>
#include <numbers>

#include "events/generator/EventGeneratorClient.h"
#include "gps/GpsRig.h"
#include "gps/server/GpsClient.h"
#include "gps/server/GpsSettings.h"
#include "kernel/servers/ServerLocatedMessage.h"

using namespace gpstest;

namespace {

// Expected once at the first valid fix when no other power settings were applied, which is why it
// stands ahead of that fix in the traces below.
constexpr const char* kDefaultPower = "$PTSRPWR,0,1000,400,30000,120000,10";
// Kept away from zero because a fix at exactly 0, 0 is not published. On the equator, metres
// divided by the radius give the longitude angle directly.
constexpr double kLongitude = 0.1;

// A fix metres east of kLongitude on the equator.
tGpsFix EastOnEquator(double metres) { return ValidFix(0.0, kLongitude + metres / kRadius); }

// Lets time pass without a receiver epoch, which is how the scenarios make the receiver fall
// silent or leave the simulator running.
void Seconds(tGpsRig& rig, int count) {
    for (int i = 0; i < count; ++i) rig.Second();
}

// The trace lists everything the rig records, in order. It is compared as a whole, so an extra,
// missing or reordered notice fails the scenario.
struct tScenario {
    const char* name;
    std::function<void(tGpsRig&)> script;
    std::vector<std::string> trace;
};

TEST(GpsServer, ScenariosPublishTheirNotices) {
    const tScenario scenarios[] = {
        {"a fix 2236 m from the last is invalid; the next, 10 m on, is valid again",
         [](tGpsRig& rig) {
             // The third fix is 2246 m from the first but 10 m from the second. It is valid only
             // because the rejected fix has become the new reference; had the first stayed the
             // reference, a true jump would never be accepted.
             rig.Epoch(EastOnEquator(0));
             gNow += 1000;
             rig.Epoch(EastOnEquator(2236));
             gNow += 1000;
             rig.Epoch(EastOnEquator(2246));
         },
         {kDefaultPower, "fix p1 v1", "fix p1 v0", "fix p1 v1"}},
        {"2235 m is not a jump",
         [](tGpsRig& rig) {
             // Together with the scenario above, this pins the limit between 2235 and 2236 m.
             rig.Epoch(EastOnEquator(0));
             rig.Epoch(EastOnEquator(2235));
         },
         {kDefaultPower, "fix p1 v1", "fix p1 v1"}},
        {"a fix at exactly 0, 0 is not published",
         [](tGpsRig& rig) {
             // The comparison with zero is exact: 1e-9 radians of longitude, about 6 mm on the
             // ground, is already enough to be published.
             rig.Epoch(ValidFix(0.0, 0.0));
             rig.Epoch(ValidFix(0.0, 1e-9));
         },
         {kDefaultPower, "fix p1 v1"}},
        {"a silent receiver empties the satellites once, then an initialised position goes out "
         "invalid every second",
         [](tGpsRig& rig) {
             {
                 // The lock is held for this direct call into the server and released at the end
                 // of the block, before the epoch is fed.
                 tMutexLock lock(rig.server.Mutex());
                 rig.server.InitReceiverPosition(tPosition(10 * kDeg, 20 * kDeg), 100.0, false,
                                                 tDateTime());
             }
             rig.Epoch(ValidFix(10 * kDeg, 20 * kDeg));
             Seconds(rig, 9);
             // A marker in the trace. Nothing may be recorded between the fix and this entry, so
             // the receiver counts as silent from the tenth second on; seconds 10, 11 and 12 give
             // the three invalid fixes.
             rig.trace.push_back("9 s");
             Seconds(rig, 3);
         },
         {"$PSRF104,10.0000,20.0000,30,96000,518413,1042,12,1", kDefaultPower, "fix p1 v1", "9 s",
          "satellites 0", "fix p0 v0", "fix p0 v0", "fix p0 v0"}},
        {"without an initialised position a silent receiver publishes no fix",
         [](tGpsRig& rig) {
             rig.Epoch(ValidFix(10 * kDeg, 20 * kDeg));
             // As long a silence as above, so only the absence of an initialised position explains
             // that no fix follows the emptied satellites.
             Seconds(rig, 12);
         },
         {kDefaultPower, "fix p1 v1", "satellites 0"}},
        {"the power sentence goes out at the first valid fix and at each burn-in change, not "
         "for record 81 while the burn-in test runs",
         [](tGpsRig& rig) {
             tGpsFix invalid = ValidFix(10 * kDeg, 20 * kDeg);
             // An invalid fix is published but doesn't trigger the power sentence; that waits for
             // the valid one after it.
             invalid.mValid = 0;
             rig.Epoch(invalid);
             rig.Epoch(ValidFix(10 * kDeg, 20 * kDeg));
             rig.Epoch(ValidFix(10 * kDeg, 20 * kDeg));
             TestsServer().SetBurnInFlag(1);
             rig.Second();
             // Nothing is sent for this call while the burn-in flag is set. Its values go out once
             // the flag has dropped and a second has passed, whereas the last call, made after
             // burn-in, sends its sentence at once.
             rig.server.ApplyPowerSettings({{1, 2000, 1, 2, 3, 4}});
             rig.Second();
             TestsServer().SetBurnInFlag(0);
             rig.Second();
             rig.server.ApplyPowerSettings({{0, 1000, 5, 6, 7, 8}});
         },
         {"fix p1 v0", kDefaultPower, "fix p1 v1", "fix p1 v1", kDefaultPower,
          "$PTSRPWR,1,2000,1,2,3,4", "$PTSRPWR,0,1000,5,6,7,8"}},
        {"a beacon report is fresh for 2 s",
         [](tGpsRig& rig) {
             rig.server.Dispatch(
                 *MakeRef<tBeaconStatusMessage>(int16_t{40}, int16_t{12}, int16_t{2}, 300.0f));
             // The trace has one status from the report itself, then one at exactly 2000 ms, which
             // still counts as fresh, and one at 2001 ms, which doesn't.
             gNow += 2000;
             tMutexLock lock(rig.server.Mutex());
             rig.server.PublishStatus();
             gNow += 1;
             rig.server.PublishStatus();
             rig.Drain();
         },
         {"status 3", "status 3", "status 1"}},
        {"the simulator publishes every second instead of the receiver",
         [](tGpsRig& rig) {
             tGpsSimulatorSettings settings;
             settings.mLatitude = 0.5;
             settings.mOn = true;
             rig.server.ApplySimulatorSettings(settings);
             // The receiver's fix still brings out the power sentence, but it is not published;
             // the two fixes in the trace come from the two seconds that follow.
             rig.Epoch(ValidFix(10 * kDeg, 20 * kDeg));
             Seconds(rig, 2);
         },
         {kDefaultPower, "fix p1 v1 sim", "fix p1 v1 sim"}},
    };
    for (const tScenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        RunInTask([&] {
            // Each scenario gets its own rig, so no subscriber, trace entry or last fix carries
            // over.
            tGpsRig rig;
            scenario.script(rig);
            // Delivers notices still queued by a script that ends with a direct server call.
            rig.Drain();
            EXPECT_EQ(rig.trace, scenario.trace);
        });
    }
}

TEST(GpsServer, SimulatorMovesByTheSpeedAndStopsAtThePole) {
    RunInTask([] {
        tGpsRig rig;
        tGpsSimulatorSettings settings;
        settings.mLongitude = 0.5;
        settings.mSpeed = 3600.0;
        settings.mOn = true;
        rig.server.ApplySimulatorSettings(settings);
        rig.Second();
        ASSERT_EQ(rig.fixes.size(), 1u);
        // 3600 knots for one second is one nautical mile, here about 2.913e-4 radians. The course
        // is left at its default, so the whole step goes into latitude and the longitude stays at
        // 0.5.
        EXPECT_EQ(rig.fixes[0].mPosition.mLatitude, 3600 * 8.092881695164865e-8);
        EXPECT_EQ(rig.fixes[0].mPosition.mLongitude, 0.5);
        EXPECT_EQ(rig.fixes[0].mSimulated, 1);
        EXPECT_EQ(rig.fixes[0].mSixthFlag, 1);

        // Switched off and on again so that the second run begins at the new latitude; speed and
        // longitude are kept from the first.
        settings.mOn = false;
        rig.server.ApplySimulatorSettings(settings);
        // The start lies 1e-6 radians short of the pole and one step is about 2.9e-4, so the first
        // second would pass it. The latitude must be held at exactly half of pi, and the next
        // second must leave it there.
        settings.mLatitude = std::numbers::pi / 2 - 1e-6;
        settings.mOn = true;
        rig.server.ApplySimulatorSettings(settings);
        rig.Second();
        rig.Second();
        ASSERT_EQ(rig.fixes.size(), 3u);
        // Fix 0 belongs to the first run, so the check begins at 1.
        for (size_t i = 1; i < 3; ++i) {
            EXPECT_EQ(rig.fixes[i].mPosition.mLatitude, std::numbers::pi / 2);
            EXPECT_EQ(rig.fixes[i].mPosition.mLongitude, 0.5);
        }
    });
}

TEST(GpsServer, SimulatedPositionSwitchesTheSimulatorOnAndHoldsItFiveSeconds) {
    RunInTask([] {
        tGpsRig rig;
        const tPosition at(0.7, -1.2);
        rig.server.SetSimulatedPosition(at, true, 0.0f, 40.0f, 100.0f, 1);
        EXPECT_TRUE(rig.server.SimulatorOn());
        // Reads the settings back from storage: the call saves the position and speed, with the
        // simulator on and automatic movement off, as well as changing the running server.
        const tGpsSimulatorSettings stored = LoadSimulatorSettings();
        EXPECT_TRUE(stored.mOn);
        EXPECT_FALSE(stored.mAutoMove);
        EXPECT_EQ(stored.mLatitude, 0.7);
        EXPECT_EQ(stored.mSpeed, 40.0);
        Seconds(rig, 5);
        ASSERT_EQ(rig.fixes.size(), 5u);
        // The first four fixes repeat the given position exactly; the fifth is the first to move.
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(rig.fixes[i].mPosition, at) << i;
        // One second's travel at 40 knots, so the held seconds are not made up for afterwards.
        EXPECT_NEAR(rig.fixes[4].mPosition.mLatitude - at.mLatitude,
                    40 * tGpsServer::kRadiansPerKnotSecond, 1e-12);
        EXPECT_EQ(rig.fixes[4].mAltitude, 100.0);
        // Out of range: the hold starts again, the position stays.
        rig.server.SetSimulatedPosition(tPosition(4.0, 0.0), true, 0.0f, 40.0f, 0.0f, 1);
        Seconds(rig, 1);
        // A latitude of 4.0 radians is beyond the pole and is refused. Without the restarted hold,
        // this fix would lie another 40-knot step further north.
        EXPECT_EQ(rig.fixes.back().mPosition, rig.fixes[4].mPosition);
    });
}

TEST(GpsServer, TwentyFirstSubscriberIsIgnoredAndUnknownRemovalsDoNothing) {
    RunInTask([] {
        tGpsRig rig;
        tMailbox other;
        // Offers 21 keys, 100 to 120. The rig's own recorder already holds one of the 20 places,
        // so 100 to 118 get in and the last two are ignored.
        for (uint16_t key = 100; key < 121; ++key)
            rig.server.Subscribe(tGpsServer::kFixNotice, key, other.Address());
        EXPECT_EQ(rig.server.SubscriberCount(tGpsServer::kFixNotice), 20);
        // A removal has to match both key and mailbox: the first call has an unknown key, the
        // second a known key with another mailbox's address. Neither may change the count.
        rig.server.Unsubscribe(tGpsServer::kFixNotice, 99, other.Address());
        rig.server.Unsubscribe(tGpsServer::kFixNotice, 100, rig.recorder.Address());
        EXPECT_EQ(rig.server.SubscriberCount(tGpsServer::kFixNotice), 20);
        rig.Epoch(ValidFix(0.3, 0.3));
        // One notice for each accepted key; the twentieth subscriber is the rig's recorder, which
        // has its own mailbox.
        EXPECT_EQ(other.QueuedCount(), 19);
        rig.server.Unsubscribe(tGpsServer::kFixNotice, 100, other.Address());
        EXPECT_EQ(rig.server.SubscriberCount(tGpsServer::kFixNotice), 19);
    });
}

TEST(GpsServer, TimeNoticeCarriesUtcAndLocalTime) {
    RunInTask([] {
        // The host clock is given as local time with its offset: 14 h less 7200 s must come out as
        // 12 h UTC in the notice.
        tHostLocalTime start = UtcStart();
        start.hour = 14;
        start.utcOffsetSeconds = 7200;
        tGpsRig rig(start);
        tMailbox times;
        rig.server.Subscribe(tGpsServer::kTimeNotice, 3, times.Address());
        rig.Second();
        tRefPtr<tMessage> message;
        ASSERT_EQ(times.Get(&message), kMailboxOk);
        const auto& time = static_cast<const tGpsTimeMessage&>(*message);
        // The key given when subscribing comes back in the notice, so a receiver can tell its
        // subscriptions apart.
        EXPECT_EQ(time.mKey, 3);
        EXPECT_EQ(time.mUtc.mHour, 12);
        EXPECT_EQ(time.mUtc.mSecond, 1);
        EXPECT_EQ(time.mLocal.mHour, 14);
        EXPECT_EQ(time.mLocal.ToSeconds(), time.mUtc.ToSeconds() + 7200);
        EXPECT_EQ(rig.server.GetLocalTimeSeconds(), time.mLocal.ToSeconds());
        EXPECT_EQ(rig.server.GetUtcOffset(), 7200);
    });
}

TEST(GpsServer, ClockTickIsPostedWhenTheWholeSecondChanges) {
    RunInTask([] {
        // The registry outlives the rig, so it is cleared here and again at the end to keep
        // entries from passing between tests.
        ServerRegistry().Clear();
        tGpsRig rig;
        tMailbox own;
        rig.server.Start(own.Address());
        const int32_t start = rig.server.UtcSeconds();
        // 999 ms stay within the starting second. The next 2 ms make 1001, which crosses one
        // boundary and must post exactly one message.
        rig.server.AdvanceClock(999);
        EXPECT_EQ(own.QueuedCount(), 0);
        rig.server.AdvanceClock(2);
        ASSERT_EQ(own.QueuedCount(), 1);
        tRefPtr<tMessage> message;
        own.Get(&message);
        EXPECT_EQ(message->mId, tGpsSecondMessage::kId);
        EXPECT_EQ(static_cast<const tGpsSecondMessage&>(*message).mSeconds, start + 1);
        ServerRegistry().Clear();
    });
}

TEST(GpsServer, DataStorageLocatedReadsTheUserDateAndPrimesTheCourse) {
    RunInTask([] {
        tGpsRig rig;
        SaveUserDate({3600, true});
        tLastPosition last;
        last.position = tPosition(0.7, -1.8);
        last.course = 1.25;
        tEventGeneratorClient().SaveLastPosition(last);
        {
            tMutexLock lock(rig.server.Mutex());
            // Feeds the smoother before the storage notice arrives, so that the 0.0 read later
            // shows the effect of priming and not just an untouched start value.
            rig.server.SmoothCourse(5.0, 2.0, tMercatorPoint(), false);
        }
        // Located notices of other servers are ignored.
        rig.server.Dispatch(
            *MakeRef<tServerLocatedMessage>(kAudioId, tMailboxAddress{}, tServerInfo{}));
        // The saved offset of 3600 must not have been read yet, since the notice named the audio
        // server.
        EXPECT_EQ(rig.server.Clock().UtcOffset(), 0);
        rig.server.Dispatch(
            *MakeRef<tServerLocatedMessage>(kDataStorageId, tMailboxAddress{}, tServerInfo{}));
        EXPECT_EQ(rig.server.Clock().UtcOffset(), 3600);
        EXPECT_TRUE(rig.server.Clock().OffsetPending());
        EXPECT_TRUE(rig.server.Clock().UserDateSet());
        // Primed with the course of record 25 as EventGenerator loads it (always 0), held 20 s.
        EXPECT_EQ(rig.server.Course().LastOutput(), 0.0);
        gNow += 19000;
        // 19 s lie inside the 20 s hold, so a new course of 1.0 still gives the primed 0.0.
        EXPECT_EQ(rig.server.SmoothCourse(1.0, 3.0, tMercatorPoint(), false), 0.0);
    });
}

TEST(GpsServer, ClientPostsReachTheGpsMailbox) {
    RunInTask([] {
        ServerRegistry().Clear();
        tMailbox gps;
        const tMailboxAddress address = gps.Address();
        const tServerInfo info{1, 0};
        // Registers a plain mailbox under the GPS server's id. The client's posts then land there
        // and stay queued, to be read back in the order they were posted.
        RegisterServer(kGpsId, kServerPriority, &address, &info);
        tGpsClient client;
        client.PostBinaryMessage(tReceiverMessage::Make(1000, {1, 2, 3}));
        client.PostSentence(tString("$GPGGA,1"), 1);
        client.PostBeaconStatus(40, 12, 3, 304.5f);
        tRefPtr<tMessage> message;
        ASSERT_EQ(gps.Get(&message), kMailboxOk);
        const auto& binary = static_cast<const tGpsBinaryMessage&>(*message);
        EXPECT_EQ(binary.mId, 0);
        EXPECT_EQ(binary.mReceiver.mId, 1000);
        EXPECT_EQ(binary.mReceiver.mCount, 3);
        // Word counts from zero, so index 2 is the third value.
        EXPECT_EQ(binary.mReceiver.Word(2), 3);
        ASSERT_EQ(gps.Get(&message), kMailboxOk);
        EXPECT_EQ(message->mId, 21);
        EXPECT_EQ(static_cast<const tGpsSentenceMessage&>(*message).mPort, 1);
        ASSERT_EQ(gps.Get(&message), kMailboxOk);
        EXPECT_EQ(message->mId, 20);
        EXPECT_EQ(static_cast<const tBeaconStatusMessage&>(*message).mFrequency, 304.5f);
        // Ids without a handler are dropped; the server publishes nothing for them.
        tGpsRig rig;
        for (int16_t id : {22, 25, 3, 10000}) rig.server.Dispatch(*MakeRef<tMessage>(kGpsId, id));
        rig.Drain();
        EXPECT_TRUE(rig.trace.empty());
        ServerRegistry().Clear();
    });
}

TEST(GpsServer, UseIndoorsIsClearedByPowerSettings) {
    RunInTask([] {
        tGpsRig rig;
        rig.server.SetUseIndoors(true);
        EXPECT_TRUE(rig.server.GetUseIndoors());
        // Default settings are enough: applying them clears the flag without any particular value
        // being set.
        rig.server.ApplyPowerSettings(tGpsPowerSettings{});
        EXPECT_FALSE(rig.server.GetUseIndoors());
    });
}

}  // namespace
