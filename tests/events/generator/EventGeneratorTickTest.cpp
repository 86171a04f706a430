#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EventGeneratorRig.h"
#include "base/streams/ByteStream.h"
#include "events/generator/EventGeneratorHooks.h"
#include "support/KernelHarness.h"
#include "support/MemorySettings.h"

namespace {

using egtest::gWorld;
using egtest::tRig;

class EventGeneratorTickTest : public testing::Test {
protected:
    void SetUp() override { ServerRegistry().Clear(); }
    void TearDown() override { ServerRegistry().Clear(); }
};

TEST_F(EventGeneratorTickTest, BlinkIsOnForNineTicksAndOffForFive) {
    std::string phases;
    RunInTask([&] {
        tRig rig;
        for (int i = 0; i < 30; ++i) {
            rig.Tick();
            phases += std::to_string(rig.generator->BlinkPhase());
        }
    });
    EXPECT_EQ(phases, "000001111111110000011111111100");
}

TEST_F(EventGeneratorTickTest, StorageIsCheckedFromTick101AndFullIsReportedOncePerEpisode) {
    std::vector<int32_t> checksAt;
    std::string alarms;
    RunInTask([&] {
        tRig rig;
        int32_t checks = 0;
        for (int tick = 1; tick <= 505; ++tick) {
            gWorld.storeFull = tick > 150 && tick < 350;  // full at 202 and 303, not at 404
            if (tick > 450) gWorld.storeFull = true;      // full again at 505
            rig.Tick();
            if (gWorld.storeChecks != checks) checksAt.push_back(tick);
            checks = gWorld.storeChecks;
        }
        alarms = egtest::Joined(gWorld.alarms);
    });
    EXPECT_EQ(checksAt, (std::vector<int32_t>{101, 202, 303, 404, 505}));
    EXPECT_EQ(alarms, "+26 +26");
}

TEST_F(EventGeneratorTickTest, SupplyChecksWaitForDataSearchAndReportEachChangeOnce) {
    struct tStep {
        int ticks;  // ticks run with this supply state
        uint8_t externalPower;
        uint8_t lowSupply;
        const char* alarms;  // what the ticks raised (+) and cleared (-)
    };
    // Checks run on ticks 1, 22, 43, ... once DataSearch is located.
    const tStep steps[] = {
        {1, 0, 0, ""},      // on batteries from the start: nothing to report
        {21, 1, 0, "-34"},  // external power arrives
        {21, 0, 0, "+34"},  // and is removed
        {42, 0, 1, "+20"},  // low supply that stays: one alarm over two checks
        {21, 0, 0, "-20 -21"}, {21, 1, 0, "-34"},
    };
    std::vector<std::string> seen;
    std::string beforeLocated;
    RunInTask([&] {
        tRig rig;
        gWorld.supply.externalPower = 0;
        for (int i = 0; i < 30; ++i) rig.Tick();
        beforeLocated = egtest::Joined(gWorld.alarms);

        tRig located;  // a fresh object whose countdown starts at 0
        located.generator->SetDataSearchLocated(true);
        for (const tStep& step : steps) {
            gWorld.alarms.clear();
            gWorld.supply.externalPower = step.externalPower;
            gWorld.supply.lowSupply = step.lowSupply;
            for (int i = 0; i < step.ticks; ++i) located.Tick();
            seen.push_back(egtest::Joined(gWorld.alarms));
        }
    });
    EXPECT_EQ(beforeLocated, "");
    std::vector<std::string> expected;
    for (const tStep& step : steps) expected.push_back(step.alarms);
    EXPECT_EQ(seen, expected);
}

TEST_F(EventGeneratorTickTest, NoBatteriesRaisesItsAlarmOnTheChange) {
    std::string alarms;
    RunInTask([&] {
        tRig rig;
        rig.generator->SetDataSearchLocated(true);
        gWorld.supply.noBatteries = 1;
        gWorld.supply.lowSupply = 1;
        for (int i = 0; i < 43; ++i) rig.Tick();
        alarms = egtest::Joined(gWorld.alarms);
    });
    EXPECT_EQ(alarms, "+21");
}

TEST_F(EventGeneratorTickTest, LowSupplySavesTheDistanceTotalAndTheStoreEveryMinute) {
    struct tCase {
        bool fromRecord;  // the stored record handed over at start-up, else a running total
        tOdometer odometer;
    };
    for (const tCase& c : {tCase{false, {12.5, 0}}, tCase{true, {100.25, 7}}}) {
        testsupport::tConnectedMemorySettings store;
        int32_t saves = 0;
        RunInTask([&] {
            tRig rig;
            rig.generator->SetDataSearchLocated(true);
            if (c.fromRecord)
                rig.generator->ApplyOdometer(c.odometer);
            else
                rig.generator->SetDistanceTotal(c.odometer.distanceTotal);
            gWorld.supply.externalPower = 1;
            gWorld.supply.lowSupply = 1;
            // 2000 ms per check: the 31st check passes 60000 ms.
            for (int check = 0; check < 30; ++check)
                for (int i = 0; i < 21; ++i) rig.Tick();
            saves = gWorld.storeSaves;
            rig.Tick();
        });
        EXPECT_EQ(saves, 0);
        EXPECT_EQ(gWorld.storeSaves, 1);
        // The record's counter is the seconds of operation: one for every ten ticks, the 63
        // seconds of the ticks before the save's on top of what the record held.
        tByteStream expected;
        expected.WriteDouble(c.odometer.distanceTotal).WriteUInt32(c.odometer.counter + 63);
        EXPECT_EQ(store.Record(kOdometerRecord),
                  std::vector<uint8_t>(expected.Data(), expected.Data() + expected.WritePosition()))
            << c.fromRecord;
    }
}

TEST_F(EventGeneratorTickTest, ShutDownWarnsAtOnceAndPowersOffAfterTwoSeconds) {
    std::vector<std::string> trace;
    RunInTask([&] {
        tRig rig;
        rig.Tick();
        gWorld.supply.shutDownImminent = 1;
        for (int i = 0; i < 4; ++i) {
            rig.Tick();
            trace.push_back(egtest::Joined(gWorld.alarms) + "/" + std::to_string(gWorld.powerOffs));
            gWorld.now += 1000;
        }
    });
    // Deadline 1000 + 2000: 3000 is not past it, 4000 is.
    EXPECT_EQ(trace, (std::vector<std::string>{"+22/0", "+22/0", "+22/0", "+22/1"}));
}

TEST_F(EventGeneratorTickTest, LoadMeasureClimbsWhileTheIdleTaskNeverRuns) {
    std::vector<int32_t> measures;
    int32_t afterIdle = 0;
    RunInTask([&] {
        tRig rig;
        for (int i = 0; i < 400; ++i) {
            rig.Tick();
            if (i % 5 == 0) measures.push_back(rig.generator->LoadMeasure());
        }
        gWorld.idleRan = true;
        for (int i = 0; i < 10; ++i) rig.Tick();
        afterIdle = rig.generator->LoadMeasure();
    });
    EXPECT_EQ(measures.front(), 11);  // updated on the first tick
    EXPECT_EQ(measures[1], 12);       // and every 5 ticks after
    EXPECT_EQ(measures.back(), 80);   // up to 80
    EXPECT_EQ(afterIdle, 74);         // 3 less for each update that saw the idle task
}

TEST_F(EventGeneratorTickTest, ElevenTickCounterCountsEveryElevenTicks) {
    std::vector<int32_t> counts;
    RunInTask([&] {
        tRig rig;
        for (int i = 1; i <= 23; ++i) {
            rig.Tick();
            if (i == 1 || i == 11 || i == 12 || i == 23)
                counts.push_back(rig.generator->ElevenTickCounter());
        }
    });
    EXPECT_EQ(counts, (std::vector<int32_t>{1, 1, 2, 3}));
}

// Notes the order in which the tick calls the later parts.
class tOrderHooks : public tEventGeneratorHooks {
public:
    void PcLinkTick() override { order += "link "; }
    void NavigationMonitorStep() override { order += "nav "; }
    bool CurrentHeading(double* radians) override {
        *radians = 1.0;
        order += "heading ";
        return true;
    }
    std::string order;
};

TEST_F(EventGeneratorTickTest, TheTickCallsItsHooksInOrderAndFollowsTheCompass) {
    tOrderHooks hooks;
    ASSERT_TRUE(RegisterEventGeneratorHooks(&hooks));
    int32_t heading = 0;
    RunInTask([&] {
        tRig rig;
        gWorld.hasSensors = true;
        tSensorCalibration sensors;
        sensors.compassRefreshMs = 250;
        rig.generator->ApplySensorCalibration(sensors);
        for (int i = 0; i < 4; ++i) rig.Tick();
        heading = rig.generator->SensorCalibration().compassHeading;
    });
    UnregisterEventGeneratorHooks(&hooks);
    // The compass refreshes on ticks 1 and 4 (every 250 / 100 + 1 ticks).
    EXPECT_EQ(hooks.order, "link nav heading link nav link nav link nav heading ");
    EXPECT_EQ(heading, 57);
}

}  // namespace

namespace {

// The serial port settings the pacing reads, and the sentences it sends.
class tNmeaHooks : public tEventGeneratorHooks {
public:
    bool ReadNmeaPortSettings(tNmeaPortSettings* out) override {
        *out = settings;
        return true;
    }
    void SendNmeaOutput(int32_t flags) override {
        ++sends;
        lastFlags = flags;
    }
    tNmeaPortSettings settings;
    int32_t sends = 0;
    int32_t lastFlags = 0;
};

TEST_F(EventGeneratorTickTest, NmeaOutputIsPacedByTheSlowerBaudRate) {
    struct tCase {
        int32_t baudIndex;
        uint8_t output;
        uint8_t secondRateOn;
        uint16_t secondIndex;
        int32_t sendsOf16;
    };
    const tCase cases[] = {
        {0, 1, 0, 0, 2},    // every 8th fix
        {1, 1, 0, 0, 4},    // every 4th
        {2, 1, 0, 0, 8},    // every 2nd
        {3, 1, 0, 0, 16},   // every fix
        {3, 0, 0, 0, 16},   // output off: the fastest divider
        {3, 1, 1, 1, 4},    // the slower second rate wins
        {0, 1, 1, 3, 2},    // a faster second rate does not
        {40, 1, 0, 0, 16},  // a baud index past the table counts as no output
        {-3, 1, 0, 0, 16},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.baudIndex);
        tNmeaHooks hooks;
        hooks.settings = {c.baudIndex, c.output, c.secondRateOn, c.secondIndex, 0x15};
        ASSERT_TRUE(RegisterEventGeneratorHooks(&hooks));
        RunInTask([&] {
            tRig rig;
            for (int i = 0; i < 16; ++i) rig.generator->PaceNmeaOutput();
        });
        UnregisterEventGeneratorHooks(&hooks);
        EXPECT_EQ(hooks.sends, c.sendsOf16);
        EXPECT_EQ(hooks.lastFlags, 0x15);
    }
}

}  // namespace
