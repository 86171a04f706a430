/*
 * Checks how data fields turn navigation and sensor values into a value, a unit and a label, when
 * a field is available, and that the catalog rows are consistent. The fake source registers itself
 * when constructed, and the tests write the values they need into its public members. For the
 * display cases a row's state function fills the fake, Format builds an item and calls the
 * catalog's formatter, and the item's texts are compared as plain text, where '*' is the degree
 * sign. The other tests cover raw values, out-of-range unit choices, availability rules and the
 * catalog itself.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "FakeDataFieldSource.h"
#include "plotter/fields/DataFieldCatalog.h"
#include "plotter/fields/DataFieldFormatters.h"
#include "plotter/fields/DataFieldItem.h"
#include "support/MemorySettings.h"

namespace {

// These double as indices into the distance unit choice: Format stores them unchanged in
// units[kUnitDistance].
constexpr int32_t kStatute = 0, kNautical = 1, kMetric = 2;

// States of the fake navigation monitor the cases start from.
void _Fix(tFakeDataFieldSource& s) {
    // blinkPhase 0 is the phase in which speed, track and altitude go empty without a fix, so a
    // number shown after _Fix does not depend on the blink.
    s.nav.values.mValid = 1;
    s.nav.values.mThreeD = 1;
    s.nav.blinkPhase = 0;
}
// Builds on _Fix because a fix alone is not enough: the "not navigating" rows use _Fix by itself
// and expect dashes.
void _Navigating(tFakeDataFieldSource& s) {
    _Fix(s);
    s.nav.values.mNavigating = 1;
}
// nm is in nautical miles whatever unit is shown: 0.05 gives 304 ft or 0.06 mi, and 150 gives 278
// km.
void _Distance(tFakeDataFieldSource& s, double nm) {
    _Navigating(s);
    s.nav.values.mDistance = nm;
}

// One display case: the field, the layout, the unit system and the variant to format with, then
// the exact texts expected. An empty string means the text must be empty, not that it goes
// unchecked.
struct tCase {
    const char* name;
    int32_t id;
    int32_t layout;
    int32_t system;
    int32_t variant;
    // A plain function pointer, so the lambdas in the table must not capture anything. It runs on
    // freshly reset values and needs to set only what differs from the defaults.
    void (*state)(tFakeDataFieldSource&);
    const char* value;
    const char* unit;
    const char* label;
};

const tCase kCases[] = {
    {"short distance on the page", 2003, kLayoutPage, kStatute, 0,
     [](tFakeDataFieldSource& s) { _Distance(s, 0.05); }, "304", "ft", ""},
    {"short distance in a box", 2003, kLayoutBox, kStatute, 0,
     [](tFakeDataFieldSource& s) { _Distance(s, 0.05); }, "304 ft", "ft", ""},
    {"short distance in variant 2", 2003, kLayoutPage, kStatute, 2,
     [](tFakeDataFieldSource& s) { _Distance(s, 0.05); }, "0.06", "mi", ""},
    {"half a mile in a box has no unit", 2003, kLayoutBox, kStatute, 0,
     [](tFakeDataFieldSource& s) { _Distance(s, 0.5); }, "0.58", "", ""},
    {"150 nm metric", 2003, kLayoutPage, kMetric, 0,
     [](tFakeDataFieldSource& s) { _Distance(s, 150); }, "278", "km", ""},
    {"not navigating", 2003, kLayoutPage, kNautical, 0, _Fix, "---", "nm", ""},
    {"no fix, blink off: speed empty", 2005, kLayoutPage, kNautical, 0,
     [](tFakeDataFieldSource& s) {
         // Without a fix, phase 0 leaves the value empty although mSpeed holds 12.5. The "blink
         // on" row leaves blinkPhase at its default and expects the last speed, so it depends on
         // that default being the other phase.
         s.nav.blinkPhase = 0;
         s.nav.values.mSpeed = 12.5;
     },
     "", "kn", ""},
    {"no fix, blink on: last speed", 2005, kLayoutPage, kNautical, 0,
     [](tFakeDataFieldSource& s) { s.nav.values.mSpeed = 12.5; }, "12.5", "kn", ""},
    {"no fix, blink off: track empty", 2000, kLayoutPage, kNautical, 0,
     [](tFakeDataFieldSource& s) {
         // The same pair for the track: the unit "true" stays while the value vanishes. Courses
         // are in radians, so the pi / 2 of the next row reads as 90 degrees.
         s.nav.blinkPhase = 0;
         s.nav.values.mCourse = 1.0;
     },
     "", "true", ""},
    {"no fix, blink on: last track", 2000, kLayoutPage, kNautical, 0,
     [](tFakeDataFieldSource& s) { s.nav.values.mCourse = std::numbers::pi / 2; }, "90*", "true",
     ""},
    {"no fix, blink off: altitude empty", 2006, kLayoutPage, kStatute, 0,
     [](tFakeDataFieldSource& s) {
         s.nav.blinkPhase = 0;
         s.nav.values.mAltitude = 700;
     },
     "", "ft", ""},
    {"no fix, blink on: last altitude", 2006, kLayoutPage, kStatute, 0,
     [](tFakeDataFieldSource& s) { s.nav.values.mAltitude = 700; }, "700", "ft", ""},
    {"travel time of 100 hours", 2008, kLayoutPage, kStatute, 0,
     [](tFakeDataFieldSource& s) {
         // 360000 s is exactly 100 hours, the first value that no longer fits, and it shows as
         // 99:99. The next row's 12307 s still prints in full as 3:25:07.
         _Navigating(s);
         s.nav.legTimeToGo = 360000;
     },
     "99:99", "", ""},
    {"travel time below 100 hours", 2008, kLayoutPage, kStatute, 0,
     [](tFakeDataFieldSource& s) {
         _Navigating(s);
         s.nav.legTimeToGo = 3 * 3600 + 25 * 60 + 7;
     },
     "3:25:07", "", ""},
    {"arrival a day away", 2009, kLayoutPage, kStatute, 0,
     [](tFakeDataFieldSource& s) {
         _Navigating(s);
         // The time is made valid so that the dashes can come only from the leg time: 86400 s is a
         // full 24 hours, too far off for a bare clock time.
         s.nav.timeValid = 1;
         s.nav.legTimeToGo = 86400;
     },
     "--:--", "", ""},
    {"arrival not navigating", 2009, kLayoutPage, kStatute, 0, _Fix, "--:--", "", ""},
    {"destination ahead", 2020, kLayoutPage, kStatute, 0,
     [](tFakeDataFieldSource& s) {
         _Navigating(s);
         s.nav.targetName = tString("HOME");
         // The sign of mAlongTrack picks the label: 0.3 is still ahead and gives "Going To", while
         // -0.01 is already past and gives "Going From". The name stays the same in both.
         s.nav.values.mAlongTrack = 0.3;
     },
     "HOME", "", "Going To"},
    {"destination passed", 2020, kLayoutPage, kStatute, 0,
     [](tFakeDataFieldSource& s) {
         _Navigating(s);
         s.nav.targetName = tString("HOME");
         s.nav.values.mAlongTrack = -0.01;
     },
     "HOME", "", "Going From"},
    {"pressure without a reading", 2030, kLayoutPage, kStatute, 0,
     [](tFakeDataFieldSource& s) { s.sensors.pressure = 3000.0; }, "---", "\"Hg", ""},
    {"pressure in millibars keeps one decimal", 2030, kLayoutPage, kMetric, 0,
     [](tFakeDataFieldSource& s) { s.sensors.pressure = 1013.2 / 33.8638815789; }, "1013.2", "mb",
     ""},
    {"position error beyond 9999", 2019, kLayoutPage, kStatute, 0,
     [](tFakeDataFieldSource& s) {
         // The fix is set so that the dashes come from the size of the error: 12000 exceeds 9999.
         // An error of 0 also counts as unknown, as the next row shows.
         _Fix(s);
         s.nav.values.mPositionError = 12000;
     },
     "---", "ft", ""},
    {"position error of 0", 2019, kLayoutPage, kStatute, 0,
     [](tFakeDataFieldSource& s) { _Fix(s); }, "---", "ft", ""},
    {"position error of 16 ft", 2019, kLayoutPage, kStatute, 0,
     [](tFakeDataFieldSource& s) {
         _Fix(s);
         s.nav.values.mPositionError = 16;
     },
     "16.0", "ft", ""},
    {"course with the anchor alarm", 2002, kLayoutPage, kStatute, 0,
     [](tFakeDataFieldSource& s) {
         // Navigation is on, so the anchor alarm alone causes the dashes. The degree sign still
         // follows them, unlike in the off-course and CDI rows below.
         _Navigating(s);
         s.nav.anchorAlarm = 1;
     },
     "---*", "true", ""},
    {"off course with the anchor alarm", 2017, kLayoutPage, kStatute, 0,
     [](tFakeDataFieldSource& s) {
         _Navigating(s);
         s.nav.anchorAlarm = 1;
     },
     "---", "mi", ""},
    {"CDI with the anchor alarm", 2018, kLayoutPage, kStatute, 0,
     [](tFakeDataFieldSource& s) {
         _Navigating(s);
         s.nav.anchorAlarm = 1;
     },
     "---", "mi", ""},
    {"course while navigating", 2002, kLayoutPage, kStatute, 2,
     [](tFakeDataFieldSource& s) {
         _Navigating(s);
         // North is written as 360 rather than 0 in variant 2.
         s.nav.values.mDesiredTrack = 0.0;
     },
     "360*", "true", ""},
    {"trip time beyond 100 hours", 2022, kLayoutPage, kStatute, 0,
     [](tFakeDataFieldSource& s) {
         // The trip timer needs its own valid flag and no fix. 400000 s is about 111 hours, so it
         // hits the same 99:99 limit as the travel time.
         s.nav.tripValid = 1;
         s.nav.tripSeconds = 400000;
     },
     "99:99", "", ""},
    {"voltage", 2035, kLayoutPage, kStatute, 0,
     [](tFakeDataFieldSource& s) { s.sensors.battery = 315; }, "3.2", "V", "Volts"},
    {"steer arrow not navigating", 2021, kLayoutPage, kNautical, 0, _Fix, "---", "nm", ""},
    {"steer arrow close by", 2021, kLayoutPage, kStatute, 0,
     [](tFakeDataFieldSource& s) { _Distance(s, 0.05); }, "304", "ft", "Going To:"},
};

// Gives each test its own fake source and connected settings, so values set by one test cannot
// reach the next.
class DataFieldFormatters : public ::testing::Test {
protected:
    // Builds an item by hand and runs the catalog's formatter on it. Altitude and pressure have
    // just a metric and a non-metric choice here, so nautical shares feet and inches of mercury
    // with statute.
    tDataFieldItem Format(int32_t id, int32_t layout, int32_t system, int32_t variant) {
        tDataFieldItem item;
        PrepareDataFieldItem(&item, kNoMailbox, 0, tDrawingContext());
        item.units[kUnitDistance] = system;
        item.units[kUnitAltitude] = system == kMetric ? 1 : 0;
        item.units[kUnitPressure] = system == kMetric ? 1 : 0;
        item.units[kUnitHeading] = 0;
        item.modes.variant = variant;
        // The variant goes to the item and also to the source, which reports it through
        // InterfaceVariant, so both places agree.
        mSource.variant = variant;
        const tDataFieldDef& def = DataFieldDef(id);
        // Width class and decimals are taken from the catalog row before the call, so the
        // formatter finds them in the item.
        item.widthClass = def.widthClass;
        item.decimals = def.decimals;
        def.formatter(&item, &layout);
        return item;
    }

    // Declared before mSource, so the settings are connected before the source registers and
    // outlive its unregistering.
    testsupport::tConnectedMemorySettings mSettings;
    tFakeDataFieldSource mSource;
};

}  // namespace

TEST_F(DataFieldFormatters, ValuesUnitsAndLabelsByState) {
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Both structures are replaced for each row, since the state functions set only a few
        // members and would otherwise inherit values from the row before.
        mSource.nav = tDataFieldNavigation();
        mSource.sensors = tDataFieldSensors();
        c.state(mSource);
        const tDataFieldItem item = Format(c.id, c.layout, c.system, c.variant);
        EXPECT_EQ(PlainText(item.value), c.value);
        EXPECT_EQ(PlainText(item.unit), c.unit);
        EXPECT_EQ(PlainText(item.label), c.label);
    }
}

TEST_F(DataFieldFormatters, RawValuesSaturateAtTheInt16Range) {
    mSource.nav.tripValid = 1;
    mSource.nav.tripDistance = 1.0e7;
    mSource.nav.odometer = -1.0e9;
    EXPECT_EQ(Format(2023, kLayoutPage, kNautical, 0).rawValue, INT16_MAX);
    EXPECT_EQ(Format(2024, kLayoutPage, kNautical, 0).rawValue, INT16_MIN);
    mSource.nav.maximumSpeed = 123.9;
    EXPECT_EQ(Format(2028, kLayoutPage, kNautical, 0).rawValue, 123);
    // The largest unsigned count would be -1 if read as signed, so the expected INT16_MAX also
    // guards the signedness.
    mSource.nav.operatingSeconds = 0xFFFFFFFFu;
    EXPECT_EQ(Format(2025, kLayoutPage, kNautical, 0).rawValue, INT16_MAX);
}

// Covers choices above the table (7 and 99) and below it (-3); a check of the upper bound alone
// would miss the negative one. One item serves all three calls, so each formatter must replace the
// unit left by the previous one.
TEST_F(DataFieldFormatters, UnitChoiceOutsideItsTableCountsAsTheFirst) {
    _Distance(mSource, 150);
    tDataFieldItem item;
    PrepareDataFieldItem(&item, kNoMailbox, 0, tDrawingContext());
    item.units[kUnitDistance] = 7;
    item.units[kUnitAltitude] = -3;
    item.units[kUnitPressure] = 99;
    // Set by hand because this test bypasses Format, which would have copied it from the catalog.
    item.widthClass = 5;
    const int32_t layout = kLayoutPage;
    FormatDataFieldDistance(&item, &layout, 150);
    EXPECT_EQ(PlainText(item.unit), "mi");
    mSource.sensors.pressure = 30.0;
    FormatDataFieldById(2030, &item, &layout);
    EXPECT_EQ(PlainText(item.unit), "\"Hg");
    FormatDataFieldById(2006, &item, &layout);
    EXPECT_EQ(PlainText(item.unit), "ft");
}

// The error is given in feet and only choice 2 converts it, 16 ft to 4.8768 m. The unknown choice
// 9 falls back to feet.
TEST_F(DataFieldFormatters, EstimatedPositionErrorByUnit) {
    EXPECT_NEAR(EstimatedPositionErrorOf(16, 0), 16.0, 1e-9);
    EXPECT_NEAR(EstimatedPositionErrorOf(16, 1), 16.0, 1e-9);
    EXPECT_NEAR(EstimatedPositionErrorOf(16, 2), 16 * 0.3048, 1e-6);
    EXPECT_NEAR(EstimatedPositionErrorOf(16, 9), 16.0, 1e-9);
}

TEST(DataFieldAvailable, RulesByFieldPageAndPlace) {
    tFakeDataFieldSource source;
    // One availability question with its answer. pageKind, place and dateKnown are passed as
    // arguments, while sensors, voltage and variant reach the function through the registered
    // source.
    struct tRule {
        int32_t id, pageKind, place;
        uint8_t dateKnown;
        bool sensors, voltage;
        int32_t variant;
        bool expected;
    };
    // Rows for one id are meant to differ in what decides the answer. Field 2034, for example,
    // needs both sensors and place 3, and 2016 at place 0 needs a known date. The ids 1999 and
    // 2036 lie outside the catalog and still expect true, so a true answer does not prove that an
    // id is valid.
    const tRule rules[] = {
        {2000, 0, 3, 0, false, false, 0, true},  {2009, 4, 1, 0, false, false, 0, true},
        {2010, 0, 0, 1, true, true, 0, false},   {2013, 0, 0, 1, true, true, 0, false},
        {2032, 0, 3, 1, true, true, 0, false},   {2033, 0, 3, 1, true, true, 0, false},
        {2016, 0, 1, 0, false, false, 0, true},  {2016, 0, 0, 0, false, false, 0, false},
        {2016, 0, 0, 1, false, false, 0, true},  {2018, 0, 1, 0, false, false, 0, false},
        {2018, 0, 2, 0, false, false, 0, true},  {2021, 2, 0, 0, false, false, 0, false},
        {2021, 4, 0, 0, false, false, 0, false}, {2021, 5, 0, 0, false, false, 0, false},
        {2021, 0, 0, 0, false, false, 0, true},  {2026, 4, 0, 0, false, false, 2, false},
        {2026, 4, 0, 0, false, false, 1, true},  {2026, 0, 3, 0, false, false, 0, false},
        {2026, 4, 3, 0, false, false, 0, false}, {2026, 0, 1, 0, false, false, 2, true},
        {2029, 0, 0, 0, false, false, 0, false}, {2030, 0, 0, 0, true, false, 0, true},
        {2031, 0, 0, 0, true, false, 0, true},   {2034, 0, 3, 0, true, false, 0, true},
        {2034, 0, 3, 0, false, false, 0, false}, {2034, 0, 2, 0, true, false, 0, false},
        {2035, 0, 0, 0, false, true, 0, true},   {2035, 0, 0, 0, true, false, 0, false},
        {1999, 0, 0, 0, false, false, 0, true},  {2036, 0, 0, 0, false, false, 0, true},
        {2025, 0, 3, 0, false, false, 0, true},
    };
    for (const tRule& r : rules) {
        // Several rows share an id, so a failure message narrows the search to the id, not to a
        // single row.
        SCOPED_TRACE(r.id);
        source.sensorFlag = r.sensors;
        source.voltageFlag = r.voltage;
        source.variant = r.variant;
        EXPECT_EQ(DataFieldAvailable(r.id, r.pageKind, 0, 0, 0, r.place, r.dateKnown), r.expected);
    }
}

TEST(DataFieldCatalog, RowsAreInIdOrderWithTheirGroups) {
    // DataFieldDef must return the row whose own id matches, so a row inserted in the wrong place
    // shows up here.
    for (int32_t id = kFirstDataField; id <= kLastDataField; ++id) {
        const tDataFieldDef& def = DataFieldDef(id);
        EXPECT_EQ(def.id, id);
        EXPECT_GE(def.group, 0);
        EXPECT_LT(def.group, kDataFieldGroupCount);
        // Format calls this pointer without checking it.
        EXPECT_NE(def.formatter, nullptr);
    }
    EXPECT_STREQ(DataFieldDef(2026).abbreviation[2], "Position");
    EXPECT_STREQ(DataFieldGroupRow(5).name[0], "Miscellaneous Data");
    // The ids just below the first field and just above the last one pin both ends of the range.
    EXPECT_FALSE(IsDataFieldId(1999));
    EXPECT_FALSE(IsDataFieldId(2036));
}
