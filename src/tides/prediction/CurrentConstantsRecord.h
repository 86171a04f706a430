// The raw tidal-current constants record of a map file's station section, as the current
// requests of DataSearch and the map renderer hand it to the current predictor's loader
// (tCurrentConstants::Load): pairs 0 to 36 belong to the major component, 37 to 73 to the
// minor one.
#pragma once

#include <cstdint>

#include "kernel/RefArray.h"
#include "map/stations/StationPair.h"

struct tCurrentConstantsRecord {
    uint16_t mFirst = 0;
    uint8_t mValid = 0;
    uint8_t mComponentKind = 0;  // 0: along the flood/ebb axis; 2: relative to the flood
    int16_t mFloodDirection = 0;
    int16_t mEbbDirection = 0;
    double mMeanMajor = 0.0;
    double mMeanMinor = 0.0;
    tRefArray<tStationPair> mPairs;  // {amplitude, phase in radians}
};
