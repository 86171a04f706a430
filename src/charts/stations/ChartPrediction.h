// The six entry points by which the chart host predicts a chart station: tide height and
// current at a moment, as a series, and the day's events. Each reads the station's prediction
// record afresh and keeps its working state on its own call, so tasks of different priority may
// predict at once. Dates are DDMMYY and times HHMMSS in the host's zone (StationDbSetHostZone).
#pragma once

#include <cstdint>

#include "charts/stations/ChartStationDb.h"

enum : uint8_t {
    kTideHighWater = 0,
    kTideLowWater = 1,
    kTideSampleRising = 2,  // a sample of 0 or more
    kTideSampleFalling = 3,
    kTideInvalid = 6,
};

enum : uint8_t {
    kCurrentMaxFlood = 0,
    kCurrentMaxEbb = 1,
    kCurrentSlackBeforeFlood = 2,
    kCurrentSlackBeforeEbb = 3,
    kCurrentFlooding = 4,
    kCurrentEbbing = 5,
    kCurrentStreamTable = 6,  // a present value of a tidal-stream table
    kCurrentSearchSlack = 7,
    kCurrentNone = 8,
};

struct tEngineTideEvent {
    uint8_t mKind = kTideInvalid;
    int32_t mTime = 0;  // HHMMSS from 00:00 of the date
    double mHeight = 0;
};
static_assert(sizeof(tEngineTideEvent) == 16);

struct tEngineCurrentEvent {
    uint8_t mState = kCurrentNone;
    int32_t mTime = 0;
    double mDirection = 0;  // degrees; -1 none
    double mSpeed = 0;
};
static_assert(sizeof(tEngineCurrentEvent) == 24);

inline constexpr int32_t kTideEventsPerDay = 5;
inline constexpr int32_t kCurrentEventsPerDay = 11;
inline constexpr int32_t kSeriesStepSeconds = 180;

tChartStatus ChartTideNow(tChartStationDb& db, int32_t station, int32_t date, int32_t time,
                          tEngineTideEvent* sample);
// hours x 20 / step samples, one every step x 180 seconds, at most max.
tChartStatus ChartTideSeries(tChartStationDb& db, int32_t station, int32_t date, int32_t time,
                             int32_t hours, int32_t step, tEngineTideEvent* samples, int32_t max);
tChartStatus ChartTideEvents(tChartStationDb& db, int32_t station, int32_t date,
                             tEngineTideEvent events[kTideEventsPerDay]);
tChartStatus ChartCurrentNow(tChartStationDb& db, int32_t station, int32_t date, int32_t time,
                             tEngineCurrentEvent* event);
tChartStatus ChartCurrentSeries(tChartStationDb& db, int32_t station, int32_t date, int32_t time,
                                int32_t hours, int32_t step, tEngineCurrentEvent* records,
                                int32_t max);
tChartStatus ChartCurrentEvents(tChartStationDb& db, int32_t station, int32_t date,
                                tEngineCurrentEvent events[kCurrentEventsPerDay]);

// The record's direction correction: (direction + correction) mod 360 for a direction above 0.
double ApplyDirectionOffset(const tChartStationDb& db, double direction);
