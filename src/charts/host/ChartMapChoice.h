// What the chart host reads of a map window's data choice (settings record 32): whether it
// shows vector charts and the chosen chart's name. The record belongs to the map settings;
// until their loader exists this reads the record's stream directly and leaves a missing
// record alone (map kind 0, no name).
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "map/settings/MapSettingsRecords.h"

inline constexpr int32_t kMapKindVectorCharts = 3;

struct tChartMapChoice {
    int32_t mMapKind = 0;
    tString mChartName;  // empty: any chart
};

void LoadChartMapChoice(int16_t view, tChartMapChoice* choice);
