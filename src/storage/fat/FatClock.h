// The FAT layer's clock, which stamps new and rewritten directory entries, and the conversion
// between FAT date and time fields and seconds since 2000-01-01 00:00:00.
#pragma once

#include <cstdint>

// Until the first call the clock holds 00:00:00 on 1 January 2000. Values outside their
// ranges are brought into them (years to 1980..2107).
void FatSetClock(int32_t second, int32_t minute, int32_t hour, int32_t day, int32_t month,
                 int32_t year);
// The clock as FAT time (second / 2 + minute * 32 + hour * 2048) and FAT date
// (day + month * 32 + (year - 1980) * 512).
uint16_t FatClockTime();
uint16_t FatClockDate();

// Seconds since 2000-01-01 00:00:00 of a FAT date and time (negative before 2000).
int32_t FatStampToSeconds(uint16_t date, uint16_t time);
// Sets the clock to a time given in seconds since 2000-01-01 00:00:00. 0 (or less) is what
// callers give when they know no time: the clock then follows the unit's time, so that files
// written before the unit has a fix carry the date and time its pages show.
void FatSetClockSeconds(int32_t seconds);
// The unit's local time in seconds since 2000-01-01 00:00:00, kept up to date by the unit's
// clock (0: none known, which stamps 1 January 2000). Safe from any thread.
void FatSetUnitTime(int32_t seconds);
