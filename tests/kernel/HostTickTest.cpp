/*
 * Checks when a tHostTick runs its jobs: on a 5 ms schedule, pass by pass after a short stall, and
 * from a fresh start after a long one. The fixture hands it a fake clock and sleep, while the
 * counting services and poll hooks it registers add to the global gCounts. Tests reset gCounts
 * between phases, so the expectations that follow cover only the passes since the last reset. One
 * test also lets a task wait on a mailbox, to show that made-up ticks reach the kernel too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kernel/messages/Mailbox.h"
#include "kernel/servers/EventServices.h"
#include "kernel/servers/GpsServices.h"
#include "kernel/tasks/HostTick.h"
#include "support/KernelHarness.h"

namespace {

struct tCounts {
    int32_t serial = 0;
    int32_t storage = 0;
    int32_t supply = 0;
    int32_t eventTicks = 0;
    int32_t gpsMs = 0;
    std::vector<int32_t> gpsSteps;
};
tCounts gCounts;

class tCountingEvents : public tEventServices {
public:
    void PostTick() override { ++gCounts.eventTicks; }
};

class tCountingGps : public tGpsServices {
public:
    void AdvanceClock(int32_t elapsedMs) override {
        gCounts.gpsMs += elapsedMs;
        // Keeps the steps as well as their sum, so a test can tell one step of 3000 ms from 600
        // steps of 5 ms.
        gCounts.gpsSteps.push_back(elapsedMs);
    }
};

// Drives a tHostTick on a fake clock: a sleep advances the clock by its length.
class HostTickTest : public testing::Test {
protected:
    void SetUp() override {
        gCounts = {};
        RegisterEventServices(&mEvents);
        RegisterGpsServices(&mGps);
        SetSerialPollHook([] { ++gCounts.serial; });
        SetStoragePollHook([] { ++gCounts.storage; });
        SetSupplySampleHook([](int32_t level, int32_t source) {
            EXPECT_EQ(level, 240);
            EXPECT_EQ(source, 2);
            ++gCounts.supply;
        });
    }
    void TearDown() override {
        // mEvents and mGps die with the fixture, so their registrations are withdrawn before the
        // pointers would dangle.
        RegisterEventServices(nullptr);
        RegisterGpsServices(nullptr);
        SetSerialPollHook(nullptr);
        SetStoragePollHook(nullptr);
        SetSupplySampleHook(nullptr);
    }

    tHostTick MakeTick() {
        return tHostTick({[this] { return mNow; },
                          [this](int32_t ms) {
                              if (ms > 0) {
                                  mNow += static_cast<uint32_t>(ms);
                                  ++mSleeps;
                              } else {
                                  ++mYields;
                              }
                          }});
    }
    // Runs passes until one had to sleep; returns how many ran back to back before it.
    int32_t PassesUntilCaughtUp(tHostTick& tick) {
        int32_t passes = 0;
        for (int32_t sleeps = mSleeps; mSleeps == sleeps; ++passes) tick.Pass();
        // The loop has also counted the pass that slept, so one is taken off.
        return passes - 1;
    }

    uint32_t mNow = 1000;
    int32_t mSleeps = 0;
    int32_t mYields = 0;
    tCountingEvents mEvents;
    tCountingGps mGps;
};

}  // namespace

TEST_F(HostTickTest, JobsRunOnTheFiveMillisecondSchedule) {
    for (uint32_t start : {1000u, 0xFFFFFF00u}) {  // the second one wraps the clock
        gCounts = {};
        mNow = start;
        tHostTick tick = MakeTick();
        tick.Start();
        for (int32_t i = 0; i < 200; ++i) tick.Pass();
        // Unsigned subtraction still yields 1000 when the clock passes zero on the way.
        EXPECT_EQ(mNow - start, 1000u);
        EXPECT_EQ(gCounts.serial, 100) << start;
        EXPECT_EQ(gCounts.eventTicks, 10) << start;
        EXPECT_EQ(gCounts.storage, 1) << start;
        EXPECT_EQ(gCounts.supply, 200) << start;
        EXPECT_EQ(gCounts.gpsMs, 1000) << start;
    }
}

TEST_F(HostTickTest, AStallUnderASecondIsMadeUpPassByPass) {
    tKernelHarness harness;
    tMailbox mailbox;
    int32_t result = -1;
    harness.Start(100, "Waiter", [&] { result = mailbox.Wait(600); });
    tHostTick tick = MakeTick();
    tick.Start();
    for (int32_t i = 0; i < 20; ++i) tick.Pass();
    harness.WaitQuiet();
    gCounts = {};
    mNow += 400;
    EXPECT_EQ(PassesUntilCaughtUp(tick), 80);
    harness.WaitQuiet();
    EXPECT_EQ(gCounts.eventTicks, 4);
    // The 80 passes that make up 400 ms and the one that then slept give 81 steps of 5 ms, and
    // their 405 ms hold four ticks of 100 ms.
    EXPECT_EQ(gCounts.gpsSteps, std::vector<int32_t>(81, 5));
    EXPECT_EQ(result, -1) << "five of the waiter's six ticks have passed";
    for (int32_t i = 0; i < 20; ++i) tick.Pass();
    harness.WaitQuiet();
    EXPECT_EQ(result, kMailboxTimeout);
    harness.Finish();
}

TEST_F(HostTickTest, AStallOverASecondRestartsTheSchedule) {
    tHostTick tick = MakeTick();
    tick.Start();
    for (int32_t i = 0; i < 20; ++i) tick.Pass();
    gCounts = {};
    mNow += 3000;
    // Making up 3000 ms would take 600 passes back to back; instead one pass takes it as a single
    // step and the next one sleeps.
    EXPECT_EQ(PassesUntilCaughtUp(tick), 1);
    EXPECT_EQ(gCounts.gpsSteps, (std::vector<int32_t>{3000, 5}));
    EXPECT_EQ(gCounts.eventTicks, 1);
    EXPECT_EQ(gCounts.storage, 1);
    // The schedule now counts from the restart: the next kernel tick is 100 ms after it.
    gCounts = {};
    // The pass that slept above already stands 5 ms after the restart, so 18 more reach 95 ms and
    // the 19th reaches 100.
    for (int32_t i = 0; i < 18; ++i) tick.Pass();
    EXPECT_EQ(gCounts.eventTicks, 0);
    tick.Pass();
    EXPECT_EQ(gCounts.eventTicks, 1);
}
