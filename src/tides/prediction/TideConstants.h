// A tide station's harmonic constants as the tide predictor uses them: the datum and, for each
// constituent slot of tConstituentSpeeds, its amplitude (feet) and phase (radians). Loaded
// from the map file's raw constants record.
#pragma once

#include <cstdint>

#include "kernel/memory/RefArray.h"
#include "map/stations/TideConstantsRecord.h"

struct tTidePair {
    float mAmplitude = 0.0f;
    float mPhase = 0.0f;
};

struct tTideConstants {
    float mDatum = 0.0f;  // mean water level above chart datum, feet
    int32_t mCount = 0;
    tRefArray<tTidePair> mPairs;

    // Takes the datum and the pairs of the raw record, narrowed to float. At most 128 pairs
    // are taken (the slots there are), and no more than the record's array holds. False when
    // the heap cannot hold them (the constants are then empty).
    bool Load(const tTideConstantsRecord& raw);
};
