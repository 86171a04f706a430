// Tides by four constituents (M2, S2, K1, O1) with node factors and phase corrections computed
// for each day, shallow-water terms, seasonal changes of mean level and mean levels by days
// from spring tide; secondary ports follow a standard port through time and height
// differences. Times are UTC seconds since 1970 as doubles; a station's day is its own zone's.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "charts/stations/ChartPrediction.h"

inline constexpr int32_t kFourGroups = 4;  // M2, S2, K1, O1
inline constexpr int32_t kFourBlocks = 14;

struct tDayFactors {
    double mPhase[kFourGroups] = {};   // degrees, negated angle in [0, 360)
    double mFactor[kFourGroups] = {};  // node factor
};

// The factors of 00:00 of a date: full year and day of the year (0 for 1 January).
void DayFactors(int32_t year, int32_t dayOfYear, tDayFactors* factors);

// A standard port's constants as stored: 14 blocks of one constant or twelve monthly values
// (mean level, g and H of M2, S2, K1, O1, phi4, f4, phi6, f6, seasonal changes).
struct tFourConstituentPort {
    int32_t mZone = 0;               // seconds east of UTC
    double mLevels[4] = {};          // MHWS, MHWN, MLWN, MLWS in metres
    std::vector<double> mBlocks[kFourBlocks];
};

// The constants of one day and the day factors of that day and the next.
struct tFourConstituentDay {
    int64_t mDay = INT64_MIN;  // days since 1970 in the station's zone
    int32_t mMonth = 0;        // 0 to 11
    tDayFactors mThis;
    tDayFactors mNext;
    double mG[kFourGroups] = {};
    double mH[kFourGroups] = {};
    double mPhi4 = 0, mF4 = 0, mPhi6 = 0, mF6 = 0;
    double mZ0 = 0;
    double mSeasonal = 0;
};

// A standard port's record (flags high nibble 8 single set, 9 monthly sets).
tChartStatus ReadFourConstituentPort(std::span<const uint8_t> data, uint32_t flags,
                                     tFourConstituentPort* port);
// The seasonal change of a month from a block of twelve (0 when absent or missing).
double MonthlySeasonal(const std::vector<double>& block, int32_t month);

// One prediction's four-constituent state: the port and its last day.
struct tFourConstituentWork {
    tFourConstituentPort mPort;
    tFourConstituentDay mDay;
};

tChartStatus FourConstituentDay(tFourConstituentWork& work, double utc);
tChartStatus FourConstituentHeight(tFourConstituentWork& work, double utc, double* height);
tChartStatus FourConstituentSlope(tFourConstituentWork& work, double utc, double* slope);

// The next high or low water from t0: its time (rounded to the minute and refined), height and
// kind (kTideHighWater or kTideLowWater). Gives up (0x1001d) when the slope keeps its sign for
// 24 hours.
tChartStatus FindTurn(tFourConstituentWork& work, double t0, double* height, uint8_t* kind,
                      double* time);

// The turns of a date from 2 hours before its start (earlier by lead seconds), as UTC times;
// at most five, within 48 hours and not past the date's end plus lead.
struct tFourTurn {
    uint8_t mKind = kTideInvalid;
    double mTime = 0;
    double mHeight = 0;
};
tChartStatus FourConstituentTurns(tFourConstituentWork& work, double dayStart, double lead,
                                  tFourTurn turns[kTideEventsPerDay], int32_t* count);

// Loads a standard port's record (the station's own or a secondary port's reference).
tChartStatus LoadFourConstituentPort(const tChartStationDb& db, int32_t itemId, uint32_t offset,
                                     tFourConstituentPort* port);
