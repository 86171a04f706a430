// The receiver command sentences of an NMEA (SiRF-style) receiver and the power sentence, and
// the GPS week and time of week they carry. Each builder returns the sentence from "$" to its
// last field; the SerialServer appends the checksum when it writes it to port 0.
#pragma once

#include <cstdint>

#include "base/geo/Position.h"
#include "base/text/String.h"
#include "base/time/DateTime.h"

struct tGpsWeekTime {
    int32_t mWeek = 0;        // weeks since 1980-01-06
    int32_t mTimeOfWeek = 0;  // seconds into the week, GPS time (UTC + 13 s)
};

// GPS week and time of week of a UTC date-time.
tGpsWeekTime GpsWeekTime(const tDateTime& utc);

// "$PSRF104,": the position in degrees with four decimals, the altitude in whole metres, the
// clock offset 96000, the time of week and week of the UTC seconds since 2000, 12 channels and
// the reset configuration.
tString BuildPsrf104Sentence(const tPosition& position, double altitudeMetres, int32_t utcSeconds,
                             int32_t resetConfiguration);
// "$PSRF108,": the count, then each of the count bytes.
tString BuildPsrf108Sentence(int32_t count, const uint8_t* bytes);
// "$PSRF109,a,b".
tString BuildPsrf109Sentence(int32_t a, int32_t b);
// "$PTSRPWR," and the six values.
tString BuildPowerSentence(const int32_t values[6]);
