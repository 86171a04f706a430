// A tide (kind 10) or current (kind 11) station of a chart as a map item: the chart handle
// (with its engine context in the upper 16 bits) and the station number, and the values
// predicted when it was picked: a tide station's present height and the day's extremes, a
// current station's present current. DataSearch hands a day request on such an item to the
// chart host instead of the map files' predictor.
#pragma once

#include <cstdint>

#include "events/requests/CurrentEvent.h"
#include "events/requests/TideEvent.h"
#include "map/search/MapItem.h"

class tChartStationItem : public tMapItem {
public:
    tChartStationItem(int32_t kind, int32_t chartHandle, int32_t station)
        : tMapItem(kind), mChartHandle(chartHandle), mStation(station) {}

    int32_t mChartHandle;
    int32_t mStation;
    int16_t mScreenX = 0;
    int16_t mScreenY = 0;
    tTideEvent mPresentHeight;  // tide stations: kind 5 rising or 6 falling
    tTideEvent mHighest;        // tide stations: the day's highest and lowest events
    tTideEvent mLowest;
    tCurrentEvent mPresentCurrent;  // current stations
};
