#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "EventGeneratorRig.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/generator/EventGeneratorHooks.h"
#include "support/KernelHarness.h"
#include "support/MemorySettings.h"

namespace {

TEST(SensorHelpers, SecondsSince1992) {
    struct tCase {
        int16_t seconds, minutes, hours, day, month, year;
        bool accepted;
        int32_t result;
    };
    const tCase cases[] = {
        {0, 0, 0, 1, 1, 1992, true, 86400},
        {0, 0, 1, 1, 1, 1992, true, 90000},
        {5, 4, 3, 2, 1, 1992, true, (2 * 24 + 3) * 3600 + 4 * 60 + 5},
        {0, 0, 0, 1, 3, 1993, true, (60 + 365) * 86400},  // no leap day within a year
        {0, 0, 0, 1, 1, 1997, true, (1 + 5 * 365 + 1) * 86400},
        {0, 0, 0, 31, 12, 1992, true, (334 + 31) * 86400},
        {0, 0, 0, 7, 0, 1992, true, 7 * 86400},  // month 0: the day alone
        {0, 0, 0, 1, 13, 1992, false, -1},       // past the month table: refused
        {0, 0, 0, 1, -1, 1992, false, -1},
        {0, 0, 0, 1, 32767, 1992, false, -1},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.year));
        int32_t result = -1;
        EXPECT_EQ(SecondsSince1992(c.seconds, c.minutes, c.hours, c.day, c.month, c.year, &result),
                  c.accepted);
        EXPECT_EQ(result, c.result);
    }
}

TEST(SensorHelpers, ArrayMinMaxSumStartsFromTheCallersBounds) {
    const int32_t values[] = {3, 1, 2};
    double min = 1000, max = -1000, mean = 0;
    ArrayMinMaxSum(values, 3, &min, &max, &mean);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 3);
    EXPECT_EQ(mean, 2);

    min = 0, max = 10;  // bounds already wider stay
    ArrayMinMaxSum(values, 3, &min, &max, &mean);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 10);

    ArrayMinMaxSum(values, 0, &min, &max, &mean);
    EXPECT_TRUE(std::isnan(mean));
}

TEST(SensorHelpers, CalibratingTheAltimeterSavesAndCommitsRecord99) {
    struct tCase {
        int32_t feet;
        double seaLevelTemperature;
        double seaLevelPressure;
    };
    // 20 C and 30.00 inHg; at 0 feet sea level is where the unit is.
    const double t = 20.0 + 273.15;
    const double hpa = 30.0 * 33.8638815789;
    const tCase cases[] = {
        {0, t, hpa},
        {1000, t + 1000 * 0.3048 * 0.0065,
         hpa * std::pow(t / (t + 1000 * 0.3048 * 0.0065), -5.2558774)},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.feet);
        ServerRegistry().Clear();
        testsupport::tConnectedMemorySettings store;
        tSensorCalibration after, loaded;
        std::vector<int32_t> commits;
        tKernelHarness harness;
        harness.Start(100, "Test", [&] {
            tEventGenerator& generator = EventGenerator();
            const tEventGeneratorEnvironment saved = generator.Environment();
            generator.SetEnvironment(egtest::RecordingEnvironment());
            egtest::gWorld = {};
            tSensorCalibration sensors;
            sensors.temperature = 20.0;
            sensors.presentPressure = 30.0;
            generator.ApplySensorCalibration(sensors);
            tEventGeneratorClient().CalibrateAltitude(c.feet);
            after = generator.SensorCalibration();
            tEventGeneratorClient().LoadSensorCalibration(&loaded);
            commits = egtest::gWorld.commits;
            generator.ApplySensorCalibration(tSensorCalibration());
            generator.SetEnvironment(saved);
        });
        harness.Finish();
        EXPECT_EQ(after.knownAltitude, c.feet);
        EXPECT_EQ(after.calibrated, 1);
        EXPECT_NEAR(after.seaLevelTemperature, c.seaLevelTemperature, 1e-9);
        EXPECT_NEAR(after.seaLevelPressure, c.seaLevelPressure, 1e-9);
        EXPECT_EQ(loaded.seaLevelPressure, after.seaLevelPressure);
        EXPECT_EQ(commits, std::vector<int32_t>{kSensorCalibrationRecord});
    }
}

}  // namespace

namespace {

using egtest::gWorld;
using egtest::tRig;

TEST(Barometer, StandardAtmosphereAltitudeOfPressures) {
    struct tCase {
        double inHg;
        double seaLevelHpa;
        double seaLevelKelvin;
        double feet;
    };
    const double standard = 1013.25 / 33.8638815789;
    const tCase cases[] = {
        {standard, 1013.25, 288.15, 0.0},
        // 1000 m in the standard atmosphere: 1013.25 x (1 - 0.0065 x 1000 / 288.15)^5.2558774.
        {1013.25 * std::pow(1 - 0.0065 * 1000 / 288.15, 5.2558774) / 33.8638815789, 1013.25, 288.15,
         1000 / 0.3048},
        // Above sea-level pressure the altitude is below sea level.
        {31.0, 1013.25, 288.15, -983.4},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.inHg);
        EXPECT_NEAR(StandardAtmosphereAltitude(c.inHg, c.seaLevelHpa, c.seaLevelKelvin), c.feet,
                    0.1);
    }
}

TEST(Barometer, AltitudeAfterACalibrationIsTheKnownAltitude) {
    for (const int32_t feet : {0, 1000, 14000}) {
        SCOPED_TRACE(feet);
        ServerRegistry().Clear();
        testsupport::tConnectedMemorySettings store;
        tBarometerState barometer;
        RunInTask([&] {
            tRig rig;
            gWorld.hasSensors = true;
            tSensorCalibration sensors;
            sensors.temperature = 12.0;
            sensors.presentPressure = 29.5;
            rig.generator->ApplySensorCalibration(sensors);
            rig.generator->CalibrateAltitude(feet);
            barometer = rig.generator->Barometer();
        });
        EXPECT_TRUE(barometer.altitudeValid);
        EXPECT_EQ(barometer.altitude, feet);
        EXPECT_DOUBLE_EQ(barometer.pressure, 29.5);
    }
}

TEST(Barometer, ValuesAreValidOnlyWithSensorsAReadingAndACalibration) {
    struct tCase {
        const char* name;
        bool sensors;
        double pressure;
        double seaLevelHpa;
        bool pressureShown;
        bool altitudeValid;
    };
    const tCase cases[] = {
        {"no sensors", false, 30.0, 1013.25, false, false},
        {"no reading", true, 0.0, 1013.25, false, false},
        {"the no-reading mark", true, kNoPressureReading, 1013.25, false, false},
        {"an unreadable pressure", true, std::nan(""), 1013.25, false, false},
        {"not calibrated", true, 30.0, 0.0, true, false},
        {"calibrated", true, 30.0, 1013.25, true, true},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        ServerRegistry().Clear();
        tBarometerState barometer;
        RunInTask([&] {
            tRig rig;
            gWorld.hasSensors = c.sensors;
            tSensorCalibration sensors;
            sensors.presentPressure = c.pressure;
            sensors.seaLevelPressure = c.seaLevelHpa;
            sensors.seaLevelTemperature = 288.15;
            rig.generator->ApplySensorCalibration(sensors);
            barometer = rig.generator->Barometer();
        });
        EXPECT_EQ(barometer.pressure != kNoPressureReading, c.pressureShown);
        EXPECT_EQ(barometer.altitudeValid, c.altitudeValid);
    }
}

// The local clock the navigation monitor would give, in seconds since 1992.
class tClockHooks : public tEventGeneratorHooks {
public:
    bool LocalClock(int32_t* seconds) override {
        *seconds = now;
        return valid;
    }
    int32_t now = 1000000;
    bool valid = true;
};

TEST(Barometer, HourlySamplesFillBothHistoriesNewestFirst) {
    ServerRegistry().Clear();
    testsupport::tConnectedMemorySettings store;
    tClockHooks clock;
    ASSERT_TRUE(RegisterEventGeneratorHooks(&clock));
    std::vector<int32_t> counts;
    tBarometerState first, full, cleared;
    tSensorCalibration stored;
    RunInTask([&] {
        tRig rig;
        gWorld.hasSensors = true;
        tSensorCalibration sensors;
        sensors.presentPressure = 30.0;
        sensors.seaLevelPressure = 30.0 * 33.8638815789;
        sensors.seaLevelTemperature = 288.15;
        rig.generator->ApplySensorCalibration(sensors);
        const auto second = [&] {
            for (int i = 0; i < 10; ++i) rig.Tick();
        };
        second();  // the first second samples at once
        counts.push_back(rig.generator->Barometer().pressureCount);
        clock.now += 3599;  // not yet an hour
        second();
        counts.push_back(rig.generator->Barometer().pressureCount);
        clock.valid = false;  // no clock, no sample
        clock.now += 7200;
        second();
        counts.push_back(rig.generator->Barometer().pressureCount);
        clock.valid = true;
        sensors = rig.generator->SensorCalibration();
        sensors.presentPressure = 29.0;  // the weather changes
        rig.generator->ApplySensorCalibration(sensors);
        second();
        first = rig.generator->Barometer();
        for (int hour = 0; hour < 30; ++hour) {
            clock.now += 3600;
            second();
        }
        full = rig.generator->Barometer();
        rig.generator->ClearBarometerSamples();
        cleared = rig.generator->Barometer();
        tEventGeneratorClient().LoadSensorCalibration(&stored);
    });
    UnregisterEventGeneratorHooks(&clock);
    EXPECT_EQ(counts, (std::vector<int32_t>{1, 1, 1}));
    ASSERT_EQ(first.pressureCount, 2);
    ASSERT_EQ(first.altitudeCount, 2);
    EXPECT_NEAR(first.pressureSamples[0], 29.0 * 33.8638815789, 1e-9);
    EXPECT_NEAR(first.pressureSamples[1], 30.0 * 33.8638815789, 1e-9);
    EXPECT_EQ(first.altitudeSamples[1], 0);  // calibrated to sea level at 30 inHg
    EXPECT_EQ(first.altitudeSamples[0], first.altitude);
    EXPECT_GT(first.altitude, 900);  // a whole inch lower is about 930 ft up
    EXPECT_EQ(first.sampleTimes[0] - first.sampleTimes[1], 3599u + 7200u);
    // Statistics: pressure in inches Hg, altitude in feet.
    EXPECT_NEAR(first.statistics[0], 29.0, 1e-9);
    EXPECT_NEAR(first.statistics[1], 30.0, 1e-9);
    EXPECT_NEAR(first.statistics[2], 29.5, 1e-9);
    EXPECT_EQ(first.statistics[3], 0);
    EXPECT_EQ(first.statistics[4], first.altitude);
    EXPECT_NEAR(first.statistics[5], first.altitude / 2.0, 1e-9);
    // The histories keep their newest 22 pressures and 24 altitudes.
    EXPECT_EQ(full.pressureCount, kPressureSamples);
    EXPECT_EQ(full.altitudeCount, kAltitudeSamples);
    EXPECT_EQ(full.sampleTimes[0] - full.sampleTimes[23], 23u * 3600u);
    // "Save Calibration" empties them, and the record keeps that.
    EXPECT_EQ(cleared.pressureCount, 0);
    EXPECT_EQ(cleared.altitudeCount, 0);
    for (double value : cleared.statistics) EXPECT_EQ(value, 0);
    EXPECT_EQ(stored.sampleCount, 0);
    EXPECT_EQ(gWorld.commits.back(), kSensorCalibrationRecord);
}

TEST(Barometer, NoSamplesWithoutSensorsOrAReading) {
    for (const bool sensors : {false, true}) {
        ServerRegistry().Clear();
        testsupport::tConnectedMemorySettings store;
        tClockHooks clock;
        ASSERT_TRUE(RegisterEventGeneratorHooks(&clock));
        int32_t count = -1;
        RunInTask([&] {
            tRig rig;
            gWorld.hasSensors = sensors;
            tSensorCalibration record;
            record.presentPressure = sensors ? 0.0 : 30.0;  // with sensors: no reading
            rig.generator->ApplySensorCalibration(record);
            for (int i = 0; i < 10; ++i) rig.Tick();
            count = rig.generator->SensorCalibration().sampleCount;
        });
        UnregisterEventGeneratorHooks(&clock);
        EXPECT_EQ(count, 0) << sensors;
    }
}

TEST(OperatingTime, AnHourOfTicksIsThirtySixHundredSecondsOnTheStoredCount) {
    ServerRegistry().Clear();
    uint32_t seconds = 0;
    RunInTask([&] {
        tRig rig;
        rig.generator->ApplyOdometer({0.0, 7200});  // two hours from earlier runs
        for (int tick = 0; tick < 36000; ++tick) rig.Tick();
        seconds = rig.generator->OperatingSeconds();
    });
    EXPECT_EQ(seconds, 7200u + 3600u);
}

}  // namespace
