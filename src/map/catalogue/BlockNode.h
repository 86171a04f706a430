// A cell of a map region's block grid, as the layer passes read it: where its feature entries
// lie, a nested grid of children, and the walk state that lets the job of one layer go on
// where the job of the layer before stopped.
#pragma once

#include <cstdint>

#include "kernel/memory/RefArray.h"
#include "storage/flash/FileStream.h"

struct tBlockNode {
    int16_t childCount = 0;
    tRefArray<tBlockNode> children;
    int32_t dataStart = -1;  // first feature entry, or -1 for an empty cell
    int32_t dataEnd = 0;     // feature data offsets are relative to it
    int32_t resumePosition = -1;
    int16_t deferredLevel = 0;
    int16_t currentLevel = -1;
    uint8_t skipCount = 1;  // a count precedes the entries at the data start
    int32_t startPosition = -1;
    // The cell box {northing 0, easting 0, northing 1, easting 1}, for pruning covered cells.
    int32_t box[4] = {};
    // The windows of the entry and feature data streams where the last layer's walk of this
    // cell stopped: the next layer's walk starts inside them. They go with the view's regions.
    tStreamWindow entryWindow;
    tStreamWindow dataWindow;
};
