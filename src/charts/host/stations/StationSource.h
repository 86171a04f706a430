// Opens the station database of a chart for the host: a cell-indexed chart reads the first base
// of its record-6 list (source 2), a plain chart its cartridge (source 1); then the kind filter
// and the host's zone from the UTC offset in seconds.
#pragma once

#include <cstdint>

#include "charts/stations/ChartStationDb.h"

tChartStatus OpenChartStations(tChartStationDb& db, int32_t handle, bool indexed, int32_t kind,
                               int32_t utcOffset);
// An offset in seconds east of UTC as signed HHMMSS.
int32_t ZoneHhmmss(int32_t seconds);
