// The entry points' branch for records of the four-constituent method (tides with flags 0x80
// or 0x90 in the high nibble, secondary ports 0x20) and of tidal-stream tables (currents 0x20):
// the same answers as the harmonic entry points, from the loaded prediction start.
#pragma once

#include <cstdint>

#include "charts/stations/ChartPrediction.h"
#include "charts/stations/PredictionSetUp.h"

bool IsFourConstituentTide(uint32_t flags);
bool IsStreamTable(uint32_t flags);

tChartStatus FourTideSeries(const tChartStationDb& db, const tPredictionStart& start,
                            int32_t time, int32_t count, int32_t step,
                            tEngineTideEvent* samples);
tChartStatus FourTideEvents(const tChartStationDb& db, const tPredictionStart& start,
                            tEngineTideEvent events[kTideEventsPerDay]);
// The present stream at time, in the table's own state (kCurrentStreamTable).
tChartStatus StreamTableNow(const tChartStationDb& db, const tPredictionStart& start, int32_t time,
                            tEngineCurrentEvent* event);
// count samples from time, one every step x 180 seconds, flooding or ebbing by the slacks of
// the table's events.
tChartStatus StreamTableSeries(const tChartStationDb& db, const tPredictionStart& start,
                               int32_t time, int32_t count, int32_t step,
                               tEngineCurrentEvent* records);
tChartStatus StreamTableEvents(const tChartStationDb& db, const tPredictionStart& start,
                               tEngineCurrentEvent events[kCurrentEventsPerDay]);
