// The sun and moon calculations against PyEphem's times for a grid of places from 66 S to
// 70 N and dates from 2000 to 2060 (SunMoonReference.h, made by sunmoon_reference.py).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tides/sunmoon/HighLatitudeReference.h"
#include "tides/sunmoon/SunMoonAlgorithms.h"
#include "tides/sunmoon/SunMoonReference.h"

namespace {

namespace ref = sunmoon_reference;

// SunRiseSet takes latitude and longitude in degrees but MoonRiseSet takes radians, so only the
// moon calls multiply by this.
constexpr double kRadians = std::numbers::pi / 180.0;
// Moon times come back as angles with a full turn for 24 hours: pi becomes 12 h and pi / 2 becomes
// 6 h.
constexpr double kHoursPerRadian = 12.0 / std::numbers::pi;

// Labels a failure with place and date, since one test runs through the whole table.
std::string _Where(const ref::tRow& row) {
    return std::to_string(row.latitude) + " " + std::to_string(row.longitude) + " " +
           std::to_string(row.year) + "-" + std::to_string(row.month) + "-" +
           std::to_string(row.day);
}

}  // namespace

TEST(SunMoonAlgorithmsTest, SunriseAndSunsetAgreeWithEphem) {
    int32_t compared = 0, polar = 0;
    for (const ref::tRow& row : ref::kRows) {
        SCOPED_TRACE(_Where(row));
        if (row.sunKind == 3) continue;  // within a week of a polar change
        const tSunTimes times = SunRiseSet(row.year, row.month, row.day, row.latitude,
                                           row.longitude, kSunAltitude, true);
        // On polar days the flags alone are compared; the row's rise and set times are not used.
        if (row.sunKind == 1) {
            EXPECT_EQ(times.flags, kSunAlwaysUp);
            ++polar;
            continue;
        }
        if (row.sunKind == 2) {
            EXPECT_EQ(times.flags, kSunAlwaysDown);
            ++polar;
            continue;
        }
        ASSERT_EQ(times.flags, 0);
        // Two minutes up to 60 degrees of latitude and ten beyond, written in hours: 2 / 60 is
        // about 0.033. Nearer the poles the sun crosses the horizon at a flatter angle, so a small
        // error in altitude shifts the time more.
        const double tolerance = (std::fabs(row.latitude) <= 60.0 ? 2.0 : 10.0) / 60.0;
        EXPECT_NEAR(times.rise, row.sunRise, tolerance);
        EXPECT_NEAR(times.set, row.sunSet, tolerance);
        ++compared;
    }
    // The counts keep the test from passing on nothing if the table shrinks or more rows are
    // skipped.
    EXPECT_GT(compared, 900);
    EXPECT_GT(polar, 10);
}

TEST(SunMoonAlgorithmsTest, MoonriseMoonsetAndPhaseAgreeWithEphem) {
    int32_t times = 0, missing = 0, phases = 0;
    for (const ref::tRow& row : ref::kRows) {
        SCOPED_TRACE(_Where(row));
        const tMoonTimes moon = MoonRiseSet(row.zone * 3600, row.year, row.month, row.day,
                                            row.latitude * kRadians, row.longitude * kRadians);
        EXPECT_NEAR(moon.fraction, row.fraction, 0.03);
        // Close to a phase a small time error can change which quarter comes next, so such rows
        // check only the lit fraction here.
        if (!row.nearPhase) {
            // The remainder makes a next quarter of 4 compare equal to 0, both being new moon.
            EXPECT_EQ(moon.nextQuarter % 4, row.nextQuarter);
            // The moon waxes while first quarter (1) or full moon (2) lies ahead.
            const bool waxing = moon.nextQuarter == 1 || moon.nextQuarter == 2;
            EXPECT_EQ(waxing, row.waxing == 1);
            ++phases;
        }
        // Placed after the fraction and phase checks, which hold for every latitude; only the rise
        // and set times are limited to 60 degrees.
        if (std::fabs(row.latitude) > 60.0) continue;
        const struct {
            double value, expected;
            int32_t edge;
        } events[] = {{moon.rise, row.moonRise, row.moonRiseEdge},
                      {moon.set, row.moonSet, row.moonSetEdge}};
        for (const auto& event : events) {
            if (event.edge) continue;
            if (event.expected == ref::kNone) {
                // Exactly -1.0 means no such event on that day, so it is compared without a
                // tolerance.
                EXPECT_EQ(event.value, -1.0);
                ++missing;
            } else {
                // Must come before the conversion, which would turn the -1.0 marker into a
                // plausible number of about -3.8 hours.
                ASSERT_NE(event.value, -1.0);
                EXPECT_NEAR(event.value * kHoursPerRadian, event.expected, 10.0 / 60.0);
                ++times;
            }
        }
    }
    EXPECT_GT(times, 900);
    EXPECT_GE(missing, 1);
    EXPECT_GT(phases, 700);
}

// At Tromso and Reykjavik over 150 days (HighLatitudeReference.h, made by
// high_latitude_reference.py): every rise and set that ephem finds on a day is found, and none
// on a day without one, but for the few too close to call (grazing, or at the day's ends).
TEST(SunMoonAlgorithmsTest, HighLatitudeRisesAndSetsAgreeWithEphem) {
    namespace high = high_latitude_reference;
    // Found and absent events are counted separately for moon and sun, so that each of the four
    // outcomes is shown to occur.
    int32_t moonTimes = 0, moonNone = 0, sunTimes = 0, sunNone = 0;
    for (const high::tRow& row : high::kRows) {
        SCOPED_TRACE(std::to_string(row.latitude) + " " + std::to_string(row.year) + "-" +
                     std::to_string(row.month) + "-" + std::to_string(row.day));
        const tMoonTimes moon = MoonRiseSet(row.zone * 3600, row.year, row.month, row.day,
                                            row.latitude * kRadians, row.longitude * kRadians);
        const tSunTimes sun = SunRiseSet(row.year, row.month, row.day, row.latitude, row.longitude,
                                         kSunAltitude, true);
        // Brings the four events into one form for a single loop, with pointers to the counters
        // each one adds to. Whether an event was found is read differently: the moon marks absence
        // with -1.0, the sun with a flag, because a sun time may itself be negative.
        const struct {
            const char* what;
            bool found;
            double hours;
            double expected;
            int32_t close;
            int32_t* times;
            int32_t* none;
        } events[] = {
            {"moonrise", moon.rise != -1.0, moon.rise * kHoursPerRadian, row.moonRise,
             row.moonRiseClose, &moonTimes, &moonNone},
            {"moonset", moon.set != -1.0, moon.set * kHoursPerRadian, row.moonSet, row.moonSetClose,
             &moonTimes, &moonNone},
            {"sunrise", !(sun.flags & kSunNoRise), sun.rise, row.sunRise, row.sunRiseClose,
             &sunTimes, &sunNone},
            {"sunset", !(sun.flags & kSunNoSet), sun.set, row.sunSet, row.sunSetClose, &sunTimes,
             &sunNone},
        };
        for (const auto& event : events) {
            SCOPED_TRACE(event.what);
            if (event.close) continue;
            // Here the absence of an event is a result too: a time given for a day without one
            // fails, and its hours are printed.
            if (event.expected == high::kNone) {
                EXPECT_FALSE(event.found) << event.hours;
                ++*event.none;
            } else {
                ASSERT_TRUE(event.found) << event.expected;
                EXPECT_NEAR(event.hours, event.expected, 10.0 / 60.0);
                ++*event.times;
            }
        }
    }
    EXPECT_GT(moonTimes, 330);
    EXPECT_GT(moonNone, 5);
    EXPECT_GT(sunTimes, 450);
    EXPECT_GT(sunNone, 20);
}

// Tromso's first day of the midnight sun in 2024: the sun rose just after midnight UTC and
// does not set again; the day before it still sets, late in the evening.
TEST(SunMoonAlgorithmsTest, TheFirstDayOfMidnightSunHasNoSunset) {
    const tSunTimes first = SunRiseSet(2024, 5, 17, 69.6492, 18.9553, kSunAltitude, true);
    EXPECT_EQ(first.flags, kSunNoSet);
    // Hours count from 0h UTC of the date and can be negative: -0.86 is about 23:08 UTC on the
    // 16th, which at 19 degrees east is about 0:24 in mean solar time.
    EXPECT_NEAR(first.rise, -0.86, 10.0 / 60.0);
    const tSunTimes before = SunRiseSet(2024, 5, 16, 69.6492, 18.9553, kSunAltitude, true);
    EXPECT_EQ(before.flags, 0);
    // 22.20 is 22:12 UTC, so the sun is down for just under an hour before the rise checked above.
    EXPECT_NEAR(before.set, 22.20, 10.0 / 60.0);
    // One day later neither event is left, and the flag changes from no set to always up.
    EXPECT_EQ(SunRiseSet(2024, 5, 18, 69.6492, 18.9553, kSunAltitude, true).flags, kSunAlwaysUp);
}

// The same place gives opposite flags at the two solstices, which catches a wrong sign in the
// sun's declination or in the latitude.
TEST(SunMoonAlgorithmsTest, PolarSummerAndWinterAtSeventyNorth) {
    EXPECT_EQ(SunRiseSet(2024, 6, 21, 70.0, 20.0, kSunAltitude, true).flags, kSunAlwaysUp);
    EXPECT_EQ(SunRiseSet(2024, 12, 21, 70.0, 20.0, kSunAltitude, true).flags, kSunAlwaysDown);
}

TEST(SunMoonAlgorithmsTest, ASunsetAfterMidnightUtcIsStillGiven) {
    // West of Greenwich in summer the sun sets after 24 h UTC of the date.
    const tSunTimes times = SunRiseSet(2024, 6, 21, 60.0, -150.0, kSunAltitude, true);
    EXPECT_EQ(times.flags, 0);
    // At 150 degrees west mean solar time is ten hours behind UTC, so an evening sunset falls on
    // the next UTC date. The time runs on past 24 and is not wrapped back, so the caller can still
    // tell the day.
    EXPECT_GT(times.set, 24.0);
    EXPECT_LT(times.set, 48.0);
}

TEST(SunMoonAlgorithmsTest, TheMoonsZoneUsesWholeHoursOfTheOffset) {
    const double latitude = 28.6 * kRadians, longitude = 77.2 * kRadians;
    // 19800 s is 5 h 30 min and 18000 s is 5 h. Equal results show that the half hour is dropped,
    // not rounded up to 6 h.
    const tMoonTimes half = MoonRiseSet(19800, 2024, 3, 10, latitude, longitude);
    const tMoonTimes whole = MoonRiseSet(18000, 2024, 3, 10, latitude, longitude);
    EXPECT_EQ(half.rise, whole.rise);
    EXPECT_EQ(half.set, whole.set);
    EXPECT_EQ(half.nextQuarter, whole.nextQuarter);
}

// The arguments are month, day, year, and the result counts from Julian day 2447689: 1 January
// 2000 gives 3855.5. The half is there because Julian days begin at noon and these dates at
// midnight.
TEST(SunMoonAlgorithmsTest, JulianDayNumberOfKnownDates) {
    EXPECT_DOUBLE_EQ(JulianDayNumber(1, 1, 2000) + 2447689.0, 2451544.5);
    EXPECT_DOUBLE_EQ(JulianDayNumber(3, 1, 2024) + 2447689.0, 2460370.5);
    EXPECT_DOUBLE_EQ(JulianDayNumber(12, 31, 2060) + 2447689.0, 2473824.5);
}

// The hours count from 0h UTC of the date, so the 12 in its hour field must not affect the result.
// Seconds are rounded to the nearest minute, with 30 going up: 6:30:29 gives 6:30 and 6:30:30
// gives 6:31.
TEST(SunMoonAlgorithmsTest, HoursBecomeLocalDatesRoundedToTheMinute) {
    tDateTime date;
    date.mYear = 2024;
    date.mMonth = 3;
    date.mDay = 10;
    date.mHour = 12;
    const struct {
        double hours;
        int32_t offset;
        int16_t day, hour, minute;
    } cases[] = {
        {6.0 + 30.0 / 60.0 + 29.0 / 3600.0, 0, 10, 6, 30},
        {6.0 + 30.0 / 60.0 + 30.0 / 3600.0, 0, 10, 6, 31},
        {1.0, 19800, 10, 6, 30},      // +5 h 30 min: the whole offset
        {23.5, 3600, 11, 0, 30},      // into the next local day
        {-2.0, 0, 9, 22, 0},          // before 0h UTC of the date
        {30.25, -36000, 10, 20, 15},  // a UTC set of the next day, west of Greenwich
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hours);
        // Adding the offset can leave the date on either side: 30.25 h less 10 h is 20.25 h, 20:15
        // on the same day, while -2 h is 22:00 on the day before.
        const tDateTime local = HoursToLocalDate(date, c.hours, c.offset);
        EXPECT_EQ(local.mDay, c.day);
        EXPECT_EQ(local.mHour, c.hour);
        EXPECT_EQ(local.mMinute, c.minute);
        EXPECT_EQ(local.mSecond, 0);
    }
}
