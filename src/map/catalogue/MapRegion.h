// A map region selected for a view: which region of which open map, and the cells of its
// block grid the view needs (filled by the layer passes).
#pragma once

#include <cstdint>

#include "kernel/memory/RefArray.h"
#include "map/catalogue/BlockNode.h"

struct tMapRegion {
    int16_t nodeCount = 0;
    tRefArray<tBlockNode> nodes;
    int16_t mapIndex = 0;    // position of the map in the catalogue
    int32_t entryIndex = 0;  // its map-index entry
};
