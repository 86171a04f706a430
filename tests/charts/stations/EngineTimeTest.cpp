/*
 * Checks the conversions between calendar dates, packed day-month-year and hour-minute-second
 * numbers, and seconds since 1970. The C library's timegm serves as the independent measure for
 * whole dates, and the rest is held to fixed values. Most cases sit at the limits: leap days, the
 * change of century, the sign of a time and the end of the 32-bit range, where a status is
 * expected and not a wrapped number.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "charts/stations/EngineTime.h"

namespace {

TEST(EngineTime, MakeTimeMatchesTheCalendar) {
    struct tCase {
        // Months count from 0 and days from 1, so {2000, 1, 29} is 29 February 2000.
        int32_t year, month, day, hour, minute, second;
    } cases[] = {{1970, 0, 1, 0, 0, 0},      {2000, 1, 29, 12, 0, 1}, {2024, 11, 31, 23, 59, 59},
                 {1999, 11, 31, 23, 59, 59}, {2038, 0, 19, 3, 14, 7}, {2100, 1, 28, 0, 0, 0}};
    for (const tCase& c : cases) {
        tEngineDate date{c.year - 1900, c.month, c.day, c.hour, c.minute, c.second};
        int32_t seconds = 0;
        std::tm tm{};
        tm.tm_year = c.year - 1900, tm.tm_mon = c.month, tm.tm_mday = c.day;
        tm.tm_hour = c.hour, tm.tm_min = c.minute, tm.tm_sec = c.second;
        const int64_t expected = timegm(&tm);
        // 2100 does not fit in 32 bits. The refusal is the whole check, as there are no seconds to
        // convert back.
        if (expected > INT32_MAX) {
            EXPECT_EQ(EngMakeTime(date, &seconds), kEngineTimeDiffers) << c.year;
            continue;
        }
        ASSERT_EQ(EngMakeTime(date, &seconds), kEngineTimeOk) << c.year;
        EXPECT_EQ(seconds, expected);
        tEngineDate back;
        EngSecondsToDate(seconds, &back);
        EXPECT_EQ(back.mYear, date.mYear);
        EXPECT_EQ(back.mDay, date.mDay);
        EXPECT_EQ(back.mSecond, date.mSecond);
    }
    int32_t seconds = 0;
    EXPECT_EQ(EngMakeTime({69, 11, 31, 0, 0, 0}, &seconds), kEngineTimeNegative);
    // 29 February 2001 does not exist.
    EXPECT_EQ(EngMakeTime({101, 1, 29, 0, 0, 0}, &seconds), kEngineTimeUnreachable);
}

TEST(EngineTime, HhmmssConversions) {
    EXPECT_EQ(HhmmssToSeconds(242400), 24 * 3600 + 24 * 60);
    EXPECT_EQ(HhmmssToSeconds(-13000), -(3600 + 1800));
    EXPECT_EQ(HhmmssToSeconds(99995959), 9999 * 3600 + 59 * 60 + 59);
    // 99995959 is the largest time, 35999999 seconds. Beyond it both directions give 0.
    EXPECT_EQ(HhmmssToSeconds(99995960), 0);
    EXPECT_EQ(SecondsToHhmmss(24 * 3600 + 24 * 60), 242400);
    EXPECT_EQ(SecondsToHhmmss(-5400), -13000);
    EXPECT_EQ(SecondsToHhmmss(35999999), 99995959);
    EXPECT_EQ(SecondsToHhmmss(36000000), 0);
}

TEST(EngineTime, DateAndTimeValidity) {
    struct tCase {
        int32_t date;
        bool valid;
    } cases[] = {{290224, true}, {290223, false}, {290200, true}, {290201, false},
                 {310124, true}, {310424, false}, {311299, true}, {311300, false},
                 {10124, true},  {124, false},    {11324, false}, {0, false}};
    for (const tCase& c : cases) EXPECT_EQ(EngDateValid(c.date), c.valid) << c.date;
    EXPECT_TRUE(EngTimeValid(235959));
    EXPECT_FALSE(EngTimeValid(240000));
    EXPECT_FALSE(EngTimeValid(126000));
    EXPECT_FALSE(EngTimeValid(120060));
    EXPECT_FALSE(EngTimeValid(-1));
    EXPECT_EQ(EngDateYear(10170), 1970);
    // Two-digit years from 70 belong to the 1900s and those up to 69 to the 2000s.
    EXPECT_EQ(EngDateYear(10169), 2069);
}

TEST(EngineTime, LocalTimeAppliesTheZoneAndNeverWraps) {
    int32_t seconds = 0;
    ASSERT_EQ(EngLocalTime(3600, 20170, 10000, &seconds), kEngineTimeOk);
    // The zone is subtracted: 01:00 on 2 January is 90000 seconds, less 3600.
    EXPECT_EQ(seconds, 86400);
    EXPECT_EQ(EngLocalTime(3600, 10170, 0, &seconds), kEngineTimeNegative);
    ASSERT_EQ(EngLocalTime(0, 190138, 31407, &seconds), kEngineTimeOk);
    EXPECT_EQ(seconds, INT32_MAX);
    // Years 38 to 69 are valid dates whose seconds pass the int32 range.
    EXPECT_NE(EngLocalTime(0, 190138, 31408, &seconds), kEngineTimeOk);
    EXPECT_NE(EngLocalTime(0, 10169, 0, &seconds), kEngineTimeOk);
    int32_t date = 0;
    int32_t time = 0;
    EngDateOfSeconds(-4 * 3600, &date, &time, 0);
    EXPECT_EQ(date, 311269);
    EXPECT_EQ(time, 200000);
}

}  // namespace
