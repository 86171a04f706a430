// The result item of a tide station point (kind 10): where it stands on the screen, the
// present height with the high and low water around it (empty events when the prediction
// failed), and the map and station number that the tide requests read the station by.
#pragma once

#include <cstdint>

#include "base/MercatorPoint.h"
#include "events/requests/TideEvent.h"
#include "map/search/MapItem.h"

class tTideStationItem : public tMapItem {
public:
    tTideStationItem() : tMapItem(kTideStation) {}

    tPoint16 mScreen;
    tTideEvent mNow;
    tTideEvent mHigh;
    tTideEvent mLow;
    int32_t mMapIndex = -1;
    int32_t mStation = 0;
    uint8_t mFresh = 1;  // set on creation
};
