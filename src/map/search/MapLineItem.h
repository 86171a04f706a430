// The result item of a picked line (kind 2): the block resolution it was decoded at, its label
// value and a copy of the drawing record of the band it was picked in.
#pragma once

#include <cstdint>

#include "map/file/MapStream.h"
#include "map/search/MapItem.h"
#include "map/style/LineDrawing.h"

class tMapLineItem : public tMapItem {
public:
    tMapLineItem() : tMapItem(kLine) {}

    int32_t mResolution = 0;
    tByteAndWord mLabelValue;
    tLineDrawing mDrawing;
};
