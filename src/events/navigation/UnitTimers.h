// The alarm clock and the down and up timers, run on the GPS clock tick once a second by the
// navigation monitor. Their settings come from the timer records; the counts are not stored, so
// the timers never run across a power cycle. Pages read and set them under the monitor's mutex.
#pragma once

#include <cstdint>

#include "base/time/DateTime.h"

class tUnitTimers {
public:
    // Alarm ids raised by Tick.
    enum : int32_t { kDownTimerAlarm = 23, kUpTimerAlarm = 24, kAlarmClockAlarm = 25 };

    // Appliers of the alarm clock, down timer and up timer records (counts are not copied).
    void ApplyAlarmClock(bool on, int16_t second, int16_t minute, int16_t hour);
    void ApplyDownTimer(bool running, bool alarmOn, int32_t start);
    void ApplyUpTimer(bool running, bool alarmOn, int32_t alarmTime);
    // At start-up: both timers stopped, the down count back to its start, the up count 0.
    void StopAll();

    // One clock second: fills alarms (up to three ids) and returns their number.
    int32_t Tick(const tDateTime& localTime, int32_t* alarms);

    uint8_t mAlarmClockOn = 0;
    tDateTime mAlarmTime;  // local second, minute and hour
    uint8_t mDownRunning = 0;
    uint8_t mDownAlarmOn = 1;
    int32_t mDownStart = 60;
    int32_t mDownRemaining = 60;
    uint8_t mUpRunning = 0;
    uint8_t mUpAlarmOn = 1;
    int32_t mUpAlarmTime = 60;
    int32_t mUpCount = 0;
};
