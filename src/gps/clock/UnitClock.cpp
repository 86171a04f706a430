#include "gps/clock/UnitClock.h"

#include <cstdlib>

#include "base/numeric/Random.h"
#include "base/settings/BaseSettings.h"
#include "gps/server/GpsSettings.h"
#include "kernel/tasks/HostTick.h"
#include "kernel/tasks/KernelLock.h"

namespace {

constexpr int32_t kQuarterHour = 900;
constexpr int32_t kDay = 86400;
constexpr int32_t kMaxOffset = 54000;
// Receiver times in or before this year do not set the clock.
constexpr int32_t kLastUnsetYear = 2001;
// Differences below this many seconds are slewed, larger ones stepped.
constexpr int32_t kStepSeconds = 3;
constexpr int32_t kSlewMs = 50;

bool _Calendar(const tDateTime& t) {
    return t.mMonth >= 1 && t.mMonth <= 12 && t.mDay >= 1 &&
           t.mDay <= DaysInMonth(t.mMonth, t.mYear) && t.mHour >= 0 && t.mHour < 24 &&
           t.mMinute >= 0 && t.mMinute < 60 && t.mSecond >= 0 && t.mSecond < 60 && t.mYear >= 2000;
}

}  // namespace

tUnitClock::tUnitClock(const tHostLocalTime& host) : mSelection(kDaylightSavingOff) {
    mLocal.mYear = static_cast<int16_t>(host.year < 2000 ? 2000 : host.year);
    mLocal.mMonth = static_cast<int16_t>(host.month < 1 ? 1 : host.month);
    mLocal.mDay = static_cast<int16_t>(host.day);
    mLocal.mHour = static_cast<int16_t>(host.hour);
    mLocal.mMinute = static_cast<int16_t>(host.minute);
    mLocal.mSecond = static_cast<int16_t>(host.second);
    // The offset the zone has in force now, so the clock starts at true UTC in every season;
    // the daylight part of it stays in the UTC offset until a rule or the user says otherwise.
    mUtcOffset = host.utcOffsetSeconds;
    mClock.SetSeconds(mLocal.ToSeconds() - mUtcOffset);
}

bool tUnitClock::Advance(int32_t milliseconds, int32_t* seconds) {
    tKernelLock lock;
    const int32_t before = mClock.Seconds();
    mClock.AddMilliseconds(milliseconds);
    *seconds = mClock.Seconds();
    return *seconds != before;
}

int32_t tUnitClock::MillisecondsToNextSecond() const {
    // The seconds change once the milliseconds pass 1000 (a slew back can make them negative).
    const int32_t due = 1001 - mClock.Milliseconds();
    return due > 0 ? due : 1;
}

void tUnitClock::_ComputeDaylight(int32_t utcSeconds) {
    if (mSelection == kDaylightSavingOff) {
        mDaylight = 0;
        return;
    }
    // A selection beyond the preset table keeps the stored rule.
    if (mSelection >= 0 && mSelection < kDstPresetCount) mRule = kDstPresets[mSelection].mRule;
    mDaylight = DstOffset(tDateTime(utcSeconds + mUtcOffset), mRule);
}

void tUnitClock::Tick(int32_t seconds) {
    _ComputeDaylight(seconds);
    mLocal = tDateTime(seconds + mUtcOffset + mDaylight);
}

void tUnitClock::ApplyUserDate(const tGpsUserDate& userDate) {
    mUserDateSet = true;
    mUtcOffset = userDate.mUtcOffset;
    mOffsetPending = userDate.mOffsetPending;
}

void tUnitClock::ReloadTimeZone() {
    LoadTimeZone(nullptr, &mSelection, &mRule);
    _ComputeDaylight(mClock.Seconds());
}

int32_t tUnitClock::RoundOffset(int32_t seconds) {
    int32_t rounded = (seconds > 0 ? seconds + kQuarterHour / 2 : seconds - kQuarterHour / 2) /
                      kQuarterHour * kQuarterHour;
    rounded %= kDay;
    if (rounded > kMaxOffset) rounded -= kDay;
    if (rounded < -kMaxOffset) rounded += kDay;
    return rounded;
}

bool tUnitClock::IsReceiverTime(const tDateTime& utc) {
    return _Calendar(utc) && utc.mYear > kLastUnsetYear;
}

void tUnitClock::Discipline(const tDateTime& utc, bool valid, bool noStep) {
    if (!_Calendar(utc)) valid = false;
    const int32_t receiver = valid ? utc.ToSeconds() : 0;
    if (!mSetFromReceiver && valid && IsReceiverTime(utc)) {
        mClock.SetSeconds(receiver);
        mSetFromReceiver = true;
        WakeHostTick();
    }
    if (mOffsetPending) {
        if (!valid) return;
        mUtcOffset = RoundOffset(mLocal.ToSeconds() - mDaylight - mClock.Seconds());
        mOffsetPending = false;
        SaveUserDate({mUtcOffset, false});
        gRandom.Seed(mClock.Seconds());
    }
    // Steps and slews follow a clock that a receiver has set; before that a receiver time
    // (one of 2001 or earlier) leaves the PC's time alone.
    if (!valid || noStep || !mSetFromReceiver) return;
    const int32_t diff = receiver - mClock.Seconds();
    if (std::abs(diff) < kStepSeconds) {
        if (diff > 0) mClock.AddMilliseconds(kSlewMs);
        if (diff < 0) mClock.AddMilliseconds(-kSlewMs);
    } else {
        mClock.SetSeconds(receiver);
    }
    // The next whole second moved: the host tick sleeping towards it looks again.
    WakeHostTick();
}

void tUnitClock::SetDateTime(const tDateTime& local) {
    mLocal = local;
    mUserDateSet = true;
    mUtcOffset = local.ToSeconds() - mDaylight - mClock.Seconds();
    mOffsetPending = true;
    SaveUserDate({mUtcOffset, true});
    if (mSetFromReceiver) Discipline(tDateTime(mClock.Seconds()), true, false);
}

bool tUnitClock::IsDateTimeSetByUser() {
    tGpsUserDate userDate;
    if (!ReadUserDate(&userDate)) mUserDateSet = false;
    return mUserDateSet;
}
