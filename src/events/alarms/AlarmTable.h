// The table of the unit's 38 alarms: text, play mode, time-out, priority, sounds, the alarms
// each one clears, and the settings record that may hold a user-chosen sound.
#pragma once

#include <cstdint>

#include "base/time/DstRule.h"

enum tAlarmId : int32_t {
    kAlarmDeep = 0,
    kAlarmShallow = 1,
    kAlarmSonarLog10 = 7,
    kAlarmSonarLog5 = 8,
    kAlarmGpsAutoSearch = 9,
    kAlarmPositionLost = 10,
    kAlarmPositionAcquired = 11,
    kAlarmDgpsLost = 12,
    kAlarmDgpsAcquired = 13,
    kAlarmArrival = 14,
    kAlarmOffCourse = 15,
    kAlarmDestinationPassed = 16,
    kAlarmAnchor = 17,
    kAlarmSimulator = 18,
    kAlarmReplaceBatteries = 19,
    kAlarmLowBattery = 20,
    kAlarmNoBatteries = 21,
    kAlarmShutDown = 22,
    kAlarmDownTimer = 23,
    kAlarmUpTimer = 24,
    kAlarmClock = 25,
    kAlarmStorageLow = 26,
    kAlarmDeviceIn = 27,
    kAlarmDeviceOut = 28,
    kAlarmWaasLost = 29,
    kAlarmWaasAcquired = 30,
    kAlarmDemoMode = 31,
    kAlarmDisclaimer = 32,
    kAlarmMapNotice = 33,
    kAlarmSupply = 34,
    kAlarmCompass = 35,
    kAlarmAltitude = 36,
    kAlarmWeather = 37,
};

inline constexpr int32_t kAlarmCount = 38;
inline constexpr int16_t kAlarmStays = -1;  // time-out: until dismissed

struct tAlarmDefinition {
    const tTextArray* mText;  // null: no text of its own
    int32_t mPlayMode;        // 1: does not interrupt a sequence that plays
    int16_t mTimeout;         // seconds; kAlarmStays, or 0 for a sound only
    uint16_t mPriority;       // compared as int16, higher first
    int32_t mClearCount;
    const int32_t* mClears;    // alarm ids cleared before this one is raised
    int32_t mUserSoundRecord;  // settings record 46..63, or -1
};

extern const tAlarmDefinition kAlarmTable[kAlarmCount];
