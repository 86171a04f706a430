// The result item of a tide station point of a map file (kind 10): where it stands on the
// screen, the present height with the high and low water around it (empty events when the
// prediction failed), and the map and station number that the tide requests read the station
// by.
#pragma once

#include <cstdint>

#include "map/search/ScreenItem.h"

class tTideStationItem : public tScreenItem {
public:
    tTideStationItem() : tScreenItem(kTideStation) {}

    int32_t mMapIndex = -1;
    int32_t mStation = 0;
    uint8_t mFresh = 1;  // set on creation
};
