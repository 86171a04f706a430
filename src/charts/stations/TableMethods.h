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
tChartStatus StreamTableSeries(const tChartStationDb& db, const tPredictionStart& start,
                               int32_t time, int32_t count, int32_t step,
                               tEngineCurrentEvent* records, uint8_t state);
tChartStatus StreamTableEvents(const tChartStationDb& db, const tPredictionStart& start,
                               tEngineCurrentEvent events[kCurrentEventsPerDay]);
