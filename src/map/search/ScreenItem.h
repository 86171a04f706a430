// A map item that stands at a screen point of the view it was picked in, drawn again there by
// its kind when it is marked: the charts' navigation-aid labels and ports (kinds 4 and 5) by
// their symbol, tide and current stations (kinds 10 and 11, of map files and of charts) with
// the values predicted when they were picked.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "events/requests/CurrentEvent.h"
#include "events/requests/TideEvent.h"
#include "map/search/MapItem.h"

class tScreenItem : public tMapItem {
public:
    explicit tScreenItem(int32_t kind) : tMapItem(kind) {}

    tPoint16 mScreen;
    int32_t mSymbolSet = 0;  // kinds 4 and 5
    int32_t mSymbol = 0;
    tTideEvent mNow;   // tide stations: the present height and the extremes around it (empty
    tTideEvent mHigh;  // events when the prediction failed)
    tTideEvent mLow;
    tCurrentEvent mCurrent;  // current stations: the present current
};
