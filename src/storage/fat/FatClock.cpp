#include "storage/fat/FatClock.h"

#include <algorithm>
#include <atomic>

#include "base/time/DateTime.h"

namespace {

// Set and read under the storage lock.
int32_t _second = 0, _minute = 0, _hour = 0, _day = 1, _month = 1, _year = 2000;
bool _followUnit = false;
// Written by the unit's clock, read under the storage lock.
std::atomic<int32_t> _unitTime{0};

// The clock's fields now: the set time, or the unit's time while the clock follows it.
tDateTime _Now() {
    tDateTime now;
    if (_followUnit) {
        now.SetSeconds(_unitTime.load(std::memory_order_relaxed));
    } else {
        now.mSecond = static_cast<int16_t>(_second);
        now.mMinute = static_cast<int16_t>(_minute);
        now.mHour = static_cast<int16_t>(_hour);
        now.mDay = static_cast<int16_t>(_day);
        now.mMonth = static_cast<int16_t>(_month);
        now.mYear = static_cast<int16_t>(_year);
    }
    now.mYear = static_cast<int16_t>(std::clamp<int32_t>(now.mYear, 1980, 2107));
    return now;
}

}  // namespace

void FatSetClock(int32_t second, int32_t minute, int32_t hour, int32_t day, int32_t month,
                 int32_t year) {
    _followUnit = false;
    _second = std::clamp(second, 0, 59);
    _minute = std::clamp(minute, 0, 59);
    _hour = std::clamp(hour, 0, 23);
    _day = std::clamp(day, 1, 31);
    _month = std::clamp(month, 1, 12);
    _year = std::clamp(year, 1980, 2107);
}

uint16_t FatClockTime() {
    const tDateTime now = _Now();
    return static_cast<uint16_t>(now.mSecond / 2 + now.mMinute * 32 + now.mHour * 2048);
}

uint16_t FatClockDate() {
    const tDateTime now = _Now();
    return static_cast<uint16_t>(now.mDay + now.mMonth * 32 + (now.mYear - 1980) * 512);
}

int32_t FatStampToSeconds(uint16_t date, uint16_t time) {
    tDateTime stamp;
    stamp.mDay = static_cast<int16_t>(std::clamp(date & 31, 1, 31));
    stamp.mMonth = static_cast<int16_t>(std::clamp((date >> 5) & 15, 1, 12));
    stamp.mYear = static_cast<int16_t>(1980 + (date >> 9));
    stamp.mSecond = static_cast<int16_t>(std::min((time & 31) * 2, 59));
    stamp.mMinute = static_cast<int16_t>(std::min((time >> 5) & 63, 59));
    stamp.mHour = static_cast<int16_t>(std::min(time >> 11, 23));
    return stamp.ToSeconds();
}

void FatSetClockSeconds(int32_t seconds) {
    if (seconds <= 0) {
        _followUnit = true;
        return;
    }
    const tDateTime stamp(seconds);
    FatSetClock(stamp.mSecond, stamp.mMinute, stamp.mHour, stamp.mDay, stamp.mMonth, stamp.mYear);
}

void FatSetUnitTime(int32_t seconds) { _unitTime.store(seconds, std::memory_order_relaxed); }
