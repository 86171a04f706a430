// The sun and moon calculations of the SunMoon server: sunrise and sunset from the sun's
// equatorial position for one day, moonrise and moonset from a short lunar series, the moon's
// illuminated fraction and the next phase quarter, and the hand-over of hours to local dates.
#pragma once

#include <cstdint>

#include "base/time/DateTime.h"

// Sun flags: bit 1 no rise given, bit 0 no set given; 0x23 below the altitude all day, 0x13
// above it all day.
inline constexpr int16_t kSunNoSet = 0x01;
inline constexpr int16_t kSunNoRise = 0x02;
inline constexpr int16_t kSunAlwaysDown = 0x23;
inline constexpr int16_t kSunAlwaysUp = 0x13;
// Moon flags.
inline constexpr int16_t kMoonNoSet = 0x01;
inline constexpr int16_t kMoonNoRise = 0x02;

// The standard altitude of sunrise and sunset: 34 minutes of arc below the horizon.
inline constexpr double kSunAltitude = -34.0 / 60.0;

struct tSunTimes {
    double rise = 0.0;  // UTC hours from 0h of the date
    double set = 0.0;
    int16_t flags = 0;
};

// Latitude and longitude in degrees (east positive); altitude in degrees; with the upper-limb
// flag the altitude allows for the sun's semidiameter at its distance.
tSunTimes SunRiseSet(int32_t year, int32_t month, int32_t day, double latitude, double longitude,
                     double altitude, bool upperLimb);

// Days since the epoch of the moon series (half-integers: 0h UT); the Julian day is this plus
// 2447689.
double JulianDayNumber(int32_t month, int32_t day, int32_t year);

struct tMoonTimes {
    double rise = -1.0;  // UTC radians from 0h of the date (2 pi = one day); -1 none
    double set = -1.0;
    double fraction = 0.0;    // illuminated, 0 new to 1 full
    int32_t nextQuarter = 0;  // 0 new, 1 first quarter, 2 full, 3 last quarter, 4 next new
};

// Latitude and longitude in radians (east positive); the UTC offset in seconds, of which only
// whole hours set the zone of the day searched.
tMoonTimes MoonRiseSet(int32_t utcOffset, int32_t year, int32_t month, int32_t day, double latitude,
                       double longitude);

// The local date-time of the hours after 0h of the date, rounded to the minute.
tDateTime HoursToLocalDate(const tDateTime& date, double hours, int32_t utcOffset);
