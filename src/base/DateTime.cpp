#include "base/DateTime.h"

namespace {

constexpr int32_t kSecondsPerDay = 86400;
constexpr int32_t kDaysPerCycle = 1461;  // four years starting with a leap year

// Days before each month in a common year; entry 12 is the year's length.
constexpr int32_t kCumulativeDays[13] = {0,   31,  59,  90,  120, 151, 181,
                                         212, 243, 273, 304, 334, 365};
// Day offset of each year of the four-year cycle that starts in 2000.
constexpr int32_t kCycleOffset[4] = {0, 366, 731, 1096};

bool _IsLeapYear(int32_t year) { return (year - 2000) % 4 == 0; }

}  // namespace

int32_t tDateTime::ToSeconds() const {
    const int32_t c = mYear - 2000;
    const int32_t y = c % 4;
    const int32_t q = c / 4;
    int64_t days = kCumulativeDays[mMonth - 1] + kCycleOffset[y < 0 ? y + 4 : y] +
                   int64_t{q} * kDaysPerCycle + mDay - 1;
    if (y == 0 && mMonth >= 3) days += 1;
    // Years past 2067 leave the int32 range; the count wraps as the unit's 32-bit clock does.
    return static_cast<int32_t>(days * kSecondsPerDay + mHour * 3600 + mMinute * 60 + mSecond);
}

void tDateTime::SetSeconds(int32_t seconds) {
    const int32_t s = seconds < 0 ? 0 : seconds;
    mSecond = static_cast<int16_t>(s % 60);
    mMinute = static_cast<int16_t>(s / 60 % 60);
    mHour = static_cast<int16_t>(s / 3600 % 24);

    const int32_t d = s / kSecondsPerDay;
    int32_t year = 2000 + 4 * (d / kDaysPerCycle);
    const int32_t r0 = d % kDaysPerCycle;
    int32_t r = r0;
    const bool leap = r0 < 366;
    if (r0 > 1095) {
        year += 3;
        r = r0 - 1096;
    } else if (r0 > 730) {
        year += 2;
        r = r0 - 731;
    } else if (r0 >= 366) {
        year += 1;
        r = r0 - 366;
    }
    int32_t month = 1;
    while (month < 12 && r >= kCumulativeDays[month] + (leap && month >= 2 ? 1 : 0)) ++month;
    int32_t day = r - kCumulativeDays[month - 1] + 1;
    if (leap && month >= 3) day -= 1;

    mYear = static_cast<int16_t>(year);
    mMonth = static_cast<int16_t>(month);
    mDay = static_cast<int16_t>(day);
}

int32_t DaysInMonth(int32_t month, int32_t year) {
    int32_t days = kCumulativeDays[month] - kCumulativeDays[month - 1];
    if (month == 2 && _IsLeapYear(year)) days += 1;
    return days;
}

int32_t Weekday(int32_t seconds) { return (seconds / kSecondsPerDay + 6) % 7; }

int32_t DstTransition(int32_t occurrence, int32_t weekday, int32_t month, int32_t year,
                      int32_t hour, int32_t fromDay) {
    tDateTime at;
    at.mYear = static_cast<int16_t>(year);
    at.mMonth = static_cast<int16_t>(month);
    at.mDay = static_cast<int16_t>(fromDay);
    at.mHour = static_cast<int16_t>(hour);
    const int32_t t = at.ToSeconds();
    const int32_t w = Weekday(t);

    if (occurrence >= 0 && occurrence <= 3) {
        // The (occurrence + 1)-th matching weekday on or after the from-day.
        const int32_t first = ((weekday - w) % 7 + 7) % 7;
        return t + (first + 7 * occurrence) * kSecondsPerDay;
    }
    if (occurrence == 5) {
        // The last matching weekday between the from-day and the month's end.
        const int32_t lastDay = DaysInMonth(month, year);
        if (fromDay > lastDay) return t;
        const int32_t wLast = (w + (lastDay - fromDay)) % 7;
        const int32_t back = ((wLast - weekday) % 7 + 7) % 7;
        if (lastDay - back < fromDay) return t;
        return t + (lastDay - back - fromDay) * kSecondsPerDay;
    }
    return t;
}

int32_t DstOffset(const tDateTime& time, const tDstRule& rule) {
    const int32_t t = time.ToSeconds();
    const int32_t start =
        DstTransition(rule.mStart.mOccurrence, rule.mStart.mWeekday, rule.mStart.mMonth, time.mYear,
                      rule.mHour, rule.mStart.mFromDay);
    const int32_t end = DstTransition(rule.mEnd.mOccurrence, rule.mEnd.mWeekday, rule.mEnd.mMonth,
                                      time.mYear, rule.mHour, rule.mEnd.mFromDay);
    if (start <= end) return (start <= t && t < end) ? 3600 : 0;
    return (t >= start || t < end) ? 3600 : 0;
}
