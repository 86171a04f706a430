// The result item of a current station point (kind 11): where it stands on the screen, the
// present current (zero when the prediction failed), and the map and station number that the
// current requests read the station by.
#pragma once

#include <cstdint>

#include "base/MercatorPoint.h"
#include "map/search/MapItem.h"
#include "events/requests/CurrentEvent.h"

class tCurrentStationItem : public tMapItem {
public:
    tCurrentStationItem() : tMapItem(kCurrentStation) {}

    tPoint16 mScreen;
    tCurrentEvent mEvent;
    int32_t mMapIndex = -1;
    int32_t mStation = 0;
    uint8_t mFresh = 1;  // set on creation
};
