/*
 * Drives a tests server by hand: supply samples and timer messages are passed straight in, while a
 * settable clock, a host made of lambdas, a settings store in memory and a recorder of timer
 * requests form its surroundings. SetUp connects these before a test body runs and TearDown
 * disconnects them while they still exist. The results show in what the server and its client
 * return, in the records left in the settings store, and in two globals: a count of backlight
 * requests and a list of steps that the host and the event recorder both write to.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/servers/TestsClient.h"
#include "base/servers/TestsHost.h"
#include "base/servers/TestsServer.h"
#include "base/time/TimerMessage.h"
#include "kernel/memory/Heap.h"
#include "kernel/servers/EventServices.h"
#include "kernel/servers/ServerLocatedMessage.h"
#include "support/MemorySettings.h"

namespace {

uint32_t gNow = 0;
uint32_t _Now() { return gNow; }
int gBacklightOffs = 0;
std::vector<std::string> gSteps;

// Keeps timer requests without running them, so a test delivers the timer messages itself and
// decides which id arrives when. WaitAudioIdle writes to the same list as the host's exit, which
// makes their order visible.
class tRecordingEvents : public tEventServices {
public:
    void StartOneShotTimer(int32_t delay, int16_t timerId, const tMailboxAddress*) override {
        timers.push_back({delay, timerId});
    }
    void WaitAudioIdle() override { gSteps.push_back("audio idle"); }
    std::vector<std::pair<int32_t, int16_t>> timers;
};

class TestsServerTest : public testing::Test {
protected:
    void SetUp() override {
        gNow = 20000;
        gBacklightOffs = 0;
        gSteps.clear();
        tTestsServer::SetClock(&_Now);
        tTestsHost host;
        host.backlightOff = [] { ++gBacklightOffs; };
        host.requestExit = [] { gSteps.push_back("exit"); };
        host.unitName = [] { return "Navigator"; };
        SetTestsHost(host);
        ConnectSettingsStore(&mSettings);
        RegisterEventServices(&mEvents);
    }
    void TearDown() override {
        tTestsServer::SetClock(nullptr);
        SetTestsHost({});
        // The fixture's members are destroyed after TearDown, so the pointers to mSettings and
        // mEvents are withdrawn here; left in place they would dangle.
        ConnectSettingsStore(nullptr);
        RegisterEventServices(nullptr);
    }
    int32_t Level() {
        int32_t level;
        uint8_t external;
        mServer.GetSupplyLevel(&level, &external);
        return level;
    }

    // Constructed before SetUp runs, so its constructor does not yet see this test's clock, host
    // or settings store.
    tTestsServer mServer;
    testsupport::tMemorySettings mSettings;
    tRecordingEvents mEvents;
};

}  // namespace

TEST_F(TestsServerTest, TheLevelIsTheLowestOfFiveBucketsOnceSettled) {
    int32_t level;
    uint8_t external;
    mServer.GetSupplyLevel(&level, &external);
    EXPECT_EQ(level, 290);
    EXPECT_EQ(external, 1);
    // The clock stands at 20000, past the start phase, so samples go through the buckets. Five
    // buckets fill after 125 samples, 25 apiece: the level reads 225 up to sample 124 and 240 from
    // sample 125.
    for (int32_t n = 1; n <= 130; ++n) {
        mServer.OnSupplySample(240, 2);
        EXPECT_EQ(Level(), n < 125 ? 225 : 240) << "sample " << n;
    }
    mServer.GetSupplyLevel(&level, &external);
    EXPECT_EQ(external, 0);
    EXPECT_FALSE(mServer.LowSupply());
    EXPECT_EQ(gBacklightOffs, 0);
}

TEST_F(TestsServerTest, BeforeTwelveSecondsTheSampleItselfIsTheLevel) {
    // 12000 still belongs to the start phase: a single sample of 240 shows at once, where the
    // buckets would still give 225.
    gNow = 12000;
    mServer.OnSupplySample(240, 1);
    EXPECT_EQ(Level(), 240);
    mServer.OnSupplySample(300, 7);  // not a supply source
    EXPECT_EQ(Level(), 240);
}

TEST_F(TestsServerTest, ALowSampleHoldsUntilItsBucketIsRefilled) {
    for (int32_t n = 0; n < 125; ++n) mServer.OnSupplySample(240, 2);
    mServer.OnSupplySample(205, 2);
    EXPECT_EQ(Level(), 205);
    EXPECT_TRUE(mServer.LowSupply());
    EXPECT_EQ(gBacklightOffs, 1);
    int32_t n = 0;
    // The 205 and the 123 samples after it read low, and each of these 124 asks for the backlight
    // to go off; the next sample lifts the level and asks nothing. The limit of 200 ends the loop
    // if the level stays low.
    while (Level() == 205 && n < 200) {
        mServer.OnSupplySample(240, 2);
        ++n;
    }
    EXPECT_EQ(Level(), 240);
    EXPECT_EQ(n, 124);  // the bucket holding 205 comes round again after five buckets
    EXPECT_EQ(gBacklightOffs, 124);
    EXPECT_FALSE(mServer.LowSupply());
}

TEST_F(TestsServerTest, ASampleBelowOneVoltChangesNoBucketButSetsTheLevel) {
    for (int32_t n = 0; n < 125; ++n) mServer.OnSupplySample(240, 2);
    mServer.OnSupplySample(99, 2);
    EXPECT_EQ(Level(), 99);
    EXPECT_TRUE(mServer.LowSupply());
    // Had the 99 entered a bucket, the level would stay at 99 after this sample, as it stays at
    // 205 in the test above.
    mServer.OnSupplySample(240, 2);
    EXPECT_EQ(Level(), 240);
}

TEST_F(TestsServerTest, SamplingRunsOnItsOwnTimerAndIgnoresStaleOnes) {
    mServer.Handle(tServerLocatedMessage(kEventGeneratorId, tMailboxAddress{}, tServerInfo{}));
    ASSERT_EQ(mEvents.timers.size(), 1u);
    EXPECT_EQ(mEvents.timers[0], (std::pair<int32_t, int16_t>{1000, 1}));
    // Timer ids count up from 1 with each request, and a message counts when it carries the latest
    // id. Id 0 neither takes a sample nor starts another timer.
    mServer.Handle(tTimerMessage(0));  // stale
    EXPECT_EQ(mEvents.timers.size(), 1u);
    EXPECT_EQ(mServer.NewestIndex(), 0);
    // Allocated before the tick and freed after the checks, so the sample includes these 5000
    // bytes and still equals the count read afterwards.
    void* block = MemAlloc(5000);
    mServer.Handle(tTimerMessage(1));
    ASSERT_EQ(mEvents.timers.size(), 2u);
    EXPECT_EQ(mEvents.timers[1].second, 2);
    EXPECT_EQ(mServer.NewestIndex(), 1);
    EXPECT_EQ(mServer.Sample(1), MemBytesInUse());  // heap bytes in use
    EXPECT_GE(mServer.Sample(1), 5000);
    MemFree(block);
}

TEST_F(TestsServerTest, TheRingKeepsTheLast180Samples) {
    mServer.SetSampleSource(tTestsServer::kSampleHandlePool);
    mServer.Handle(tServerLocatedMessage(kEventGeneratorId, tMailboxAddress{}, tServerInfo{}));
    // The first sample goes to index 1, so the 180th wraps round to index 0 and index 1 holds the
    // oldest. Sample 181 overwrites index 1, which makes index 2 the oldest.
    for (int16_t id = 1; id <= 180; ++id) mServer.Handle(tTimerMessage(id));
    EXPECT_EQ(mServer.NewestIndex(), 0);
    EXPECT_EQ(mServer.OldestIndex(), 1);
    mServer.Handle(tTimerMessage(181));
    EXPECT_EQ(mServer.NewestIndex(), 1);
    EXPECT_EQ(mServer.OldestIndex(), 2);
    EXPECT_EQ(mServer.Sample(1), 0);
}

TEST_F(TestsServerTest, AMissingOrEmptyBurnInRecordReadsAsOffAndIsWrittenBack) {
    tTestsClient client;
    uint8_t on = 9;
    client.GetGpsBurnInTest(&on);
    EXPECT_EQ(on, 0);
    EXPECT_EQ((mSettings.records[{97, 0}]), std::vector<uint8_t>{0});
    // The key now exists but holds no byte, which must read the same as no record at all. Setting
    // the variable to 9 again shows that the client really writes the 0.
    mSettings.records[{97, 0}] = {};
    on = 9;
    client.GetGpsBurnInTest(&on);
    EXPECT_EQ(on, 0);
    EXPECT_EQ((mSettings.records[{97, 0}]), std::vector<uint8_t>{0});
    client.SetGpsBurnInTest(1);
    client.GetGpsBurnInTest(&on);
    EXPECT_EQ(on, 1);
    EXPECT_EQ((mSettings.records[{97, 0}]), std::vector<uint8_t>{1});
}

TEST_F(TestsServerTest, SoftwareIdentityAndPowerOff) {
    tTestsClient client;
    tString name, built;
    int32_t build = 0, second = 9;
    tSoftwareVersion version{};
    EXPECT_EQ(client.GetSoftwareInfo(&name, &build, &second, &version, &built), 0);
    EXPECT_TRUE(name == tString("Navigator"));
    EXPECT_TRUE(built == tString("Mar 15 2005  10:55:00"));
    EXPECT_EQ(build, 43);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(version.major, 1);
    EXPECT_EQ(version.minor, 4);
    EXPECT_EQ(version.build, 0);
    client.PowerOff();
    // The audio must fall idle before the exit is requested; the shared list would show the
    // reverse order.
    EXPECT_EQ(gSteps, (std::vector<std::string>{"audio idle", "exit"}));
}
