// The Moon's principal phases for the four-constituent tides and the tidal-stream tables: the
// times of new moon, first quarter, full moon and last quarter by lunation (the mean lunation
// with the principal periodic terms, table sines), the phases around a moment and the
// spring-neap fraction.
#pragma once

#include <cstdint>

#include "charts/stations/StationStatus.h"

enum : int32_t {
    kMoonNew = 0,
    kMoonFirstQuarter = 1,
    kMoonFull = 2,
    kMoonLastQuarter = 3,
};

// The Julian day of the phase of lunation k (0 the new moon of 1900 January).
double MoonPhase(double lunation, int32_t type);
// Julian days and seconds since 1970 (UTC).
double SecondsToJulian(double seconds);
double JulianToSeconds(double julian);

// The last phase at or before (the first after) seconds; with principalOnly only new and full
// moons count. 0x1001d when none is found within five lunations.
tChartStatus PreviousPhase(double seconds, bool principalOnly, double* when, int32_t* type);
tChartStatus NextPhase(double seconds, bool principalOnly, double* when, int32_t* type);

// Days from the previous phase (a) and to the next (b), each rounded up: b / (a + b), and the
// next phase's type.
tChartStatus SpringNeapFraction(double seconds, double* fraction, int32_t* nextType);
