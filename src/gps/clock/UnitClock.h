// The unit clock kept by the GPS server: UTC seconds since 2000-01-01 advanced by the host
// tick, the UTC offset and the daylight-saving offset and rule that turn it into local time,
// and the discipline that sets, steps or slews it from receiver time and derives the UTC
// offset from a user's date entry. The seconds counter is guarded by the kernel lock (the tick
// thread advances it); everything else belongs to the GPS server and is used under its mutex.
#pragma once

#include <cstdint>

#include "base/time/DateTime.h"
#include "base/time/DstRule.h"
#include "base/time/SecondClock.h"
#include "host/HostClock.h"

struct tGpsUserDate;

class tUnitClock {
public:
    // Set from the PC's local time and the UTC offset its zone has in force at that moment.
    explicit tUnitClock(const tHostLocalTime& host);

    // Host tick thread: adds the milliseconds (negative slows the clock). True, with the new
    // seconds, when the whole seconds changed.
    bool Advance(int32_t milliseconds, int32_t* seconds);
    // The milliseconds Advance must add before the whole seconds change (at least 1).
    int32_t MillisecondsToNextSecond() const;
    int32_t Seconds() const { return mClock.Seconds(); }
    int32_t Milliseconds() const { return mClock.Milliseconds(); }

    // The one-second tick: the daylight offset again and the local time of UTC seconds.
    void Tick(int32_t seconds);

    // Record 22 found when DataStorage is located: the user's offset and its pending flag.
    void ApplyUserDate(const tGpsUserDate& userDate);
    // Reads the time-zone record (88) into the rule selection and rule, then the daylight
    // offset again.
    void ReloadTimeZone();
    // A receiver's UTC time. A time whose fields lie outside the calendar counts as invalid.
    void Discipline(const tDateTime& utc, bool valid, bool noStep);
    // The user's entry of the local date and time (record 22 written and committed).
    void SetDateTime(const tDateTime& local);
    // Reads record 22: false, and the user-date flag cleared, when it cannot be read.
    bool IsDateTimeSetByUser();

    int32_t UtcOffset() const { return mUtcOffset; }
    int32_t DaylightOffset() const { return mDaylight; }
    const tDateTime& Local() const { return mLocal; }
    int32_t LocalSeconds() const { return mLocal.ToSeconds(); }
    bool OffsetPending() const { return mOffsetPending; }
    bool SetFromReceiver() const { return mSetFromReceiver; }
    bool UserDateSet() const { return mUserDateSet; }
    int32_t RuleSelection() const { return mSelection; }

    // An offset rounded to the nearest quarter hour and brought into -54000..54000 s.
    static int32_t RoundOffset(int32_t seconds);
    // A receiver time the clock is set from: a calendar time of a year after 2001.
    static bool IsReceiverTime(const tDateTime& utc);

private:
    void _ComputeDaylight(int32_t utcSeconds);

    tSecondClock mClock;
    int32_t mUtcOffset = 0;         // local = UTC + UTC offset + daylight offset
    bool mOffsetPending = false;    // to be derived again from the next valid receiver time
    bool mSetFromReceiver = false;  // set once from a valid receiver time
    tDateTime mLocal;
    bool mUserDateSet = false;  // record 22 exists
    int32_t mDaylight = 0;      // 0 or 3600
    tDstRule mRule;
    int32_t mSelection;  // -2 none, -1 the stored rule, n >= 0 row n of the preset table
};
