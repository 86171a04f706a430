// A tide (kind 10) or current (kind 11) station of a chart as a map item: the chart handle
// (with its engine context in the upper 16 bits) and the station number. DataSearch hands a
// day request on such an item to the chart host instead of the map files' predictor.
#pragma once

#include <cstdint>

#include "map/search/MapItem.h"

class tChartStationItem : public tMapItem {
public:
    tChartStationItem(int32_t kind, int32_t chartHandle, int32_t station)
        : tMapItem(kind), mChartHandle(chartHandle), mStation(station) {}

    int32_t mChartHandle;
    int32_t mStation;
    int16_t mScreenX = 0;
    int16_t mScreenY = 0;
};
