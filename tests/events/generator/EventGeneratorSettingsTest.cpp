/*
 * Checks how tEventGeneratorClient loads and saves settings records against an in-memory store
 * whose raw bytes the tests read, cut short or plant. A table of load and save functions takes its
 * records through one shared round trip, compared as serialised bytes, while records with rules of
 * their own get separate tests. The store is set up before RunInTask starts the client's work, and
 * the expectations follow once the task is over, on values copied into locals or left in the
 * store. The last test registers hooks to see which saves also take effect in the running
 * generator.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

#include "base/streams/ByteStream.h"
#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/generator/EventGeneratorHooks.h"
#include "support/KernelHarness.h"
#include "support/MemorySettings.h"

namespace {

using tBytes = std::vector<uint8_t>;

// Runs the writer on a fresh stream and copies out the part up to the write position. The copy is
// needed because the stream, and the buffer Data() points into, end with this call.
tBytes Bytes(const std::function<void(tStream&)>& write) {
    tByteStream stream;
    write(stream);
    return tBytes(stream.Data(), stream.Data() + stream.WritePosition());
}

// One record: its load, given back in stored form, and a save of values other than the
// defaults.
struct tRecordCase {
    int32_t id;
    // Called three times per row: on an empty store, after saveOther, and on a record cut short.
    // It must therefore start from a fresh local value on each call, or one result would leak into
    // the next.
    std::function<tBytes(tEventGeneratorClient&)> load;
    // The values must differ from the defaults in at least one stored byte, since the round trip
    // expects the loaded bytes not to equal the defaults.
    std::function<void(tEventGeneratorClient&)> saveOther;
};

// Pairs a client's load method with the matching stream writer. T is deduced from both arguments,
// so a row that mixes the record types of two settings does not compile.
template <class T>
std::function<tBytes(tEventGeneratorClient&)> Loader(void (tEventGeneratorClient::*load)(T*),
                                                     void (*write)(tStream&, const T&)) {
    // Captured by copy: load and write are parameters of Loader and are gone by the time the table
    // calls the lambda.
    return [=](tEventGeneratorClient& client) {
        T value;
        (client.*load)(&value);
        return Bytes([&](tStream& out) { write(out, value); });
    };
}

const std::vector<tRecordCase>& Cases() {
    static const std::vector<tRecordCase> cases = {
        {kGpsAlarmRecord,
         Loader(&tEventGeneratorClient::LoadGpsAlarmSettings, WriteGpsAlarmSettings),
         [](auto& c) {
             c.SaveGpsAlarmSettings({true, 1.5, false, 2.5, false, 3.5, false});
         }},
        {kLastPositionRecord, Loader(&tEventGeneratorClient::LoadLastPosition, WriteLastPosition),
         [](auto& c) {
             // The course has to be 0 here. A load reads the course as 0 whatever is stored, so
             // any other value would make the reloaded bytes differ from the saved ones.
             c.SaveLastPosition({{0.5, -1.25}, 1234.0, 0.0});
         }},
        {kActiveTrailRecord,
         [](auto& c) {
             // Starts at 0 because the default is -1; a load that left the variable alone would
             // not match the bytes written to the store.
             int16_t trail = 0;
             c.LoadActiveTrail(&trail);
             return Bytes([&](tStream& out) { out.WriteInt16(trail); });
         },
         [](auto& c) { c.SaveActiveTrail(7); }},
        {kUpTimerRecord, Loader(&tEventGeneratorClient::LoadUpTimer, WriteUpTimerSettings),
         [](auto& c) {
             c.SaveUpTimer({true, false, 900});
         }},
        {kDownTimerRecord, Loader(&tEventGeneratorClient::LoadDownTimer, WriteDownTimerSettings),
         [](auto& c) {
             c.SaveDownTimer({true, false, 30});
         }},
        {kAlarmClockRecord, Loader(&tEventGeneratorClient::LoadAlarmClock, WriteAlarmClockSettings),
         [](auto& c) {
             c.SaveAlarmClock({true, 5, 30, 7});
         }},
        {kTripCalculatorRecord,
         Loader(&tEventGeneratorClient::LoadTripCalculator, WriteTripCalculatorSettings),
         [](auto& c) {
             c.SaveTripCalculator({false, 2.0});
         }},
        {kTripDataRecord, Loader(&tEventGeneratorClient::LoadTripData, WriteTripData),
         [](auto& c) {
             c.SaveTripData({60, 10.5, 2.5, 30.0, 12, 8.25});
         }},
        {kTrailOptionsRecord, Loader(&tEventGeneratorClient::LoadTrailOptions, WriteTrailOptions),
         [](auto& c) {
             c.SaveTrailOptions({false, 2, 10, 0.5});
         }},
        {kRequireDgpsRecord,
         [](auto& c) {
             // Starts at true, the opposite of the default. If the first load did not assign it,
             // the defaults would equal the saved true and the round trip would fail.
             bool on = true;
             c.LoadRequireDgps(&on);
             return Bytes([&](tStream& out) { out.WriteBool(on); });
         },
         [](auto& c) { c.SaveRequireDgps(true); }},
        {kNavigationAlarmLatchRecord,
         Loader(&tEventGeneratorClient::LoadNavigationAlarmLatches, WriteNavigationAlarmLatches),
         [](auto& c) {
             c.SaveNavigationAlarmLatches({true, false, true, true});
         }},
        {kShowWaasAlarmRecord,
         [](auto& c) {
             bool on = true;
             c.LoadShowWaasAlarm(&on);
             return Bytes([&](tStream& out) { out.WriteBool(on); });
         },
         [](auto& c) { c.SaveShowWaasAlarm(true); }},
        {kOdometerRecord, Loader(&tEventGeneratorClient::LoadOdometer, WriteOdometer),
         [](auto& c) {
             c.SaveOdometer({1234.5, 9});
         }},
        {kDefaultSymbolRecord,
         [](auto& c) {
             int32_t symbol = 0;
             c.LoadDefaultSymbol(&symbol);
             return Bytes([&](tStream& out) { out.WriteInt32(symbol); });
         },
         [](auto& c) { c.SaveDefaultSymbol(10003); }},
        {kSensorCalibrationRecord,
         Loader(&tEventGeneratorClient::LoadSensorCalibration, WriteSensorCalibration),
         [](auto& c) {
             tSensorCalibration record;
             record.compassOn = 0;
             record.presentPressure = 29.92;
             record.seaLevelPressure = 1013.25;
             record.altitudeHistory[23] = -5;
             // The flag is stored as one extra byte behind the record, which is why the round trip
             // treats this row differently in two places.
             c.SaveSensorCalibration(record, true);
         }},
        {kMapPageOptionRecord,
         [](auto& c) {
             // Starts away from the default of 80, so the value written out below has to come from
             // the load.
             int32_t value = 0;
             c.LoadMapPageOption(&value);
             return Bytes([&](tStream& out) { out.WriteInt32(value); });
         },
         [](auto& c) { c.SaveMapPageOption(3); }},
    };
    return cases;
}

// Takes a row through four steps: load from an empty store, save other values, load them again,
// then load a record that is too short. Both the first and the last load must return the defaults
// and leave them in the store.
TEST(EventGeneratorSettings, EveryRecordRoundTripsAndAShortOneIsWrittenBackWithDefaults) {
    for (const tRecordCase& row : Cases()) {
        SCOPED_TRACE("record " + std::to_string(row.id));
        // A new store per row, so the first load finds no record and has to fall back to the
        // defaults.
        testsupport::tConnectedMemorySettings store;
        tBytes defaults, stored, loaded, shortLoad;
        bool writtenBack = false;
        RunInTask([&] {
            tEventGeneratorClient client;
            defaults = row.load(client);
            // The count comes first because Record() can also be used for a record that is not
            // stored yet; comparing bytes alone would not prove that the load created it.
            writtenBack = store.records.count({row.id, 0}) == 1 && store.Record(row.id) == defaults;
            row.saveOther(client);
            stored = store.Record(row.id);
            loaded = row.load(client);
            // Record 99's save appends a flag byte the load does not read: drop it with the
            // last byte of the record itself.
            const size_t cut = row.id == kSensorCalibrationRecord ? 2 : 1;
            // Leaves the record exactly one byte short. Record 99 is saved as 442 bytes plus the
            // flag, so 443 - 2 = 441; a single bool goes from 1 byte to 0, which makes an empty
            // record count as short too.
            store.Record(row.id).resize(stored.size() - cut);
            shortLoad = row.load(client);
        });
        EXPECT_TRUE(writtenBack);
        tBytes expected = stored;
        // Drops the flag byte, which the save wrote but the reloaded record does not contain.
        if (row.id == kSensorCalibrationRecord) expected.pop_back();
        EXPECT_EQ(loaded, expected);
        EXPECT_NE(loaded, defaults);
        EXPECT_EQ(shortLoad, defaults);
        // The short load must also have replaced the truncated bytes in the store, not just
        // returned defaults to the caller.
        EXPECT_EQ(store.Record(row.id), defaults);
    }
}

// The round trip compares defaults only with themselves, so a changed default would pass there.
// This test pins chosen values, and two record sizes, as literals.
TEST(EventGeneratorSettings, DefaultsAreTheOnesOfTheRecordTable) {
    testsupport::tConnectedMemorySettings store;
    tGpsAlarmSettings alarms;
    tTripCalculatorSettings trip;
    tTrailOptions trail;
    tSensorCalibration sensors;
    int16_t activeTrail = 0;
    int32_t symbol = 0, mapOption = 0;
    RunInTask([&] {
        tEventGeneratorClient client;
        client.LoadGpsAlarmSettings(&alarms);
        client.LoadTripCalculator(&trip);
        client.LoadTrailOptions(&trail);
        client.LoadSensorCalibration(&sensors);
        client.LoadActiveTrail(&activeTrail);
        client.LoadDefaultSymbol(&symbol);
        client.LoadMapPageOption(&mapOption);
    });
    EXPECT_FALSE(alarms.anchorOn);
    EXPECT_DOUBLE_EQ(alarms.anchorRadius, 0.1737952483806646);
    EXPECT_DOUBLE_EQ(alarms.arrivalDistance, 0.0868976241903323);
    EXPECT_TRUE(alarms.destinationPassedOn);
    EXPECT_DOUBLE_EQ(trip.speedThreshold, 4.344881209516615);
    EXPECT_EQ(trail.timeInterval, 3);
    EXPECT_EQ(sensors.compassOn, 1);
    EXPECT_DOUBLE_EQ(sensors.pressureRange, 3000.0);
    EXPECT_EQ(activeTrail, -1);
    EXPECT_EQ(symbol, 10000);
    EXPECT_EQ(mapOption, 80);
    // Stored sizes: record 24 is 4 bools and 3 doubles; record 99 is 442 bytes.
    EXPECT_EQ(store.Record(kGpsAlarmRecord).size(), 28u);
    // These bytes come from the load's own write-back, which adds no flag byte; a save through the
    // client would leave 443.
    EXPECT_EQ(store.Record(kSensorCalibrationRecord).size(), 442u);
}

TEST(EventGeneratorSettings, StoredDoubleWritesBackOnlyWhenAbsent) {
    testsupport::tConnectedMemorySettings store;
    // Both start at -1, so the 0.0 expected below shows that the load assigned them.
    double absent = -1, shortValue = -1;
    RunInTask([&] {
        tEventGeneratorClient client;
        client.LoadStoredDouble(&absent);
        // Three bytes are fewer than a double needs. Unlike the table's records, this one must
        // keep its short bytes after the load.
        store.Record(kStoredDoubleRecord) = {1, 2, 3};
        client.LoadStoredDouble(&shortValue);
    });
    EXPECT_EQ(absent, 0.0);
    EXPECT_EQ(shortValue, 0.0);
    EXPECT_EQ(store.Record(kStoredDoubleRecord), (tBytes{1, 2, 3}));  // short form kept
}

TEST(EventGeneratorSettings, EightBytesAreReadOnlyWhenPresentAndNeverWrittenBack) {
    testsupport::tConnectedMemorySettings store;
    // Filled with 9 to show that a load without a stored record leaves the caller's array as it
    // was, instead of clearing it.
    int8_t absent[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    int8_t present[8] = {};
    RunInTask([&] {
        tEventGeneratorClient client;
        client.LoadEightBytes(absent);
        // The signs alternate so that a value stored or read back without its sign would show up.
        const int8_t values[8] = {1, -2, 3, -4, 5, -6, 7, -8};
        client.SaveEightBytes(values);
        client.LoadEightBytes(present);
    });
    EXPECT_EQ(absent[0], 9);
    EXPECT_EQ(absent[7], 9);
    EXPECT_EQ(present[1], -2);
    EXPECT_EQ(present[7], -8);
}

TEST(EventGeneratorSettings, DemoModeDefaultsToTheCallersValue) {
    for (bool callers : {false, true}) {
        testsupport::tConnectedMemorySettings store;
        // Holds the wrong answer until the task body sets it, so the test fails if the body does
        // not run.
        bool loaded = !callers;
        RunInTask([&] {
            loaded = callers;
            tEventGeneratorClient().LoadDemoMode(&loaded);
        });
        EXPECT_EQ(loaded, callers);
        // The caller's own value is what gets stored as the default, as one byte: 0 for false, 1
        // for true.
        EXPECT_EQ(store.Record(kDemoModeRecord), (tBytes{static_cast<uint8_t>(callers)}));
    }
}

// A stored position is taken over or rejected as a whole: one bad field replaces both position and
// altitude with the defaults.
TEST(EventGeneratorSettings, AnUnusableLastPositionBecomesTheCommonDefault) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct tCase {
        tLastPosition stored;
        bool usable;
    };
    // Values are latitude and longitude in radians, altitude, then course. The limits themselves
    // are usable, as the second row shows with -pi/2 and pi, while 1.6 lies just past pi/2 (about
    // 1.571). A NaN course rejects the record even though the course is never handed on.
    const tCase cases[] = {
        {{{0.7, 2.0}, 300.0, 1.5}, true},
        {{{-std::numbers::pi / 2, std::numbers::pi}, 0.0, 0.0}, true},
        {{{4.0, 0.1}, 300.0, 0.0}, false},
        {{{1.6, 0.1}, 300.0, 0.0}, false},  // beyond the pole
        {{{0.1, -3.2}, 300.0, 0.0}, false},
        {{{nan, 0.1}, 300.0, 0.0}, false},
        {{{0.1, 0.1}, inf, 0.0}, false},
        {{{0.1, 0.1}, 300.0, nan}, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored.position.mLatitude) + " " +
                     std::to_string(c.stored.position.mLongitude));
        testsupport::tConnectedMemorySettings store;
        // Written straight into the store, so the values reach the load without passing through
        // the client's save.
        store.Record(kLastPositionRecord) =
            Bytes([&](tStream& out) { WriteLastPosition(out, c.stored); });
        tLastPosition loaded;
        RunInTask([&] { tEventGeneratorClient().LoadLastPosition(&loaded); });
        EXPECT_EQ(loaded.course, 0.0);  // the course always reads as 0
        if (c.usable) {
            EXPECT_EQ(loaded.position, c.stored.position);
            EXPECT_EQ(loaded.altitude, c.stored.altitude);
        } else {
            EXPECT_EQ(loaded.position, kCommonDefaultPosition);
            EXPECT_EQ(loaded.altitude, 700.0);
        }
    }
}

// Records the settings a save hands on.
class tApplyHooks : public tEventGeneratorHooks {
public:
    void ApplyActiveTrail(int16_t trail) override {
        applied.push_back("trail " + std::to_string(trail));
    }
    void ApplyRequireDgps(bool on) override { applied.push_back("dgps " + std::to_string(on)); }
    void ApplyBarometer(const tSensorCalibration& record, bool flag) override {
        applied.push_back("barometer " + std::to_string(record.knownAltitude) + " " +
                          std::to_string(flag));
    }
    // Kept in call order; the test compares the whole list, so an extra, missing or reordered call
    // fails it.
    std::vector<std::string> applied;
};

// Saves must reach the running generator as well as the store. Trail, DGPS and calibration saves
// arrive at the hooks; the default symbol adds no entry there and is read back from the generator,
// as is the calibration.
TEST(EventGeneratorSettings, SavesApplyAtOnce) {
    testsupport::tConnectedMemorySettings store;
    tApplyHooks hooks;
    ASSERT_TRUE(RegisterEventGeneratorHooks(&hooks));
    int32_t symbol = 0;
    int32_t knownAltitude = 0;
    RunInTask([&] {
        tEventGeneratorClient client;
        client.SaveActiveTrail(4);
        client.SaveRequireDgps(true);
        client.SaveDefaultSymbol(10019);
        tSensorCalibration record;
        record.knownAltitude = 250;
        client.SaveSensorCalibration(record, true);
        // Read into locals before the two Apply calls below overwrite the generator's values,
        // which would otherwise stay at 10019 and 250 after the test.
        symbol = EventGenerator().DefaultSymbol();
        knownAltitude = EventGenerator().SensorCalibration().knownAltitude;
        EventGenerator().ApplySensorCalibration(tSensorCalibration());
        EventGenerator().ApplyDefaultSymbol(kDefaultWaypointSymbol);
    });
    // Must happen before the test returns, because hooks is a local object and the registration
    // holds its address.
    UnregisterEventGeneratorHooks(&hooks);
    EXPECT_EQ(hooks.applied, (std::vector<std::string>{"trail 4", "dgps 1", "barometer 250 1"}));
    EXPECT_EQ(symbol, 10019);
    EXPECT_EQ(knownAltitude, 250);
}

}  // namespace
