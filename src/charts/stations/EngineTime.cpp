/*
 * Converts between int32 seconds, broken-down dates and packed DDMMYY and HHMMSS integers by plain
 * integer arithmetic, with no shared state. EngSecondsToDate is the one calendar walk; EngMakeTime
 * inverts it by searching for the seconds whose date matches, so the two directions cannot
 * disagree. EngLocalTime and EngDateOfSeconds add the zone offset and the packed forms on top of
 * them. The packed validity checks stand apart: the conversions do not call them, so a bad date
 * shows up only through the status of EngMakeTime, and an out-of-range time of day converts to 0.
 */
#include "charts/stations/EngineTime.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

namespace {

constexpr int32_t kSecondsPerDay = 86400;
// Bits 30 to 0 together reach INT32_MAX, so the search covers every non-negative int32.
constexpr int32_t kHighestBit = 30;
constexpr int32_t kLargestHhmmss = 99995959;
// The same limit as kLargestHhmmss: 9999 hours, 59 minutes and 59 seconds.
constexpr int32_t kLargestSeconds = 35999999;
constexpr int32_t kFirstInvalidDate = 311300;

constexpr std::array<int32_t, 12> kMonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Orders dates from the year down to the second, field by field, so it also works on fields
// outside their normal range.
int32_t _Compare(const tEngineDate& a, const tEngineDate& b) {
    const int32_t fieldsA[] = {a.mYear, a.mMonth, a.mDay, a.mHour, a.mMinute, a.mSecond};
    const int32_t fieldsB[] = {b.mYear, b.mMonth, b.mDay, b.mHour, b.mMinute, b.mSecond};
    for (int32_t i = 0; i < 6; ++i)
        if (fieldsA[i] != fieldsB[i]) return fieldsA[i] < fieldsB[i] ? -1 : 1;
    return 0;
}

bool _FieldsValid(const tEngineDate& d) {
    return d.mMonth >= 0 && d.mMonth < 12 && d.mDay >= 1 &&
           d.mDay <= EngMonthDays(d.mYear + 1900, d.mMonth) && d.mHour >= 0 && d.mHour < 24 &&
           d.mMinute >= 0 && d.mMinute < 60 && d.mSecond >= 0 && d.mSecond < 60;
}

}  // namespace

bool EngLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t EngMonthDays(int32_t year, int32_t month) {
    if (month < 0 || month > 11) return 0;
    return month == 1 && EngLeapYear(year) ? 29 : kMonthDays[month];
}

void EngSecondsToDate(int32_t seconds, tEngineDate* date) {
    int64_t days = seconds / kSecondsPerDay;
    int32_t rest = seconds % kSecondsPerDay;
    // Division truncates towards zero, so negative seconds borrow a day: -1 becomes day -1 with
    // 86399 s left, which is 23:59:59 on 31 December 1969.
    if (rest < 0) rest += kSecondsPerDay, --days;
    int32_t year = 1970;
    while (days < 0) days += EngLeapYear(--year) ? 366 : 365;
    while (days >= (EngLeapYear(year) ? 366 : 365)) days -= EngLeapYear(year++) ? 366 : 365;
    int32_t month = 0;
    while (days >= EngMonthDays(year, month)) days -= EngMonthDays(year, month++);
    date->mYear = year - 1900;
    date->mMonth = month;
    date->mDay = static_cast<int32_t>(days) + 1;
    date->mHour = rest / 3600;
    date->mMinute = rest / 60 % 60;
    date->mSecond = rest % 60;
}

// Finds the latest moment not after the date and accepts it only if it matches exactly. 31 April
// stops at 30 April 23:59:59 and is kEngineTimeUnreachable; a valid date past the int32 range is
// kEngineTimeDiffers. In both cases seconds still holds the moment found.
int32_t EngMakeTime(const tEngineDate& date, int32_t* seconds) {
    *seconds = 0;
    if (date.mYear < 70) return kEngineTimeNegative;
    // From the highest bit down, keep each bit whose time is not after the wanted one.
    int32_t result = 0;
    tEngineDate probe;
    for (int32_t bit = kHighestBit; bit >= 0; --bit) {
        const int32_t candidate = result | (int32_t{1} << bit);
        EngSecondsToDate(candidate, &probe);
        if (_Compare(probe, date) <= 0) result = candidate;
    }
    *seconds = result;
    EngSecondsToDate(result, &probe);
    if (_Compare(probe, date) == 0) return kEngineTimeOk;
    return _FieldsValid(date) ? kEngineTimeDiffers : kEngineTimeUnreachable;
}

// Hours may exceed 23. Division and remainder keep the sign, so each part of a negative time is
// negative: -13000 gives -3600 - 1800 = -5400.
int32_t HhmmssToSeconds(int32_t hhmmss) {
    if (hhmmss > kLargestHhmmss || hhmmss < -kLargestHhmmss) return 0;
    return hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100;
}

int32_t SecondsToHhmmss(int32_t seconds) {
    if (seconds > kLargestSeconds || seconds < -kLargestSeconds) return 0;
    return seconds / 3600 * 10000 + seconds % 3600 / 60 * 100 + seconds % 60;
}

int32_t EngDateYear(int32_t ddmmyy) {
    const int32_t yy = ddmmyy % 100;
    return yy >= 70 ? 1900 + yy : 2000 + yy;
}

bool EngDateValid(int32_t ddmmyy) {
    if (ddmmyy <= 0 || ddmmyy >= kFirstInvalidDate) return false;
    const int32_t day = ddmmyy / 10000;
    const int32_t month = ddmmyy / 100 % 100;
    const int32_t yy = ddmmyy % 100;
    if (month < 1 || month > 12 || day < 1) return false;
    // Every fourth year is enough here, because the two-digit years span 1970 to 2069 and 2000 is
    // a leap year.
    const int32_t length = month == 2 ? (yy % 4 == 0 ? 29 : 28) : kMonthDays[month - 1];
    return day <= length;
}

bool EngTimeValid(int32_t hhmmss) {
    return hhmmss >= 0 && hhmmss <= 235959 && hhmmss / 100 % 100 < 60 && hhmmss % 100 < 60;
}

int32_t EngLocalTime(int32_t zone, int32_t ddmmyy, int32_t hhmmss, int32_t* seconds) {
    *seconds = 0;
    tEngineDate date;
    date.mYear = EngDateYear(ddmmyy) - 1900;
    date.mMonth = ddmmyy / 100 % 100 - 1;
    date.mDay = ddmmyy / 10000;
    int32_t midnight = 0;
    const int32_t made = EngMakeTime(date, &midnight);
    if (made != kEngineTimeOk) return made;
    // Summed in 64 bits so that the range checks below see the true value. On 1 January 1970 at
    // 00:30 with zone 3600 it is 1800 - 3600 = -1800, which is refused as negative.
    const int64_t result = int64_t{midnight} + HhmmssToSeconds(hhmmss) - zone;
    if (result < 0) return kEngineTimeNegative;
    if (result > INT32_MAX) return kEngineTimeDiffers;
    *seconds = static_cast<int32_t>(result);
    return kEngineTimeOk;
}

void EngDateOfSeconds(int32_t zone, int32_t* ddmmyy, int32_t* hhmmss, int64_t seconds) {
    const int64_t local = seconds + zone;
    tEngineDate date;
    // A local time outside int32 is held at the nearest end of the range, since this function has
    // no status to return.
    EngSecondsToDate(static_cast<int32_t>(std::clamp<int64_t>(local, INT32_MIN, INT32_MAX)), &date);
    *ddmmyy = date.mDay * 10000 + (date.mMonth + 1) * 100 + (date.mYear + 1900) % 100;
    *hhmmss = date.mHour * 10000 + date.mMinute * 100 + date.mSecond;
}
