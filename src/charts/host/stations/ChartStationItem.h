// A tide (kind 10) or current (kind 11) station of a chart as a map item: the chart handle
// (with its engine context in the upper 16 bits) and the station number, and the values
// predicted when it was picked: a tide station's present height and the day's extremes, a
// current station's present current. DataSearch hands a day request on such an item to the
// chart host instead of the map files' predictor.
#pragma once

#include <cstdint>

#include "map/search/ScreenItem.h"

// The screen point and values are the base's: a tide station's present height (kind 5 rising
// or 6 falling) with the day's highest and lowest events, a current station's present current.
class tChartStationItem : public tScreenItem {
public:
    tChartStationItem(int32_t kind, int32_t chartHandle, int32_t station)
        : tScreenItem(kind), mChartHandle(chartHandle), mStation(station) {}

    int32_t mChartHandle;
    int32_t mStation;
};
