#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "events/generator/EventGeneratorHooks.h"
#include "events/generator/EventGeneratorRig.h"
#include "events/startup/StartupSequence.h"
#include "kernel/servers/ServerIds.h"
#include "support/KernelHarness.h"

namespace {

// Records every step with the servers reported so far.
class tRecordingSteps : public tStartupSequenceSteps {
public:
    void RaiseDisclaimer() override { _Note("disclaimer"); }
    void SetBrokerReplyAddress() override { _Note("broker address"); }
    void SetDataSearchLocated() override { _Note("search located"); }
    void PrepareNavigationStart() override { _Note("navigation start state"); }
    void ReadDistanceTotalAndSymbol() override { _Note("odometer and symbol"); }
    void SetSettingsReady() override { _Note("settings ready"); }
    void ConnectStorageNotices() override { _Note("storage notices"); }
    void CreateStatusScreen() override { _Note("status screen"); }
    void PlayStartSequence() override { _Note("start sequence"); }
    void LoadNavigationSettings() override { _Note("navigation settings"); }
    void ApplySerialSettings() override { _Note("serial settings"); }
    void StartNavigation() override { _Note("start navigation"); }
    bool LoadDemoMode() override {
        _Note("read demo mode");
        return demo;
    }
    void RunDemoMode() override { _Note("demo mode"); }
    void RefreshNavigationDisplays() override { _Note("refresh displays"); }
    void ApplyAudioSettings() override { _Note("audio settings"); }
    void ApplyGpsSettings() override { _Note("gps settings"); }
    void ResetMapViews() override { _Note("map views"); }
    void DeleteFlaggedUnusedWaypoints() override { _Note("delete flagged waypoints"); }
    void LoadTrailSettings() override { _Note("trail settings"); }

    int32_t Count(const std::string& step) const {
        return static_cast<int32_t>(std::count(calls.begin(), calls.end(), step));
    }
    // The servers that had been reported when the step first ran.
    const std::vector<int32_t>& SeenAt(const std::string& step) { return seenAt.at(step); }

    bool demo = false;
    std::vector<int32_t> reported;
    std::vector<std::string> calls;
    std::map<std::string, std::vector<int32_t>> seenAt;

private:
    void _Note(const std::string& step) {
        calls.push_back(step);
        seenAt.emplace(step, reported);
    }
};

bool Has(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

struct tRun {
    tKernelMutex mutex;
    tRecordingSteps steps;
    tStartupSequence sequence{mutex, steps};

    void Report(int32_t id) {
        steps.reported.push_back(id);
        sequence.Startup(id);
    }
};

TEST(StartupSequence, EveryOrderOfRegistrationReachesTheSameState) {
    std::vector<int32_t> order(std::begin(tStartupSequence::kLookupOrder),
                               std::end(tStartupSequence::kLookupOrder));
    std::mt19937 random(23);
    std::vector<std::string> reference;
    for (int32_t round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        tRun run;
        run.steps.demo = true;
        for (int32_t id : order) run.Report(id);
        tRecordingSteps& s = run.steps;

        std::vector<std::string> sorted = s.calls;
        std::sort(sorted.begin(), sorted.end());
        if (reference.empty()) reference = sorted;
        EXPECT_EQ(sorted, reference);
        for (const char* once : {"start sequence", "start navigation", "demo mode", "disclaimer",
                                 "storage notices", "status screen"})
            EXPECT_EQ(s.Count(once), 1) << once;
        // Settings load of storage, then once more each for the deferred steps.
        EXPECT_EQ(s.Count("serial settings"), 2);
        EXPECT_EQ(s.Count("navigation settings"), 2);
        EXPECT_EQ(s.Count("refresh displays"), 2);

        EXPECT_TRUE(Has(s.SeenAt("start sequence"), kAudioId));
        EXPECT_TRUE(Has(s.SeenAt("start sequence"), kDataStorageId));
        for (int32_t needed : {kGpsId, kNavigationId, kDataStorageId, kDataSearchId})
            EXPECT_TRUE(Has(s.SeenAt("demo mode"), needed));
        EXPECT_TRUE(Has(s.SeenAt("disclaimer"), kDatabaseId));
        EXPECT_TRUE(run.sequence.SettingsReady());
        EXPECT_TRUE(run.sequence.DataSearchLocated());

        std::shuffle(order.begin(), order.end(), random);
    }
}

TEST(StartupSequence, AudioBeforeStoragePlaysWhenStorageIsReported) {
    tRun run;
    run.Report(kAudioId);
    EXPECT_EQ(run.steps.Count("start sequence"), 0);
    run.Report(kDataStorageId);
    EXPECT_EQ(run.steps.Count("start sequence"), 1);
    run.Report(kAudioId);  // a second report plays it again
    EXPECT_EQ(run.steps.Count("start sequence"), 2);
}

TEST(StartupSequence, DisclaimerComesWithEachReportOfTheMapDatabase) {
    tRun run;
    run.Report(kDatabaseId);
    EXPECT_EQ(run.steps.Count("disclaimer"), 1);
    run.Report(kDatabaseId);
    EXPECT_EQ(run.steps.Count("disclaimer"), 2);
}

TEST(StartupSequence, DemoModeWaitsForGpsNavigationStorageAndDataSearch) {
    tRun run;
    run.steps.demo = true;
    for (int32_t id : {kGpsId, kNavigationId, kDataStorageId}) run.Report(id);
    EXPECT_EQ(run.steps.Count("demo mode"), 0);
    run.Report(kDataSearchId);
    EXPECT_EQ(run.steps.Count("demo mode"), 1);
}

TEST(StartupSequence, WithoutDataSearchNoNavigationStartNoRefresh) {
    tRun run;
    for (int32_t id : {kDataStorageId, kGpsId, kNavigationId, kAudioId}) run.Report(id);
    EXPECT_EQ(run.steps.Count("start navigation"), 0);
    EXPECT_EQ(run.steps.Count("read demo mode"), 0);
    EXPECT_EQ(run.steps.Count("refresh displays"), 1);  // only the settings load's own
}

// The start-up reached through the kernel: EventGenerator looks its servers up, test doubles
// register the server ids, ComponentServer's reports arrive in EventGenerator's mailbox and the
// hooks hand them to the start-up sequence.
class tStartupHooks : public tEventGeneratorHooks {
public:
    explicit tStartupHooks(tStartupSequence& sequence) : mSequence(sequence) {}
    void ServerLocated(int32_t serverId, const tMailboxAddress&) override {
        mSequence.Startup(serverId);
    }

private:
    tStartupSequence& mSequence;
};

TEST(StartupSequence, ServersRegisteringLaterAreReportedThroughComponentServer) {
    ServerRegistry().Clear();
    tRecordingSteps steps;
    steps.demo = true;
    tKernelHarness harness;
    harness.Start(100, "EventGenerator", [&] {
        egtest::tRig rig;
        tStartupSequence sequence(rig.generator->Mutex(), steps);
        tStartupHooks hooks(sequence);
        ASSERT_TRUE(RegisterEventGeneratorHooks(&hooks));
        rig.generator->LookupServers();
        rig.Serve();
        const tServerInfo info{1, 0};
        tMailboxEndpoint doubles[5];
        const int32_t ids[] = {kDatabaseId, kGpsId, kNavigationId, kDataStorageId, kDataSearchId};
        for (int32_t i = 0; i < 5; ++i) {
            RegisterServer(ids[i], kServerPriority, &doubles[i].mAddress, &info);
            rig.Serve();
            if (ids[i] == kDatabaseId) {
                EXPECT_EQ(steps.Count("disclaimer"), 1);
            }
            if (ids[i] != kDataSearchId) {
                EXPECT_EQ(steps.Count("demo mode"), 0);
            }
        }
        UnregisterEventGeneratorHooks(&hooks);
    });
    harness.Finish();
    ServerRegistry().Clear();
    EXPECT_EQ(steps.Count("demo mode"), 1);
    EXPECT_EQ(steps.Count("start navigation"), 1);
    EXPECT_EQ(steps.Count("navigation settings"), 2);  // the own registration came first
}

}  // namespace
