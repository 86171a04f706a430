// Calendar time of the unit: seconds since 2000-01-01 00:00:00 split into fields and back, the
// weekday, daylight-saving transitions and offsets, and the date and time texts shown to the user.
// Every year whose distance from 2000 is divisible by 4 is a leap year (no century rule).
#pragma once

#include <cstdint>

#include "base/time/DstRule.h"

class tString;

struct tDateTime {
    int16_t mSecond = 0;  // 0..59
    int16_t mMinute = 0;  // 0..59
    int16_t mHour = 0;    // 0..23
    int16_t mDay = 1;     // 1..31
    int16_t mMonth = 1;   // 1..12
    int16_t mYear = 2000;
    uint8_t mFlag = 1;

    tDateTime() = default;
    explicit tDateTime(int32_t seconds) { SetSeconds(seconds); }

    int32_t ToSeconds() const;
    // A negative count counts as 0.
    void SetSeconds(int32_t seconds);

    // The date in the language's words or as numbers (dateFormat 0 month-day-year, 1
    // day-month-year, 2 year-month-day); another format gives an empty text. Keeps numeric in
    // mFlag.
    void FormatDate(tString* out, int32_t language, int32_t dateFormat, bool numeric);
    // The time as "h:mm" or "h:mm:ss": mode 0 24-hour, 1 12-hour with " AM"/" PM", 2 hours
    // elapsed since 2000-01-01 (in 365-day years; "99:99" beyond 99 hours). A nonzero fill puts
    // the hour right-aligned in two cells.
    void FormatTime(tString* out, int32_t mode, char fill, bool withSeconds) const;
    // Reads "hh:mm:ss" (mode 1: "hh:mm:ss AM" or "PM") and sets the date to 2000-01-01; false
    // when the text is shorter than the format or a field is out of range.
    bool ParseTime(const tString& text, int32_t mode);
};

// Days in the month (1..12) of the year.
int32_t DaysInMonth(int32_t month, int32_t year);
// 0 Sunday .. 6 Saturday; 2000-01-01 was a Saturday.
int32_t Weekday(int32_t seconds);
// Seconds of the year's transition described by occurrence, weekday, month and from-day, at hour.
int32_t DstTransition(int32_t occurrence, int32_t weekday, int32_t month, int32_t year,
                      int32_t hour, int32_t fromDay);
// 3600 when daylight saving of the rule applies at the time, else 0.
int32_t DstOffset(const tDateTime& time, const tDstRule& rule);
