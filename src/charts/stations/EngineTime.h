// The chart engine's time base: int32 seconds since 1970-01-01 00:00, dates as DDMMYY (years
// 70 to 99 are 1970 to 1999, 00 to 69 are 2000 to 2069) and times of day as HHMMSS integers.
// Seconds never wrap: a moment past the int32 range is refused.
#pragma once

#include <cstdint>

struct tEngineDate {
    int32_t mYear = 70;  // since 1900
    int32_t mMonth = 0;  // 0 to 11
    int32_t mDay = 1;
    int32_t mHour = 0;
    int32_t mMinute = 0;
    int32_t mSecond = 0;
};

enum : int32_t {
    kEngineTimeOk = 0,
    kEngineTimeUnreachable = 2,  // the fields name no moment
    kEngineTimeDiffers = 3,      // past the int32 range
    kEngineTimeNegative = 4,     // before 1970
};

int32_t EngMakeTime(const tEngineDate& date, int32_t* seconds);
void EngSecondsToDate(int32_t seconds, tEngineDate* date);

bool EngLeapYear(int32_t year);                     // a full year (1970...)
int32_t EngMonthDays(int32_t year, int32_t month);  // month 0 to 11

int32_t HhmmssToSeconds(int32_t hhmmss);
int32_t SecondsToHhmmss(int32_t seconds);
bool EngDateValid(int32_t ddmmyy);
bool EngTimeValid(int32_t hhmmss);
// The full year of a DDMMYY date.
int32_t EngDateYear(int32_t ddmmyy);

// Seconds of date 00:00 plus time, less the zone offset (seconds east of UTC); the status of
// EngMakeTime, or kEngineTimeNegative for a negative result.
int32_t EngLocalTime(int32_t zone, int32_t ddmmyy, int32_t hhmmss, int32_t* seconds);
void EngDateOfSeconds(int32_t zone, int32_t* ddmmyy, int32_t* hhmmss, int64_t seconds);
