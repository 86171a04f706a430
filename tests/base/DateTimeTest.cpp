#include <gtest/gtest.h>

#include "base/time/DateTime.h"
#include "base/time/DstRule.h"
#include "base/time/SecondClock.h"

namespace {

struct tCalendarCase {
    int32_t seconds;
    int16_t year, month, day, hour, minute, second;
    int32_t weekday;
};

// Generated once with Python's datetime:
//   python3 -c 'from datetime import *; E = datetime(2000, 1, 1)
//   for s in [0, 5184000, ...]: d = E + timedelta(seconds=s); print(s, d.year, d.month, d.day,
//       d.hour, d.minute, d.second, (d.weekday() + 1) % 7)'
constexpr tCalendarCase kCalendar[] = {
    {0, 2000, 1, 1, 0, 0, 0, 6},
    {5184000, 2000, 3, 1, 0, 0, 0, 3},
    {31622400, 2001, 1, 1, 0, 0, 0, 1},
    {164199300, 2005, 3, 15, 10, 55, 0, 2},
    {5097600, 2000, 2, 29, 0, 0, 0, 2},
    {86399, 2000, 1, 1, 23, 59, 59, 6},
    {126230399, 2003, 12, 31, 23, 59, 59, 3},
    {126230400, 2004, 1, 1, 0, 0, 0, 4},
    {946684799, 2029, 12, 30, 23, 59, 59, 0},
    {1234567890, 2039, 2, 13, 23, 31, 30, 0},
    {2147483647, 2068, 1, 19, 3, 14, 7, 4},
    {951782400, 2030, 2, 28, 0, 0, 0, 4},
};

}  // namespace

TEST(DateTime, SecondsSplitIntoCalendarFieldsAndBack) {
    for (const tCalendarCase& c : kCalendar) {
        const tDateTime t(c.seconds);
        EXPECT_EQ(t.mYear, c.year) << c.seconds;
        EXPECT_EQ(t.mMonth, c.month) << c.seconds;
        EXPECT_EQ(t.mDay, c.day) << c.seconds;
        EXPECT_EQ(t.mHour, c.hour) << c.seconds;
        EXPECT_EQ(t.mMinute, c.minute) << c.seconds;
        EXPECT_EQ(t.mSecond, c.second) << c.seconds;
        EXPECT_EQ(t.mFlag, 1);
        EXPECT_EQ(t.ToSeconds(), c.seconds);
        EXPECT_EQ(Weekday(c.seconds), c.weekday) << c.seconds;
    }
}

TEST(DateTime, EveryDayOfTheFirstCycleRoundTrips) {
    // Four years of days, hitting every month boundary and both sides of each leap day.
    for (int32_t day = 0; day < 4 * 1461; ++day) {
        const int32_t s = day * 86400 + 3723;
        const tDateTime t(s);
        ASSERT_EQ(t.ToSeconds(), s) << day;
        ASSERT_GE(t.mDay, 1);
        ASSERT_LE(t.mDay, DaysInMonth(t.mMonth, t.mYear));
    }
}

TEST(DateTime, DefaultIsTheEpochAndNegativeCountsAsZero) {
    const tDateTime epoch;
    EXPECT_EQ(epoch.ToSeconds(), 0);
    EXPECT_EQ(epoch.mFlag, 1);
    const tDateTime negative(-5);
    EXPECT_EQ(negative.mYear, 2000);
    EXPECT_EQ(negative.mMonth, 1);
    EXPECT_EQ(negative.mDay, 1);
    EXPECT_EQ(negative.mSecond, 0);
}

TEST(DateTime, DaysInMonth) {
    EXPECT_EQ(DaysInMonth(2, 2004), 29);
    EXPECT_EQ(DaysInMonth(2, 2005), 28);
    EXPECT_EQ(DaysInMonth(2, 2000), 29);
    EXPECT_EQ(DaysInMonth(1, 2005), 31);
    EXPECT_EQ(DaysInMonth(4, 2005), 30);
    EXPECT_EQ(DaysInMonth(12, 2005), 31);
}

TEST(Dst, TransitionOccurrences) {
    tDateTime t;
    // First Sunday of April 2005.
    t.SetSeconds(DstTransition(0, 0, 4, 2005, 2, 1));
    EXPECT_EQ(t.mMonth, 4);
    EXPECT_EQ(t.mDay, 3);
    EXPECT_EQ(t.mHour, 2);
    // Fourth Sunday of May 2005 (1, 8, 15, 22).
    t.SetSeconds(DstTransition(3, 0, 5, 2005, 0, 1));
    EXPECT_EQ(t.mDay, 22);
    // The from-day itself counts when it has the weekday (2005-05-01 is a Sunday).
    t.SetSeconds(DstTransition(0, 0, 5, 2005, 0, 1));
    EXPECT_EQ(t.mDay, 1);
    // Last Sunday of October 2005, and the last Friday on or after the 29th of April 2005 (29th).
    t.SetSeconds(DstTransition(5, 0, 10, 2005, 2, 1));
    EXPECT_EQ(t.mDay, 30);
    t.SetSeconds(DstTransition(5, 5, 4, 2005, 2, 29));
    EXPECT_EQ(t.mDay, 29);
    // No match between the from-day and the month's end, or a from-day beyond it: the from-day.
    t.SetSeconds(DstTransition(5, 0, 4, 2005, 2, 29));  // 29th Friday, 30th Saturday
    EXPECT_EQ(t.mDay, 29);
    EXPECT_EQ(DstTransition(5, 0, 2, 2005, 2, 30), DstTransition(4, 0, 2, 2005, 2, 30));
    // Occurrences 4 and 6: the from-day itself at the hour.
    t.SetSeconds(DstTransition(6, 3, 4, 2005, 2, 1));
    EXPECT_EQ(t.mMonth, 4);
    EXPECT_EQ(t.mDay, 1);
    EXPECT_EQ(t.mHour, 2);
}

TEST(Dst, NorthernAndSouthernPresetsIn2005) {
    const tDstRule& us = kDstPresets[0].mRule;
    auto at = [](int16_t y, int16_t mo, int16_t d, int16_t h, int16_t mi) {
        tDateTime t;
        t.mYear = y;
        t.mMonth = mo;
        t.mDay = d;
        t.mHour = h;
        t.mMinute = mi;
        return t;
    };
    EXPECT_EQ(DstOffset(at(2005, 4, 3, 1, 59), us), 0);
    EXPECT_EQ(DstOffset(at(2005, 4, 3, 2, 0), us), 3600);
    EXPECT_EQ(DstOffset(at(2005, 10, 30, 1, 59), us), 3600);
    EXPECT_EQ(DstOffset(at(2005, 10, 30, 2, 0), us), 0);
    EXPECT_EQ(DstOffset(at(2005, 1, 1, 12, 0), us), 0);

    const tDstRule& australia = kDstPresets[5].mRule;
    EXPECT_EQ(DstOffset(at(2005, 1, 1, 0, 0), australia), 3600);
    EXPECT_EQ(DstOffset(at(2005, 3, 27, 1, 59), australia), 3600);
    EXPECT_EQ(DstOffset(at(2005, 3, 27, 2, 0), australia), 0);
    EXPECT_EQ(DstOffset(at(2005, 7, 1, 0, 0), australia), 0);
    EXPECT_EQ(DstOffset(at(2005, 10, 30, 1, 59), australia), 0);
    EXPECT_EQ(DstOffset(at(2005, 10, 30, 2, 0), australia), 3600);
    EXPECT_EQ(DstOffset(at(2005, 12, 31, 23, 59), australia), 3600);
}

TEST(Dst, TransitionsPastTheClocksWrapWrapAsTheClockDoes) {
    // The 32-bit clock ends at 2068-01-19 03:14:07; a rule of the last year before it may
    // land beyond, where the count wraps like ToSeconds.
    struct tCase {
        int32_t occurrence, weekday, month, year, hour, fromDay;
        int16_t y, mo, d, h;
    };
    constexpr tCase kCases[] = {
        {0, 0, 4, 2067, 2, 1, 2067, 4, 3, 2},       // first Sunday of April
        {5, 0, 12, 2067, 2, 1, 2067, 12, 25, 2},    // last Sunday of December
        {3, 0, 12, 2067, 23, 25, 2068, 1, 15, 23},  // fourth Sunday from the 25th: before the end
        {3, 6, 12, 2067, 23, 31, 2068, 1, 21, 23},  // fourth Saturday from the 31st: past it
        {3, 5, 12, 2067, 23, 31, 2068, 1, 27, 23},
        {2, 4, 1, 2068, 4, 1, 2068, 1, 19, 4},  // third Thursday of January 2068
        {6, 0, 1, 2068, 23, 31, 2068, 1, 31, 23},
    };
    for (const tCase& c : kCases) {
        tDateTime expected;
        expected.mYear = c.y;
        expected.mMonth = c.mo;
        expected.mDay = c.d;
        expected.mHour = c.h;
        EXPECT_EQ(DstTransition(c.occurrence, c.weekday, c.month, c.year, c.hour, c.fromDay),
                  expected.ToSeconds())
            << c.y << "-" << c.mo << "-" << c.d;
    }
    tDateTime summer;
    summer.mYear = 2067;
    summer.mMonth = 7;
    summer.mDay = 1;
    EXPECT_EQ(DstOffset(summer, kDstPresets[0].mRule), 3600);
    summer.mMonth = 12;
    summer.mDay = 31;
    summer.mHour = 23;
    EXPECT_EQ(DstOffset(summer, kDstPresets[5].mRule), 3600);
}

TEST(Dst, FieldsOutOfRangeGiveADayOfTheMonthsReach) {
    // Weekdays and occurrences no rule holds still land within four weeks of the from-day.
    constexpr int32_t kWeekdays[] = {INT32_MIN, -8, -1, 7, 100, INT32_MAX};
    constexpr int32_t kOccurrences[] = {INT32_MIN, -1, 0, 3, 5, 7, INT32_MAX};
    for (int32_t year : {2005, 2067}) {
        const int32_t from = DstTransition(4, 0, 12, year, 2, 10);
        for (int32_t weekday : kWeekdays) {
            for (int32_t occurrence : kOccurrences) {
                const int64_t at = DstTransition(occurrence, weekday, 12, year, 2, 10);
                const int64_t days = (at - from) / 86400;
                EXPECT_TRUE(days >= 0 && days < 28) << year << " " << weekday << " " << occurrence;
            }
        }
    }
}

TEST(Dst, PresetTableNamesAndRules) {
    EXPECT_STREQ((*kDstPresets[0].mName)[0], "United States");
    EXPECT_STREQ((*kDstPresets[24].mName)[10], "Tonga");
    EXPECT_STREQ((*kDstPresets[17].mName)[0], "Lebanon, Kirgizstan");
    const tDstRule tonga{{0, 6, 1, 10}, {0, 6, 15, 4}, 2};
    EXPECT_EQ(kDstPresets[24].mRule, tonga);
    const tDstRule chile{{1, 6, 1, 10}, {1, 6, 1, 3}, 0};
    EXPECT_EQ(kDstPresets[8].mRule, chile);
}

namespace {

struct tTzCase {
    int preset;
    int16_t year;
    int16_t startMonth, startDay;
    int16_t endMonth, endDay;
};

// The dates on which the clocks change in zones of the tz database, for years in which the zone
// followed the preset's rule. Generated once (Python 3.11 zoneinfo, tz database 2026f) with
//   python3 tests/base/DstReference.py 0:America/New_York:2000:2006 1:Europe/Paris:2000:2024
//     2:Europe/London:2000:2024 3:America/Toronto:2000:2006 4:America/Mexico_City:2002:2022
//     5:Australia/Sydney:2001:2005 5:Australia/Sydney:2007:2007 6:Australia/Hobart:2001:2005
//     6:Australia/Hobart:2007:2007 13:Europe/Moscow:2000:2010 15:Asia/Baghdad:2000:2007
//     17:Asia/Beirut:2000:2010 19:Africa/Windhoek:2000:2016 20:Pacific/Auckland:2000:2006
//     23:Asia/Damascus:2000:2005
// clang-format off
constexpr tTzCase kTz[] = {
    {0, 2000, 4, 2, 10, 29},  // America/New_York
    {0, 2001, 4, 1, 10, 28},  // America/New_York
    {0, 2002, 4, 7, 10, 27},  // America/New_York
    {0, 2003, 4, 6, 10, 26},  // America/New_York
    {0, 2004, 4, 4, 10, 31},  // America/New_York
    {0, 2005, 4, 3, 10, 30},  // America/New_York
    {0, 2006, 4, 2, 10, 29},  // America/New_York
    {1, 2000, 3, 26, 10, 29},  // Europe/Paris
    {1, 2001, 3, 25, 10, 28},  // Europe/Paris
    {1, 2002, 3, 31, 10, 27},  // Europe/Paris
    {1, 2003, 3, 30, 10, 26},  // Europe/Paris
    {1, 2004, 3, 28, 10, 31},  // Europe/Paris
    {1, 2005, 3, 27, 10, 30},  // Europe/Paris
    {1, 2006, 3, 26, 10, 29},  // Europe/Paris
    {1, 2007, 3, 25, 10, 28},  // Europe/Paris
    {1, 2008, 3, 30, 10, 26},  // Europe/Paris
    {1, 2009, 3, 29, 10, 25},  // Europe/Paris
    {1, 2010, 3, 28, 10, 31},  // Europe/Paris
    {1, 2011, 3, 27, 10, 30},  // Europe/Paris
    {1, 2012, 3, 25, 10, 28},  // Europe/Paris
    {1, 2013, 3, 31, 10, 27},  // Europe/Paris
    {1, 2014, 3, 30, 10, 26},  // Europe/Paris
    {1, 2015, 3, 29, 10, 25},  // Europe/Paris
    {1, 2016, 3, 27, 10, 30},  // Europe/Paris
    {1, 2017, 3, 26, 10, 29},  // Europe/Paris
    {1, 2018, 3, 25, 10, 28},  // Europe/Paris
    {1, 2019, 3, 31, 10, 27},  // Europe/Paris
    {1, 2020, 3, 29, 10, 25},  // Europe/Paris
    {1, 2021, 3, 28, 10, 31},  // Europe/Paris
    {1, 2022, 3, 27, 10, 30},  // Europe/Paris
    {1, 2023, 3, 26, 10, 29},  // Europe/Paris
    {1, 2024, 3, 31, 10, 27},  // Europe/Paris
    {2, 2000, 3, 26, 10, 29},  // Europe/London
    {2, 2001, 3, 25, 10, 28},  // Europe/London
    {2, 2002, 3, 31, 10, 27},  // Europe/London
    {2, 2003, 3, 30, 10, 26},  // Europe/London
    {2, 2004, 3, 28, 10, 31},  // Europe/London
    {2, 2005, 3, 27, 10, 30},  // Europe/London
    {2, 2006, 3, 26, 10, 29},  // Europe/London
    {2, 2007, 3, 25, 10, 28},  // Europe/London
    {2, 2008, 3, 30, 10, 26},  // Europe/London
    {2, 2009, 3, 29, 10, 25},  // Europe/London
    {2, 2010, 3, 28, 10, 31},  // Europe/London
    {2, 2011, 3, 27, 10, 30},  // Europe/London
    {2, 2012, 3, 25, 10, 28},  // Europe/London
    {2, 2013, 3, 31, 10, 27},  // Europe/London
    {2, 2014, 3, 30, 10, 26},  // Europe/London
    {2, 2015, 3, 29, 10, 25},  // Europe/London
    {2, 2016, 3, 27, 10, 30},  // Europe/London
    {2, 2017, 3, 26, 10, 29},  // Europe/London
    {2, 2018, 3, 25, 10, 28},  // Europe/London
    {2, 2019, 3, 31, 10, 27},  // Europe/London
    {2, 2020, 3, 29, 10, 25},  // Europe/London
    {2, 2021, 3, 28, 10, 31},  // Europe/London
    {2, 2022, 3, 27, 10, 30},  // Europe/London
    {2, 2023, 3, 26, 10, 29},  // Europe/London
    {2, 2024, 3, 31, 10, 27},  // Europe/London
    {3, 2000, 4, 2, 10, 29},  // America/Toronto
    {3, 2001, 4, 1, 10, 28},  // America/Toronto
    {3, 2002, 4, 7, 10, 27},  // America/Toronto
    {3, 2003, 4, 6, 10, 26},  // America/Toronto
    {3, 2004, 4, 4, 10, 31},  // America/Toronto
    {3, 2005, 4, 3, 10, 30},  // America/Toronto
    {3, 2006, 4, 2, 10, 29},  // America/Toronto
    {4, 2002, 4, 7, 10, 27},  // America/Mexico_City
    {4, 2003, 4, 6, 10, 26},  // America/Mexico_City
    {4, 2004, 4, 4, 10, 31},  // America/Mexico_City
    {4, 2005, 4, 3, 10, 30},  // America/Mexico_City
    {4, 2006, 4, 2, 10, 29},  // America/Mexico_City
    {4, 2007, 4, 1, 10, 28},  // America/Mexico_City
    {4, 2008, 4, 6, 10, 26},  // America/Mexico_City
    {4, 2009, 4, 5, 10, 25},  // America/Mexico_City
    {4, 2010, 4, 4, 10, 31},  // America/Mexico_City
    {4, 2011, 4, 3, 10, 30},  // America/Mexico_City
    {4, 2012, 4, 1, 10, 28},  // America/Mexico_City
    {4, 2013, 4, 7, 10, 27},  // America/Mexico_City
    {4, 2014, 4, 6, 10, 26},  // America/Mexico_City
    {4, 2015, 4, 5, 10, 25},  // America/Mexico_City
    {4, 2016, 4, 3, 10, 30},  // America/Mexico_City
    {4, 2017, 4, 2, 10, 29},  // America/Mexico_City
    {4, 2018, 4, 1, 10, 28},  // America/Mexico_City
    {4, 2019, 4, 7, 10, 27},  // America/Mexico_City
    {4, 2020, 4, 5, 10, 25},  // America/Mexico_City
    {4, 2021, 4, 4, 10, 31},  // America/Mexico_City
    {4, 2022, 4, 3, 10, 30},  // America/Mexico_City
    {5, 2001, 10, 28, 3, 25},  // Australia/Sydney
    {5, 2002, 10, 27, 3, 31},  // Australia/Sydney
    {5, 2003, 10, 26, 3, 30},  // Australia/Sydney
    {5, 2004, 10, 31, 3, 28},  // Australia/Sydney
    {5, 2005, 10, 30, 3, 27},  // Australia/Sydney
    {5, 2007, 10, 28, 3, 25},  // Australia/Sydney
    {6, 2001, 10, 7, 3, 25},  // Australia/Hobart
    {6, 2002, 10, 6, 3, 31},  // Australia/Hobart
    {6, 2003, 10, 5, 3, 30},  // Australia/Hobart
    {6, 2004, 10, 3, 3, 28},  // Australia/Hobart
    {6, 2005, 10, 2, 3, 27},  // Australia/Hobart
    {6, 2007, 10, 7, 3, 25},  // Australia/Hobart
    {13, 2000, 3, 26, 10, 29},  // Europe/Moscow
    {13, 2001, 3, 25, 10, 28},  // Europe/Moscow
    {13, 2002, 3, 31, 10, 27},  // Europe/Moscow
    {13, 2003, 3, 30, 10, 26},  // Europe/Moscow
    {13, 2004, 3, 28, 10, 31},  // Europe/Moscow
    {13, 2005, 3, 27, 10, 30},  // Europe/Moscow
    {13, 2006, 3, 26, 10, 29},  // Europe/Moscow
    {13, 2007, 3, 25, 10, 28},  // Europe/Moscow
    {13, 2008, 3, 30, 10, 26},  // Europe/Moscow
    {13, 2009, 3, 29, 10, 25},  // Europe/Moscow
    {13, 2010, 3, 28, 10, 31},  // Europe/Moscow
    {15, 2000, 4, 1, 10, 1},  // Asia/Baghdad
    {15, 2001, 4, 1, 10, 1},  // Asia/Baghdad
    {15, 2002, 4, 1, 10, 1},  // Asia/Baghdad
    {15, 2003, 4, 1, 10, 1},  // Asia/Baghdad
    {15, 2004, 4, 1, 10, 1},  // Asia/Baghdad
    {15, 2005, 4, 1, 10, 1},  // Asia/Baghdad
    {15, 2006, 4, 1, 10, 1},  // Asia/Baghdad
    {15, 2007, 4, 1, 10, 1},  // Asia/Baghdad
    {17, 2000, 3, 26, 10, 29},  // Asia/Beirut
    {17, 2001, 3, 25, 10, 28},  // Asia/Beirut
    {17, 2002, 3, 31, 10, 27},  // Asia/Beirut
    {17, 2003, 3, 30, 10, 26},  // Asia/Beirut
    {17, 2004, 3, 28, 10, 31},  // Asia/Beirut
    {17, 2005, 3, 27, 10, 30},  // Asia/Beirut
    {17, 2006, 3, 26, 10, 29},  // Asia/Beirut
    {17, 2007, 3, 25, 10, 28},  // Asia/Beirut
    {17, 2008, 3, 30, 10, 26},  // Asia/Beirut
    {17, 2009, 3, 29, 10, 25},  // Asia/Beirut
    {17, 2010, 3, 28, 10, 31},  // Asia/Beirut
    {19, 2000, 9, 3, 4, 2},  // Africa/Windhoek
    {19, 2001, 9, 2, 4, 1},  // Africa/Windhoek
    {19, 2002, 9, 1, 4, 7},  // Africa/Windhoek
    {19, 2003, 9, 7, 4, 6},  // Africa/Windhoek
    {19, 2004, 9, 5, 4, 4},  // Africa/Windhoek
    {19, 2005, 9, 4, 4, 3},  // Africa/Windhoek
    {19, 2006, 9, 3, 4, 2},  // Africa/Windhoek
    {19, 2007, 9, 2, 4, 1},  // Africa/Windhoek
    {19, 2008, 9, 7, 4, 6},  // Africa/Windhoek
    {19, 2009, 9, 6, 4, 5},  // Africa/Windhoek
    {19, 2010, 9, 5, 4, 4},  // Africa/Windhoek
    {19, 2011, 9, 4, 4, 3},  // Africa/Windhoek
    {19, 2012, 9, 2, 4, 1},  // Africa/Windhoek
    {19, 2013, 9, 1, 4, 7},  // Africa/Windhoek
    {19, 2014, 9, 7, 4, 6},  // Africa/Windhoek
    {19, 2015, 9, 6, 4, 5},  // Africa/Windhoek
    {19, 2016, 9, 4, 4, 3},  // Africa/Windhoek
    {20, 2000, 10, 1, 3, 19},  // Pacific/Auckland
    {20, 2001, 10, 7, 3, 18},  // Pacific/Auckland
    {20, 2002, 10, 6, 3, 17},  // Pacific/Auckland
    {20, 2003, 10, 5, 3, 16},  // Pacific/Auckland
    {20, 2004, 10, 3, 3, 21},  // Pacific/Auckland
    {20, 2005, 10, 2, 3, 20},  // Pacific/Auckland
    {20, 2006, 10, 1, 3, 19},  // Pacific/Auckland
    {23, 2000, 4, 1, 10, 1},  // Asia/Damascus
    {23, 2001, 4, 1, 10, 1},  // Asia/Damascus
    {23, 2002, 4, 1, 10, 1},  // Asia/Damascus
    {23, 2003, 4, 1, 10, 1},  // Asia/Damascus
    {23, 2004, 4, 1, 10, 1},  // Asia/Damascus
    {23, 2005, 4, 1, 10, 1},  // Asia/Damascus
};
// clang-format on

}  // namespace

TEST(Dst, PresetTransitionsMatchTheTzDatabase) {
    for (const tTzCase& c : kTz) {
        const tDstRule& rule = kDstPresets[c.preset].mRule;
        const tDateTime start(DstTransition(rule.mStart.mOccurrence, rule.mStart.mWeekday,
                                            rule.mStart.mMonth, c.year, rule.mHour,
                                            rule.mStart.mFromDay));
        const tDateTime end(DstTransition(rule.mEnd.mOccurrence, rule.mEnd.mWeekday,
                                          rule.mEnd.mMonth, c.year, rule.mHour,
                                          rule.mEnd.mFromDay));
        EXPECT_EQ(start.mYear, c.year);
        EXPECT_EQ(start.mMonth, c.startMonth) << c.preset << " " << c.year;
        EXPECT_EQ(start.mDay, c.startDay) << c.preset << " " << c.year;
        EXPECT_EQ(start.mHour, rule.mHour);
        EXPECT_EQ(end.mMonth, c.endMonth) << c.preset << " " << c.year;
        EXPECT_EQ(end.mDay, c.endDay) << c.preset << " " << c.year;

        // Daylight saving holds from the start for an hour's time, and not an hour before it.
        const tDateTime before(start.ToSeconds() - 3600);
        const tDateTime after(start.ToSeconds() + 3599);
        EXPECT_EQ(DstOffset(before, rule), 0) << c.preset << " " << c.year;
        EXPECT_EQ(DstOffset(after, rule), 3600) << c.preset << " " << c.year;
        EXPECT_EQ(DstOffset(tDateTime(end.ToSeconds() - 1), rule), 3600);
        EXPECT_EQ(DstOffset(end, rule), 0);
    }
}

TEST(SecondClock, MillisecondsCarryOnlyPastAFullSecond) {
    tSecondClock clock;
    EXPECT_EQ(clock.Seconds(), 0);
    clock.AddMilliseconds(1000);
    EXPECT_EQ(clock.Seconds(), 0);
    EXPECT_EQ(clock.Milliseconds(), 1000);
    clock.AddMilliseconds(1);
    EXPECT_EQ(clock.Seconds(), 1);
    EXPECT_EQ(clock.Milliseconds(), 1);
    clock.AddMilliseconds(3500);
    EXPECT_EQ(clock.Seconds(), 4);
    EXPECT_EQ(clock.Milliseconds(), 501);
    clock.SetSeconds(100);
    EXPECT_EQ(clock.Seconds(), 100);
    EXPECT_EQ(clock.Milliseconds(), 0);
}
