/*
 * Checks how the settings layer loads and saves units, date and time formats and the daylight
 * saving rule, against an in-memory store in place of the unit's own. Each test puts a record in
 * the store or leaves it out, calls the load or save function, and compares both the values
 * returned and the record's bytes. The fixture connects the store and a product source before each
 * test and disconnects them afterwards. Missing unit and format records are filled from the
 * product's defaults and written back, while a missing time zone is only reported.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/settings/BaseSettings.h"
#include "kernel/servers/GpsServices.h"
#include "support/MemorySettings.h"

namespace {

// Outlives the single test, so a test that depends on product defaults sets it before it loads.
tSettingsProduct gProduct;
tSettingsProduct _Product() { return gProduct; }

class BaseSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        ConnectSettingsStore(&mSettings);
        SetSettingsProductSource(&_Product);
    }
    // The store is a member of the fixture and dies with it, so the settings layer must let go of
    // its address first.
    void TearDown() override {
        ConnectSettingsStore(nullptr);
        SetSettingsProductSource(nullptr);
    }
    // Looking up an absent record creates it empty, so a test that a record is missing has to
    // count the key instead.
    std::vector<uint8_t>& Record(int32_t id) { return mSettings.records[{id, 0}]; }

    testsupport::tMemorySettings mSettings;
};

}  // namespace

// Each unit is stored in two bytes, low byte first: the metric defaults 2, 2, 1, 1, 1, 1 become 2
// 0 2 0 1 0 1 0 1 0 1 0.
TEST_F(BaseSettingsTest, MissingUnitsTakeTheProductDefaultsAndAreWrittenBack) {
    struct {
        bool metric;
        std::vector<int32_t> units;
        std::vector<uint8_t> stored;
    } cases[] = {
        {false, {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {true, {2, 2, 1, 1, 1, 1}, {2, 0, 2, 0, 1, 0, 1, 0, 1, 0, 1, 0}},
    };
    for (auto& c : cases) {
        // The previous case's load wrote its defaults back; left in place, they would be read here
        // instead of this product's.
        mSettings.records.clear();
        gProduct = {c.metric, false};
        int32_t units[kUnitChoices] = {};
        LoadUnitsSettings(nullptr, units);
        EXPECT_EQ(std::vector<int32_t>(units, units + kUnitChoices), c.units);
        EXPECT_EQ(Record(kUnitsRecord), c.stored);
    }
}

// The four cases show that the two defaults are independent: the first flag alone picks the date
// format (1 when set), the second alone the time format (0 when set).
TEST_F(BaseSettingsTest, MissingFormatsOnAMetricKind4ProductAre24HourAndDayFirst) {
    struct {
        tSettingsProduct product;
        int32_t time, date;
    } cases[] = {
        {{true, true}, 0, 1}, {{false, false}, 1, 0}, {{true, false}, 1, 1}, {{false, true}, 0, 0}};
    for (auto& c : cases) {
        mSettings.records.clear();
        gProduct = c.product;
        // Starts at -1, which no case expects, so a field the load leaves untouched shows up.
        tDateTimeFormats formats{-1, -1};
        LoadDateTimeFormats(nullptr, &formats);
        EXPECT_EQ(formats.timeFormat, c.time);
        EXPECT_EQ(formats.dateFormat, c.date);
        EXPECT_EQ(Record(kDateTimeFormatsRecord),
                  (std::vector<uint8_t>{static_cast<uint8_t>(c.time), 0,
                                        static_cast<uint8_t>(c.date), 0}));
    }
}

TEST_F(BaseSettingsTest, SavedValuesReadBackAndShortRecordsAreCompleted) {
    gProduct = {false, false};
    // The -1 checks that a negative value keeps its sign through the two-byte form.
    const int32_t saved[kUnitChoices] = {1, 2, 3, 4, 5, -1};
    SaveUnitsSettings(nullptr, saved);
    int32_t units[kUnitChoices] = {};
    LoadUnitsSettings(nullptr, units);
    EXPECT_EQ(std::vector<int32_t>(units, units + kUnitChoices),
              std::vector<int32_t>(saved, saved + kUnitChoices));

    // Four bytes hold only the first two units. The other four come from the non-metric defaults
    // 0, 0, 0, 1, replacing what the previous load left in the array, and the record grows to 12
    // bytes.
    Record(kUnitsRecord) = {2, 0, 2, 0};  // an older, shorter record
    LoadUnitsSettings(nullptr, units);
    EXPECT_EQ(std::vector<int32_t>(units, units + kUnitChoices),
              (std::vector<int32_t>{2, 2, 0, 0, 0, 1}));
    EXPECT_EQ(Record(kUnitsRecord).size(), 12u);

    SaveDateTimeFormats(nullptr, {0, 2});
    tDateTimeFormats formats{};
    LoadDateTimeFormats(nullptr, &formats);
    EXPECT_EQ(formats.timeFormat, 0);
    EXPECT_EQ(formats.dateFormat, 2);
}

namespace {

class tCountingGps : public tGpsServices {
public:
    void ReloadTimeZone() override { ++reloads; }
    int reloads = 0;
};

}  // namespace

TEST_F(BaseSettingsTest, AMissingTimeZoneIsOffWithTheFirstPresetAndStaysMissing) {
    int32_t mode = 5;
    tDstRule rule{};
    EXPECT_FALSE(LoadTimeZone(nullptr, &mode, &rule));
    EXPECT_EQ(mode, kDaylightSavingOff);
    EXPECT_EQ(rule, kDstPresets[0].mRule);
    EXPECT_EQ(rule.mStart.mMonth, 4);  // the United States rule
    EXPECT_EQ(mSettings.records.count({kTimeZoneRecord, 0}), 0u);
}

TEST_F(BaseSettingsTest, SavingTheTimeZoneStoresItAndReloadsTheGpsClock) {
    tCountingGps gps;
    RegisterGpsServices(&gps);
    tTimeZoneSettings saved{kDaylightSavingCustom, kDstPresets[5].mRule};
    SaveTimeZone(nullptr, saved);
    // The registered object is a local of this test, so it is withdrawn before it goes out of
    // scope.
    RegisterGpsServices(nullptr);
    EXPECT_EQ(gps.reloads, 1);
    EXPECT_EQ(Record(kTimeZoneRecord).size(), 30u);
    int32_t mode = 0;
    tDstRule rule{};
    EXPECT_TRUE(LoadTimeZone(nullptr, &mode, &rule));
    EXPECT_EQ(mode, kDaylightSavingCustom);
    EXPECT_EQ(rule, kDstPresets[5].mRule);
}

TEST_F(BaseSettingsTest, AStoredRuleWithAMonthOutsideTheCalendarReadsAsTheFirstPreset) {
    for (int16_t month : {0, 13, -1}) {
        tDstRule bad = kDstPresets[5].mRule;
        // Only the end month is broken, yet the whole rule falls back, start included; the saved
        // mode is kept and the load still returns true.
        bad.mEnd.mMonth = month;
        SaveTimeZone(nullptr, {kDaylightSavingCustom, bad});
        int32_t mode = 0;
        tDstRule rule{};
        EXPECT_TRUE(LoadTimeZone(nullptr, &mode, &rule));
        EXPECT_EQ(mode, kDaylightSavingCustom);
        EXPECT_EQ(rule, kDstPresets[0].mRule) << month;
    }
}

TEST_F(BaseSettingsTest, AStoredRuleWithAnyFieldOutOfRangeReadsAsTheFirstPreset) {
    using tEdit = void (*)(tDstRule&);
    // INT32_MIN has zero in its low 16 bits, so a weekday cut to 16 bits before the range check
    // would pass as 0.
    const std::vector<std::pair<const char*, tEdit>> cases = {
        {"start occurrence -1", [](tDstRule& r) { r.mStart.mOccurrence = -1; }},
        {"end occurrence 7", [](tDstRule& r) { r.mEnd.mOccurrence = 7; }},
        {"start weekday -1", [](tDstRule& r) { r.mStart.mWeekday = -1; }},
        {"end weekday 7", [](tDstRule& r) { r.mEnd.mWeekday = 7; }},
        {"start weekday INT32_MIN", [](tDstRule& r) { r.mStart.mWeekday = INT32_MIN; }},
        {"end weekday INT32_MAX", [](tDstRule& r) { r.mEnd.mWeekday = INT32_MAX; }},
        {"start from-day 0", [](tDstRule& r) { r.mStart.mFromDay = 0; }},
        {"end from-day 32", [](tDstRule& r) { r.mEnd.mFromDay = 32; }},
        {"start from-day -32768", [](tDstRule& r) { r.mStart.mFromDay = -32768; }},
        {"start month 13", [](tDstRule& r) { r.mStart.mMonth = 13; }},
        {"hour -1", [](tDstRule& r) { r.mHour = -1; }},
        {"hour 24", [](tDstRule& r) { r.mHour = 24; }},
    };
    for (const auto& [name, edit] : cases) {
        // A fresh copy for each case leaves exactly one field out of range, so the fallback can be
        // due to that field alone.
        tDstRule bad = kDstPresets[5].mRule;
        edit(bad);
        SaveTimeZone(nullptr, {kDaylightSavingCustom, bad});
        int32_t mode = 0;
        tDstRule rule{};
        EXPECT_TRUE(LoadTimeZone(nullptr, &mode, &rule));
        EXPECT_EQ(rule, kDstPresets[0].mRule) << name;
    }
    // The edges of every range load as stored.
    const tDstRule edges{{6, 6, 31, 12}, {0, 0, 1, 1}, 23};
    // The start holds the upper limits 6, 6, 31 and 12, the end the lower limits 0, 0, 1 and 1,
    // and 23 is the last hour; a check that is one too strict would return the first preset.
    SaveTimeZone(nullptr, {kDaylightSavingCustom, edges});
    int32_t mode = 0;
    tDstRule rule{};
    EXPECT_TRUE(LoadTimeZone(nullptr, &mode, &rule));
    EXPECT_EQ(rule, edges);
}
