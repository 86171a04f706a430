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

// Where a moment lies in the table: the hours from its reference high water, and, between the
// +6 hours of one high water and the -6 hours of the next when they lie more than 12 hours
// apart, the length of that gap in hours (0 elsewhere). The table says nothing of the gap: the
// stream runs from the +6 entry to the -6 entry across it, so that it is at the -6 entry (and
// the slack listed there) at the gap's end.
struct tStreamPlace {
    double mHours = 0;
    double mGap = 0;
};

// The standard port's high waters kept by a prediction, and the port's dates they cover (days
// since 1970 in the port's zone).
struct tStreamHighWaters {
    std::vector<double> mTimes;  // UTC seconds, in time order, one a tide
    int64_t mFirstDay = 1;
    int64_t mLastDay = 0;
    std::vector<std::vector<double>> mDays;  // each date's own, mFirstDay first
};

struct tStreamWork {
    tFourConstituentWork mStandard;
    tStreamTable mTable;
    tStreamHighWaters mHighs;
};

// Makes the work's high waters cover the port's dates from the one before `from`'s to the one
// after `to`'s (UTC seconds), finding them only when they do not yet. Every prediction of the
// table reads its reference high waters from this one list, so that the events, the day's
// curve and the present value count their hours from the same high waters.
tChartStatus StreamCoverHighWaters(tStreamWork& work, double from, double to);

// Where utc lies in the table, from the high waters around it.
tChartStatus StreamPlaceAt(const tStreamHighWaters& highs, double utc, tStreamPlace* place);

// Speed and direction interpolated between the hour entries at a place (offsets outside -6 to
// +6 outside a gap take the end entries).
void StreamAt(const tStreamTable& table, const double rates[kStreamHours],
              const tStreamPlace& place, double* speed, double* direction);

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
