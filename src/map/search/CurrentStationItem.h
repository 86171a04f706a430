// The result item of a current station point of a map file (kind 11): where it stands on the
// screen, the present current (zero when the prediction failed), and the map and station
// number that the current requests read the station by.
#pragma once

#include <cstdint>

#include "map/search/ScreenItem.h"

class tCurrentStationItem : public tScreenItem {
public:
    tCurrentStationItem() : tScreenItem(kCurrentStation) {}

    int32_t mMapIndex = -1;
    int32_t mStation = 0;
    uint8_t mFresh = 1;  // set on creation
};
