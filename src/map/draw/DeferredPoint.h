// A label mark that the line renderer leaves during a layer's passes, drawn by
// tMapDrawJob::DrawDeferredPoints once the passes are done: its text, the symbol the mark
// carries (-1: the band's default), the map and point definition that style it, its screen
// point and the direction of the line there.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"

struct tDeferredPoint {
    tString text;  // shared by the marks of one line's attached item
    int32_t symbol = -1;
    int32_t mapIndex = -1;
    tPoint16 position;
    uint16_t definition = 0;
    int16_t angle = 0;  // degrees, -90..90
};
