#include "base/time/DateTime.h"

#include "base/text/Languages.h"
#include "base/text/String.h"
#include "base/text/StringFormat.h"
#include "base/time/MonthName.h"

namespace {

constexpr int32_t kSecondsPerDay = 86400;
constexpr int32_t kDaysPerCycle = 1461;  // four years starting with a leap year

// Days before each month in a common year; entry 12 is the year's length.
constexpr int32_t kCumulativeDays[13] = {0,   31,  59,  90,  120, 151, 181,
                                         212, 243, 273, 304, 334, 365};
// Day offset of each year of the four-year cycle that starts in 2000.
constexpr int32_t kCycleOffset[4] = {0, 366, 731, 1096};

bool _IsLeapYear(int32_t year) { return (year - 2000) % 4 == 0; }

// Month names of each interface language (8-bit markup text), indexed by language x 12 +
// month - 1. Language 7 is written in glyph set 1, whose Cyrillic letters sit at the code points
// of Windows-1251.
// clang-format off
constexpr const char* kMonthNames[kLanguageCount * 12] = {
    // 0
    "January", "February", "March", "April", "May", "June", "July", "August", "September",
    "October", "November", "December",
    // 1
    "Janvier", "F\xE9vrier", "Mars", "Avril", "Mai", "Juin", "Juillet", "Ao\xFBt", "Septembre",
    "Octobre", "Novembre", "D\xE9" "cembre",
    // 2
    "Januar", "Februar", "Maerz", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
    "November", "Dezember",
    // 3
    "Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto", "Septiembre",
    "Octubre", "Noviembre", "Diciembre",
    // 4
    "Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno", "Luglio", "Agosto", "Settembre",
    "Ottobre", "Novembre", "Dicembre",
    // 5
    "Januar", "Februar", "Marts", "April", "Maj", "Juni", "Juli", "August", "September", "Oktober",
    "November", "December",
    // 6
    "Januari", "Februari", "Mars", "April", "Maj", "Juni", "Juli", "Augusti", "September",
    "Oktober", "November", "December",
    // 7 (Russian)
    "|1|\xDF\xED\xE2\xE0\xF0\xFC", "|1|\xD4\xE5\xE2\xF0\xE0\xEB\xFC", "|1|\xCC\xE0\xF0\xF2",
    "|1|\xC0\xEF\xF0\xE5\xEB\xFC", "|1|\xCC\xE0\xE9", "|1|\xC8\xFE\xED\xFC", "|1|\xC8\xFE\xEB\xFC",
    "|1|\xC0\xE2\xE3\xF3\xF1\xF2", "|1|\xD1\xE5\xED\xF2\xFF\xE1\xF0\xFC",
    "|1|\xCE\xEA\xF2\xFF\xE1\xF0\xFC", "|1|\xCD\xEE\xFF\xE1\xF0\xFC",
    "|1|\xC4\xE5\xEA\xE0\xE1\xF0\xFC",
    // 8
    "Leden", "\xDAnor", "B|2|r|0|ezen", "Duben", "Kv|2|e|0|ten", "|2|C|0|erven", "|2|C|0|ervenec",
    "Srpen", "Z\xE1|2|r|0|\xED", "|2|R|0|\xEDjen", "Listopad", "Prosinec",
    // 9
    "Januari", "Februari", "Maart", "April", "Mei", "Juni", "Juli", "Augustus", "September",
    "Oktober", "November", "December",
    // 10
    "Tammikuu", "Helmikuu", "Maaliskuu", "Huhtikuu", "Toukokuu", "Kes\xE4kuu", "Hein\xE4kuu",
    "Elokuu", "Syyskuu", "Lokakuu", "Marraskuu", "Joulukuu",
};
// clang-format on

// The fields of a numeric date (0 month, 1 day, 2 year) in the order of each date format.
constexpr int32_t kNumericDateOrder[3][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}};

constexpr char kTimeSeparator = ':';
constexpr char kDateSeparator = '/';
// The same in every language; reading a time looks for the P.
constexpr tTextArray kAm = NeutralText(" AM");
constexpr tTextArray kPm = NeutralText(" PM");
constexpr uint16_t kPmCell = tChar16::Make('P');

// A time text's fields: hours at cells 0-1, minutes at 3-4, seconds at 6-7, and the P of "PM"
// at cell 9.
constexpr int32_t kTimeTextCells = 8;
constexpr int32_t kTwelveHourTextCells = 10;

int32_t _Field(const tString& text, int32_t first) {
    tString field;
    text.Mid(&field, first, first + 1);
    return field.ToInt();
}

// The seconds since 2000 of the fields, in 64 bits.
int64_t _Seconds(const tDateTime& time) {
    const int32_t c = time.mYear - 2000;
    const int32_t y = c % 4;
    const int32_t q = c / 4;
    int64_t days = kCumulativeDays[time.mMonth - 1] + kCycleOffset[y < 0 ? y + 4 : y] +
                   int64_t{q} * kDaysPerCycle + time.mDay - 1;
    if (y == 0 && time.mMonth >= 3) days += 1;
    return days * kSecondsPerDay + time.mHour * 3600 + time.mMinute * 60 + time.mSecond;
}

}  // namespace

int32_t tDateTime::ToSeconds() const {
    // Years past 2067 leave the int32 range; the count wraps as the unit's 32-bit clock does.
    return static_cast<int32_t>(_Seconds(*this));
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

const char* MonthName(int32_t language, int32_t month) {
    if (language < 0 || language >= kLanguageCount || month < 1 || month > 12) return "";
    return kMonthNames[language * 12 + month - 1];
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
    // Worked in 64 bits and wrapped at the end as ToSeconds wraps, so that a transition past
    // the 32-bit clock's end (or a hostile field) cannot overflow the sums.
    const int64_t t = _Seconds(at);
    const int64_t days = t >= 0 ? t / kSecondsPerDay : (t - kSecondsPerDay + 1) / kSecondsPerDay;
    const int64_t w = ((days + 6) % 7 + 7) % 7;
    int64_t result = t;
    if (occurrence >= 0 && occurrence <= 3) {
        // The (occurrence + 1)-th matching weekday on or after the from-day.
        const int64_t first = ((weekday - w) % 7 + 7) % 7;
        result = t + (first + 7 * int64_t{occurrence}) * kSecondsPerDay;
    } else if (occurrence == 5) {
        // The last matching weekday between the from-day and the month's end.
        const int64_t lastDay = DaysInMonth(month, year);
        if (fromDay <= lastDay) {
            const int64_t wLast = (w + (lastDay - fromDay)) % 7;
            const int64_t back = ((wLast - weekday) % 7 + 7) % 7;
            if (lastDay - back >= fromDay) result = t + (lastDay - back - fromDay) * kSecondsPerDay;
        }
    }
    return static_cast<int32_t>(result);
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

void tDateTime::FormatDate(tString* out, int32_t language, int32_t dateFormat, bool numeric) {
    mFlag = numeric ? 1 : 0;
    out->Clear();
    if (dateFormat < 0 || dateFormat > 2) return;
    if (numeric) {
        const int32_t values[3] = {mMonth, mDay, mYear % 100};
        for (int i = 0; i < 3; ++i) {
            if (i > 0) out->AppendChar(kDateSeparator);
            const int32_t field = kNumericDateOrder[dateFormat][i];
            // The year shows as its last two digits, with a leading "0" below 10.
            if (field == 2) {
                out->AppendIntPadded(values[field], 2, '0');
            } else {
                out->AppendInt(values[field]);
            }
        }
        return;
    }
    // A language index from outside the table shows English rather than reading past it.
    if (language < 0 || language >= kLanguageCount) language = 0;
    const tString month(kMonthNames[language * 12 + mMonth - 1]);
    switch (dateFormat) {
        case 0:
            *out += month;
            out->AppendChar(' ');
            out->AppendInt(mDay);
            *out += tString(", ");
            out->AppendInt(mYear);
            break;
        case 1:
            out->AppendInt(mDay);
            out->AppendChar(' ');
            *out += month;
            out->AppendChar(' ');
            out->AppendInt(mYear);
            break;
        default:
            out->AppendInt(mYear);
            out->AppendChar(' ');
            *out += month;
            out->AppendChar(' ');
            out->AppendInt(mDay);
            break;
    }
}

void tDateTime::FormatTime(tString* out, int32_t mode, char fill, bool withSeconds) const {
    out->Clear();
    int32_t hours = mHour;
    if (mode == 1) {
        if (hours > 12) hours -= 12;
        if (hours == 0) hours = 12;
    } else if (mode == 2) {
        hours = mHour + 24 * (kCumulativeDays[mMonth - 1] + 365 * mYear + mDay - 730001);
        if (hours > 99 || mMinute > 59 || mSecond > 59) {
            *out = tString(withSeconds ? "99:99:99" : "99:99");
            return;
        }
    }
    if (fill != 0) {
        FormatIntPadded(out, hours, 2, fill);
    } else {
        out->AppendInt(hours);
    }
    out->AppendChar(kTimeSeparator);
    out->AppendIntPadded(mMinute, 2, '0');
    if (withSeconds) {
        out->AppendChar(kTimeSeparator);
        out->AppendIntPadded(mSecond, 2, '0');
    }
    if (mode == 1) *out += tString((mHour < 12 ? kAm : kPm)[0]);
}

bool tDateTime::ParseTime(const tString& text, int32_t mode) {
    // A text shorter than its format has no fields to read there.
    if (text.Length() < (mode == 1 ? kTwelveHourTextCells : kTimeTextCells)) return false;
    int32_t hour = _Field(text, 0);
    mMinute = static_cast<int16_t>(_Field(text, 3));
    mSecond = static_cast<int16_t>(_Field(text, 6));
    mHour = static_cast<int16_t>(hour);
    if (mode == 1) {
        if (hour < 1 || hour > 12) return false;
        if (hour == 12) hour = 0;
        if (text.At(9) == kPmCell) hour += 12;
        mHour = static_cast<int16_t>(hour);
    }
    if (hour < 0 || hour > 23 || mMinute < 0 || mMinute > 59 || mSecond < 0 || mSecond > 59) {
        return false;
    }
    mYear = 2000;
    mMonth = 1;
    mDay = 1;
    return true;
}
