// Calendar time of the unit: seconds since 2000-01-01 00:00:00 split into fields and back, the
// weekday, daylight-saving transitions and offsets, and the date and time texts shown to the user.
// Every year whose distance from 2000 is divisible by 4 is a leap year (no century rule).
#pragma once

#include <cstdint>

#include "base/DstRule.h"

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
