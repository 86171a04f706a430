#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EventGeneratorRig.h"
#include "events/alarms/EventsLinks.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/generator/EventsServices.h"
#include "support/KernelHarness.h"

namespace {

using egtest::tRig;

class TimerServiceTest : public testing::Test {
protected:
    void SetUp() override { ServerRegistry().Clear(); }
    void TearDown() override { ServerRegistry().Clear(); }
};

TEST_F(TimerServiceTest, TimersFireOnTheirTicks) {
    // Periodic requests below 100 ms run every tick and report the rounded period; one-shots
    // under 200 ms fire on the next tick; 300 ms after three.
    const std::vector<std::string> expected = {
        "p100 o1 o2",  // tick 1
        "p100 p250",   // tick 2
        "p100 o3",     // tick 3
        "p100 p250",   // tick 4
        "p100",        // tick 5
        "p100 p250",   // tick 6
    };
    std::vector<std::string> fired;
    RunInTask([&] {
        tRig rig;
        tEventGeneratorClient client;
        client.StartPeriodicTimer(50, &rig.owner.mAddress);
        client.StartPeriodicTimer(250, &rig.owner.mAddress);
        client.StartOneShotTimer(0, 1, &rig.owner.mAddress);
        client.StartOneShotTimer(150, 2, &rig.owner.mAddress);
        client.StartOneShotTimer(300, 3, &rig.owner.mAddress);
        rig.Serve();
        for (size_t tick = 0; tick < expected.size(); ++tick) {
            rig.Tick();
            fired.push_back(rig.TakeOwnerMessages());
        }
        // Stopped with the period it was started with, not the rounded one.
        client.StopPeriodicTimer(50, &rig.owner.mAddress);
        rig.Serve();
        rig.Tick();
        rig.Tick();
        fired.push_back(rig.TakeOwnerMessages());
    });
    std::vector<std::string> want = expected;
    want.push_back("p250");
    EXPECT_EQ(fired, want);
}

TEST_F(TimerServiceTest, OneShotsDueOnTheSameTickAllFireWhenRemovalMovesThem) {
    std::string fired;
    int16_t left = -1;
    RunInTask([&] {
        tRig rig;
        // The first expiry moves the last entry (id 2) into its slot, whose expiry moves the
        // periodic timer there: each fires once in the same scan.
        rig.generator->StartOneShotTimer(100, 1, rig.owner.mAddress);
        rig.generator->StartPeriodicTimer(100, rig.owner.mAddress);
        rig.generator->StartOneShotTimer(100, 2, rig.owner.mAddress);
        rig.Tick();
        fired = rig.TakeOwnerMessages();
        left = rig.generator->TimerCount();
    });
    EXPECT_EQ(fired, "o1 o2 p100");
    EXPECT_EQ(left, 1);
}

TEST_F(TimerServiceTest, StopAndCancelShareOneKeySpace) {
    std::string fired;
    RunInTask([&] {
        tRig rig;
        // A stop for period 1000 removes the one-shot with id 1000 that comes first.
        rig.generator->StartOneShotTimer(100, 1000, rig.owner.mAddress);
        rig.generator->StartPeriodicTimer(1000, rig.owner.mAddress);
        rig.generator->StopPeriodicTimer(1000, rig.owner.mAddress);
        // Another owner's timer of the same key stays; unknown timers change nothing.
        rig.generator->StartOneShotTimer(100, 7, rig.mailbox.mAddress);
        rig.generator->CancelOneShotTimer(7, rig.owner.mAddress);
        rig.generator->CancelOneShotTimer(99, rig.owner.mAddress);
        for (int i = 0; i < 10; ++i) rig.Tick();
        fired = rig.TakeOwnerMessages();
    });
    EXPECT_EQ(fired, "p1000");
}

TEST_F(TimerServiceTest, TheFiftyFirstTimerIsRefusedUntilOneEnds) {
    int16_t full = 0;
    std::string fired;
    RunInTask([&] {
        tRig rig;
        for (uint16_t id = 0; id < 49; ++id)
            rig.generator->StartPeriodicTimer(1000 + id, rig.owner.mAddress);
        rig.generator->StartOneShotTimer(100, 500, rig.owner.mAddress);
        rig.generator->StartOneShotTimer(100, 501, rig.owner.mAddress);
        full = rig.generator->TimerCount();
        rig.Tick();
        rig.TakeOwnerMessages();
        rig.generator->StartOneShotTimer(100, 502, rig.owner.mAddress);
        rig.Tick();
        fired = rig.TakeOwnerMessages();
    });
    EXPECT_EQ(full, 50);
    EXPECT_EQ(fired, "o502");
}

TEST_F(TimerServiceTest, ABlockedTaskQueuesAtMostOneHundredTicksAndCatchesUp) {
    int32_t queued = 0;
    uint32_t ticks = 0;
    std::string fired;
    int32_t beforeAddress = -1;
    RunInTask([&] {
        {
            // No tick is posted before the task has its mailbox address.
            tEventGenerator idle;
            idle.PostTick();
            beforeAddress = static_cast<int32_t>(idle.TickCount());
        }
        tRig rig;
        rig.generator->StartPeriodicTimer(200, rig.owner.mAddress);
        for (int i = 0; i < 120; ++i) rig.generator->PostTick();  // 12 s without serving
        queued = tMailbox::MessageCount(&rig.mailbox.mAddress);
        rig.Serve();
        ticks = rig.generator->TickCount();
        int32_t count = 0;
        const std::string messages = rig.TakeOwnerMessages();
        for (size_t at = messages.find("p200"); at != std::string::npos;
             at = messages.find("p200", at + 1))
            ++count;
        fired = std::to_string(count);
    });
    EXPECT_EQ(beforeAddress, 0);
    EXPECT_EQ(queued, 100);
    EXPECT_EQ(ticks, 100u);
    EXPECT_EQ(fired, "50");  // every second of the 100 ticks served back to back
}

TEST_F(TimerServiceTest, AFullOwnerMailboxLosesTheTickButKeepsThePeriodicTimer) {
    std::string fired;
    RunInTask([&] {
        tRig rig;
        rig.generator->StartPeriodicTimer(100, rig.owner.mAddress);
        for (int i = 0; i < tMailbox::kMaxQueuedMessages; ++i) {
            tRefPtr<tMessage> filler = MakeRef<tMessage>(kEventGeneratorId, 99);
            tMailbox::Post(&rig.owner.mAddress, &filler, 0);
        }
        rig.Tick();
        tRefPtr<tMessage> message;
        while (rig.owner.mMailbox.Get(&message) == kMailboxOk) {
        }
        rig.Tick();
        fired = rig.TakeOwnerMessages();
    });
    EXPECT_EQ(fired, "p100");
}

TEST_F(TimerServiceTest, ClientPostsAreLostWhenEventGeneratorIsNotRegistered) {
    int16_t timers = -1;
    RunInTask([&] {
        tEventGeneratorClient early;  // built before EventGenerator registered
        tRig rig;
        early.StartPeriodicTimer(100, &rig.owner.mAddress);
        rig.Serve();
        timers = rig.generator->TimerCount();
    });
    EXPECT_EQ(timers, 0);
}

}  // namespace

namespace {

TEST_F(TimerServiceTest, UnknownMessagesAreReleasedWithoutEffect) {
    int16_t timers = -1;
    uint32_t ticks = 1;
    RunInTask([&] {
        tRig rig;
        for (int16_t id : {3, 8, 46, 99}) rig.generator->Dispatch(tMessage(kEventGeneratorId, id));
        rig.generator->Dispatch(tMessage(kGpsId, 2));
        rig.generator->Dispatch(tMessage(33, 1));
        rig.generator->Dispatch(
            tPeriodicTimerMessage(kStopPeriodicMessage, 500, rig.owner.mAddress));
        timers = rig.generator->TimerCount();
        ticks = rig.generator->TickCount();
    });
    EXPECT_EQ(timers, 0);
    EXPECT_EQ(ticks, 0u);
}

TEST_F(TimerServiceTest, TheKernelsTimerRequestsAndTheAudioCopyReachTheEventGenerator) {
    std::string fired;
    tAudioSettings options;
    bool demo = false;
    RunInTask([&] {
        tEventGenerator& generator = EventGenerator();
        tMailboxEndpoint mailbox;
        tMailboxEndpoint owner;
        generator.SetMailboxAddress(mailbox.mAddress);
        RegisterEventsServices();
        EventServices().StartOneShotTimer(0, -2, &owner.mAddress);  // id 0xFFFE
        tRefPtr<tMessage> message;
        while (mailbox.mMailbox.Get(&message) == kMailboxOk) generator.Dispatch(*message);
        generator.OnTick();
        while (owner.mMailbox.Get(&message) == kMailboxOk)
            fired += std::to_string(
                static_cast<uint16_t>(static_cast<tTimerMessage&>(*message).mTimerId));
        generator.SetMailboxAddress(kNoMailbox);
        RegisterEventServices(nullptr);

        tAudioSettings set;
        set.soundStyle = 2;
        set.volume = 300;
        tEventsLinks().SetAudioOptions(set);
        options = generator.AudioOptions();
        generator.SetDemoModeFlag(true);
        demo = tEventsLinks().DemoModeOn();
        generator.SetDemoModeFlag(false);
        generator.SetAudioOptions(tAudioSettings());
    });
    EXPECT_EQ(fired, "65534");
    EXPECT_EQ(options.soundStyle, 2);
    EXPECT_EQ(options.volume, 300);
    EXPECT_TRUE(demo);
}

}  // namespace
