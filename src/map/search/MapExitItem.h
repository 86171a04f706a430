// The result item of a highway exit point (kind 8): a detail item named by its exit label,
// with what finds the exit again: the map, the record's name reference and the file position
// of its feature record.
#pragma once

#include <cstdint>

#include "map/search/MapDetailItem.h"

class tMapExitItem : public tMapDetailItem {
public:
    tMapExitItem() : tMapDetailItem(kExit) {}

    int16_t mMapIndex = -1;
    int32_t mNameReference = 0;
    int32_t mRecordPosition = 0;
};
