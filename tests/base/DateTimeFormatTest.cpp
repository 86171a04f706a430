/*
 * Pins down the exact text that tDateTime produces for dates and times, and the fields it reads
 * back from time text. Most cases build a value with _At, format it into a tString and compare the
 * whole string, so padding, separators and field order all count. The same output string is reused
 * from call to call, which means that formatting has to replace the old text and not append to it.
 */
#include <gtest/gtest.h>

#include "base/text/String.h"
#include "base/time/DateTime.h"

namespace {

// Sets the fields directly instead of going through a count of seconds, so a test can also hold
// values no clock gives, such as minute 60. mFlag keeps what the default constructor put there.
tDateTime _At(int16_t year, int16_t month, int16_t day, int16_t hour = 0, int16_t minute = 0,
              int16_t second = 0) {
    tDateTime t;
    t.mYear = year;
    t.mMonth = month;
    t.mDay = day;
    t.mHour = hour;
    t.mMinute = minute;
    t.mSecond = second;
    return t;
}

}  // namespace

TEST(DateTimeFormat, NumericDatesInEachOrder) {
    tDateTime t = _At(2005, 3, 15);
    tString out;
    struct {
        int32_t format;
        const char* expected;
    } cases[] = {{0, "3/15/05"}, {1, "15/3/05"}, {2, "05/3/15"}, {3, ""}, {-1, ""}};
    for (const auto& c : cases) {
        // Formats 0, 1 and 2 order the fields as month/day/year, day/month/year and
        // year/month/day. Any other format must empty the string, which still holds "05/3/15" when
        // format 3 is tried.
        t.FormatDate(&out, 0, c.format, true);
        EXPECT_EQ(out, tString(c.expected)) << c.format;
        EXPECT_EQ(t.mFlag, 1);
    }
    tDateTime decade = _At(2012, 11, 2);
    // Only the year is padded to two digits: 2005 gives "05", while day 2 stays "2".
    decade.FormatDate(&out, 0, 1, true);
    EXPECT_EQ(out, tString("2/11/12"));
}

TEST(DateTimeFormat, WordDatesInEachOrderAndLanguage) {
    tDateTime t = _At(2005, 3, 15);
    tString out;
    t.FormatDate(&out, 0, 0, false);
    EXPECT_EQ(out, tString("March 15, 2005"));
    // The word form leaves mFlag at 0, where the numeric form leaves 1.
    EXPECT_EQ(t.mFlag, 0);
    t.FormatDate(&out, 0, 1, false);
    EXPECT_EQ(out, tString("15 March 2005"));
    t.FormatDate(&out, 0, 2, false);
    EXPECT_EQ(out, tString("2005 March 15"));
    t.FormatDate(&out, 2, 1, false);
    EXPECT_EQ(out, tString("15 Maerz 2005"));

    tDateTime december = _At(2006, 12, 1);
    december.FormatDate(&out, 1, 1, false);
    // The literal is split because a hex escape takes in every hex digit that follows, and the
    // "ce" of the month name would become part of \xE9.
    EXPECT_EQ(out, tString("1 D\xE9"
                           "cembre 2006"));
    // Czech markup with a digit other than 0 or 1 stays in glyph set 0.
    tDateTime march = _At(2006, 3, 1);
    march.FormatDate(&out, 8, 1, false);
    EXPECT_EQ(out, tString("1 Brezen 2006"));

    // Language 7 in glyph set 1 at the Windows-1251 code points ("Март").
    march.FormatDate(&out, 7, 2, false);
    // "2006", a space, four letters, a space and "1" make 11 characters, so the month name starts
    // at index 5.
    ASSERT_EQ(out.Length(), 4 + 1 + 4 + 1 + 1);
    EXPECT_EQ(out.At(5), tChar16::Make(0xCC, 1));
    EXPECT_EQ(out.At(6), tChar16::Make(0xE0, 1));
    EXPECT_EQ(out.At(7), tChar16::Make(0xF0, 1));
    EXPECT_EQ(out.At(8), tChar16::Make(0xF2, 1));
    // The second glyph set covers the month name only; the space after it is back in set 0.
    EXPECT_EQ(out.At(9), tChar16::Make(' ', 0));

    // A language index outside the table shows English.
    t.FormatDate(&out, 11, 0, false);
    EXPECT_EQ(out, tString("March 15, 2005"));
}

TEST(DateTimeFormat, TimesInEachClockMode) {
    struct {
        tDateTime time;
        // Mode 0 is the 24-hour clock, 1 the 12-hour clock with AM or PM, and 2 the elapsed hours.
        int32_t mode;
        // Fills the tens place of an hour below 10; 0 means no fill, so hour 7 gives "7:03", or "
        // 7:03" with a space.
        char fill;
        bool seconds;
        const char* expected;
    } cases[] = {
        {_At(2000, 1, 1, 0, 5, 9), 1, 0, true, "12:05:09 AM"},
        {_At(2000, 1, 1, 13, 5, 0), 1, '0', false, "01:05 PM"},
        {_At(2000, 1, 1, 12, 0, 0), 1, 0, false, "12:00 PM"},
        {_At(2000, 1, 1, 11, 59, 0), 1, ' ', false, "11:59 AM"},
        {_At(2005, 3, 15, 7, 3, 2), 0, 0, true, "7:03:02"},
        {_At(2005, 3, 15, 7, 3, 2), 0, ' ', false, " 7:03"},
        {_At(2005, 3, 15, 23, 0, 0), 0, '0', false, "23:00"},
        // Elapsed hours since 2000-01-01.
        {_At(2000, 1, 2, 3, 4, 5), 2, 0, true, "27:04:05"},
        {_At(2000, 1, 5, 3, 4, 5), 2, 0, true, "99:04:05"},
        {_At(2000, 1, 5, 4, 0, 0), 2, 0, true, "99:99:99"},
        {_At(2000, 1, 5, 4, 0, 0), 2, 0, false, "99:99"},
        {_At(2000, 1, 1, 1, 60, 0), 2, 0, false, "99:99"},
    };
    tString out;
    for (const auto& c : cases) {
        // In mode 2 the days count as hours: January 5th at 03:04:05 is 4 * 24 + 3 = 99 hours. One
        // hour later no longer fits two digits and shows as all nines, as does minute 60, which is
        // not carried into the hour.
        c.time.FormatTime(&out, c.mode, c.fill, c.seconds);
        EXPECT_EQ(out, tString(c.expected)) << c.expected;
    }
}

TEST(DateTimeFormat, ParseTimeReadsTheFieldsOfItsFormat) {
    tDateTime t = _At(2005, 3, 15, 1, 2, 3);
    // PM adds 12 to the hour, so 7 becomes 19. Hour 12 is the exception tested below: it becomes 0
    // with AM and stays 12 with PM.
    EXPECT_TRUE(t.ParseTime(tString("07:30:00 PM"), 1));
    EXPECT_EQ(t.mHour, 19);
    EXPECT_EQ(t.mMinute, 30);
    EXPECT_EQ(t.mSecond, 0);
    EXPECT_EQ(t.ToSeconds(), 19 * 3600 + 30 * 60);  // the date is 2000-01-01

    EXPECT_TRUE(t.ParseTime(tString("12:15:00 AM"), 1));
    EXPECT_EQ(t.mHour, 0);
    EXPECT_TRUE(t.ParseTime(tString("12:15:00 PM"), 1));
    EXPECT_EQ(t.mHour, 12);
    EXPECT_TRUE(t.ParseTime(tString("23:59:59"), 0));
    EXPECT_EQ(t.mHour, 23);

    // Mode 1 accepts hours 1 to 12 and needs the AM or PM, so both 13 and 00 fail there. Mode 0
    // stops at 23:59:59 and does not accept a time without seconds.
    struct {
        const char* text;
        int32_t mode;
    } failures[] = {
        {"13:00:00 PM", 1}, {"00:10:00 AM", 1}, {"24:00:00", 0}, {"10:60:00", 0},
        {"10:00:60", 0},    {"10:00", 0},       {"07:30:00", 1}, {"", 0},
    };
    for (const auto& f : failures) {
        EXPECT_FALSE(t.ParseTime(tString(f.text), f.mode)) << f.text;
    }
}
