// Tidal-stream tables: a station's rates and directions for the 13 hours from 6 hours before
// to 6 hours after high water at a four-constituent standard port, for springs and neaps,
// blended by the days from the Moon's principal phases.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "charts/stations/FourConstituentTide.h"

inline constexpr int32_t kStreamHours = 13;

struct tStreamTable {
    int32_t mZone = 0;
    double mDirection[kStreamHours] = {};  // degrees; negative invalid
    double mSpring[kStreamHours] = {};
    double mNeap[kStreamHours] = {};
};

tChartStatus ReadStreamTable(std::span<const uint8_t> data, tStreamTable* table);

// The 13 rates at the spring-neap fraction and the next phase's type; 0x10010021 for a table
// whose spring rates are all equal, 0x10010017 for a missing or negative rate.
tChartStatus StreamRates(const tStreamTable& table, double fraction, int32_t nextType,
                         double rates[kStreamHours]);

// The offset in hours from the reference high water at utc, from the standard port's high
// waters around it.
tChartStatus StreamHourOffset(tFourConstituentWork& standard, double utc, double* hours);

// Speed and direction interpolated between the hour entries at an offset in hours (offsets
// outside -6 to +6 take the end entries).
void StreamAt(const tStreamTable& table, const double rates[kStreamHours], double hours,
              double* speed, double* direction);

struct tStreamWork {
    tFourConstituentWork mStandard;
    tStreamTable mTable;
};

tChartStatus StreamNow(tStreamWork& work, double utc, tEngineCurrentEvent* event,
                       uint8_t state);
// The day's events from dayStart (UTC seconds of 00:00 of the date), as engine events relative
// to dayStart; 0x1001001f for a degenerate table (the flood-side events still listed).
tChartStatus StreamEvents(tStreamWork& work, double dayStart,
                          tEngineCurrentEvent events[kCurrentEventsPerDay]);

// A slack of the table's events: its time (UTC seconds) and whether the ebb begins there (a
// slack before ebb) or the flood (a slack before flood).
struct tStreamSlack {
    double mTime = 0;
    bool mEbbBegins = false;
};

// The slacks of the day's events of the date before dayStart's, of its own and of the next,
// in time order; a date whose events cannot be found adds none.
std::vector<tStreamSlack> StreamSlacks(tStreamWork& work, double dayStart);
// Whether the stream ebbs at utc: the last slack at or before it begins the ebb. Without a
// slack before it, or with slacks before flood only (a degenerate table), it floods.
bool StreamEbbs(const std::vector<tStreamSlack>& slacks, double utc);
