#include "storage/FatClock.h"

#include <algorithm>

namespace {

int32_t _second = 0, _minute = 0, _hour = 0, _day = 1, _month = 1, _year = 2000;

// Day number of a civil date counted from 2000-01-01 (proleptic Gregorian). The base
// calendar's own conversion replaces these two helpers once it is available.
int32_t _DaysFrom2000(int32_t year, int32_t month, int32_t day) {
    year -= month <= 2;
    const int32_t era = (year >= 0 ? year : year - 399) / 400;
    const int32_t yoe = year - era * 400;
    const int32_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 730425;
}

void _DateFromDays(int32_t days, int32_t& year, int32_t& month, int32_t& day) {
    const int32_t z = days + 730425;
    const int32_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int32_t doe = z - era * 146097;
    const int32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int32_t mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = yoe + era * 400 + (month <= 2);
}

}  // namespace

void FatSetClock(int32_t second, int32_t minute, int32_t hour, int32_t day, int32_t month,
                 int32_t year) {
    _second = std::clamp(second, 0, 59);
    _minute = std::clamp(minute, 0, 59);
    _hour = std::clamp(hour, 0, 23);
    _day = std::clamp(day, 1, 31);
    _month = std::clamp(month, 1, 12);
    _year = std::clamp(year, 1980, 2107);
}

uint16_t FatClockTime() { return static_cast<uint16_t>(_second / 2 + _minute * 32 + _hour * 2048); }

uint16_t FatClockDate() { return static_cast<uint16_t>(_day + _month * 32 + (_year - 1980) * 512); }

int32_t FatStampToSeconds(uint16_t date, uint16_t time) {
    const int32_t day = std::max(date & 31, 1);
    const int32_t month = std::clamp((date >> 5) & 15, 1, 12);
    const int32_t year = 1980 + (date >> 9);
    const int32_t seconds = (time & 31) * 2 + ((time >> 5) & 63) * 60 + (time >> 11) * 3600;
    return _DaysFrom2000(year, month, day) * 86400 + seconds;
}

void FatSetClockSeconds(int32_t seconds) {
    int32_t days = seconds / 86400;
    int32_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    int32_t year, month, day;
    _DateFromDays(days, year, month, day);
    FatSetClock(rest % 60, rest / 60 % 60, rest / 3600, day, month, year);
}
