// A chart station's prediction turned into the system's own records: the engine's tide and
// current events as tTideEvent and tCurrentEvent, the day of a tide or current station as the
// prediction a tTideStation or tCurrentStation reply carries, and the present values the map
// draws beside a station. Times on this side are seconds since 2000-01-01 in local time; the
// database must already be open with the host's zone set.
#pragma once

#include <cstdint>

#include "charts/stations/ChartPrediction.h"
#include "events/requests/CurrentPrediction.h"
#include "events/requests/TidePrediction.h"

// The engine's sampling of a day for h wanted samples: h is limited to 179, e is the smallest
// divisor of 500 above 1 with 500 / e <= h and the engine yields U = 500 / e samples over 25
// hours. False when h is below 1 (no divisor fits).
struct tEngineSampling {
    int32_t mWanted = 0;  // h
    int32_t mStep = 0;    // e
    int32_t mCount = 0;   // U
};
bool EngineSampling(int32_t wanted, tEngineSampling* sampling);

// Local seconds since 2000 as an engine date (DDMMYY) and time of day (HHMMSS).
void EngineDateTimeOf(int32_t localSeconds, int32_t* date, int32_t* time);
// The start of the day holding localSeconds.
int32_t DayStartOf(int32_t localSeconds);

// An engine event at the date and time of reference (its day's seconds with the event's hour
// and minute).
tTideEvent ChartTideEventToHost(const tEngineTideEvent& event, int32_t reference);
tCurrentEvent ChartCurrentEventToHost(const tEngineCurrentEvent& event, int32_t reference);

// The high and low waters of a day's valid engine samples (at least two): the turns of the
// curve, a later turn of the same kind only past 0.015 m, and the rules for a day without a
// low or without a high water. A day with neither leaves all five slots empty (kind 6).
void TideExtremesFromSamples(const tEngineTideEvent* samples, int32_t count,
                             tEngineTideEvent events[kTideEventsPerDay]);

// The number of valid engine tide samples: those up to the first kind outside 1 to 7.
int32_t ValidTideSamples(const tEngineTideEvent* samples, int32_t count);

// The station's name in capitalised words, at most 31 characters; empty when unreadable.
tString ChartStationName(const tChartStationDb& db, int32_t station);

// Fills the day of a tide station from 00:00 of day (local seconds); wanted is the request's
// sample count. A failing engine call leaves the prediction as far as it was filled.
tChartStatus ChartTideDay(tChartStationDb& db, int32_t station, int32_t day, int32_t wanted,
                          tTidePrediction* prediction);
tChartStatus ChartCurrentDay(tChartStationDb& db, int32_t station, int32_t day, int32_t wanted,
                             tCurrentPrediction* prediction);

// The present height at t (kind 5 rising, 6 falling by the height 900 seconds later).
bool ChartTideNowAt(tChartStationDb& db, int32_t station, int32_t t, tTideEvent* now);
// The highest and the lowest of the day's events.
bool ChartTideExtremesAt(tChartStationDb& db, int32_t station, int32_t t, tTideEvent* highest,
                         tTideEvent* lowest);
// The present current at t, as a state-0 event (kind 4).
bool ChartCurrentNowAt(tChartStationDb& db, int32_t station, int32_t t, tCurrentEvent* now);
