// The result item of a picked area (kind 3): the block resolution it was decoded at and a copy
// of the drawing record of the band it was picked in.
#pragma once

#include <cstdint>

#include "map/search/MapItem.h"
#include "map/style/AreaDrawing.h"

class tMapAreaItem : public tMapItem {
public:
    tMapAreaItem() : tMapItem(kArea) {}

    int32_t mResolution = 0;
    tAreaDrawing mDrawing;
};
