// One station's harmonic constants loaded for a data year (and the next, for New Year), and
// their evaluation: the normalised sum S(t) of the constituents and its derivatives, with the
// two years blended across the New Year, and the bounds of the derivatives that size the steps
// of the extreme and crossing searches. Times are UTC seconds since 1970 as doubles; each set
// knows its station's zone. A set belongs to one prediction call.
#pragma once

#include <cstdint>
#include <vector>

#include "charts/stations/ChartStationDb.h"

inline constexpr int32_t kMostConstituents = 150;

struct tHarmonicSet {
    int32_t mCount = 0;
    int32_t mComponents = 1;
    bool mSquareRoot = false;
    bool mRotate = false;        // two components turned by the flood direction
    bool mHasNext = false;       // the next year's factors are loaded
    int32_t mZone = 0;           // seconds east of UTC
    int64_t mYearStart[2] = {};  // UTC seconds of 1 January 00:00 (station time)
    double mD[2] = {1, 1};
    double mMean[2] = {};  // Z0 for tides, the component means for currents
    double mFloodDirection = 0;
    double mEbbDirection = 0;
    double mSpeed[kMostConstituents] = {};
    double mPhase[2][kMostConstituents] = {};          // [component], radians
    double mArgument[2][kMostConstituents] = {};       // [year], radians
    double mNormalised[2][2][kMostConstituents] = {};  // [year][component]
    double mBound[2][4] = {};                          // [component][order], already x 1.1
    double mSlowLimit = 6e-6;
};

// The subordinate part of a tide or current record.
struct tSubordinatePart {
    bool mPresent = false;
    // Tides: high-water time (s), ratio, offset; low-water time, ratio, offset.
    // Currents: slack before flood, max flood, slack before ebb, max ebb (s), flood ratio, ebb
    // ratio, flood direction, ebb direction.
    double mValues[8] = {};
};

// Reads the station's prediction record at offset of the data section of itemId: the
// subordinate part when it names a reference, then the harmonic part (its own or the
// reference's), with the constituents of year (and year + 1).
tChartStatus LoadHarmonicTide(const tChartStationDb& db, int32_t itemId, uint32_t offset,
                              int32_t year, tHarmonicSet& set, tSubordinatePart& subordinate);
tChartStatus LoadHarmonicCurrent(const tChartStationDb& db, int32_t itemId, uint32_t offset,
                                 int32_t year, tHarmonicSet& set, tSubordinatePart& subordinate);

// S and its derivatives up to order (at most 3) at utc; kStationSearchFailed outside the data.
tChartStatus HarmonicAtTime(const tHarmonicSet& set, int32_t component, double utc, int32_t order,
                            double* values);
double HarmonicSum(const tHarmonicSet& set, int32_t component, int32_t year, double t,
                   int32_t order);
// The component's value in its unit at utc (D x S + mean, or the square-root form).
tChartStatus HarmonicValue(const tHarmonicSet& set, int32_t component, double utc, double* value);
// The mean level: Z0 plus the constituents slower than 6e-6 rad/s.
tChartStatus HarmonicMeanLevel(const tHarmonicSet& set, double utc, double* level);

// The next turn of the component after utc: its time (the bracket's later end, within 15 s)
// and whether it is a maximum. Gives up after 48 hours.
tChartStatus NextExtreme(const tHarmonicSet& set, int32_t component, double utc, double* time,
                         bool* maximum);
// The next time S crosses threshold (a value of S).
tChartStatus NextCrossing(const tHarmonicSet& set, int32_t component, double utc, double threshold,
                          double* time);
// The value of S at which the component's value equals value.
double HarmonicSOfValue(const tHarmonicSet& set, int32_t component, double value);
