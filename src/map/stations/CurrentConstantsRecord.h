// The raw current constants record of a map file's station section (609 bytes): the valid flag
// and component kind, the flood and ebb directions, the two mean values and the harmonic
// constants of the constituent slots (pairs 0 to 36 the major component, 37 to 73 the minor
// one), as DataSearch and the map renderer read it before the current predictor converts it.
#pragma once

#include <cstdint>

#include "kernel/memory/RefArray.h"
#include "map/stations/StationPair.h"

class tStream;

struct tCurrentConstantsRecord {
    static constexpr int32_t kBytes = 609;

    uint16_t mFirst = 0;
    uint8_t mValid = 0;
    uint8_t mComponentKind = 0;  // 0: along the flood/ebb axis; 2: relative to the flood
    int16_t mFloodDirection = 0;
    int16_t mEbbDirection = 0;
    double mMeanMajor = 0.0;
    double mMeanMinor = 0.0;
    uint16_t mCount = 0;             // pairs in mPairs
    tRefArray<tStationPair> mPairs;  // {amplitude, phase in radians}
};

// Reads the record at the stream's position and passes over all its bytes. The pair count is
// bounded by the pairs that the record's bytes hold; a read past the data leaves the fields it
// did not reach as they were.
void ReadCurrentConstantsRecord(tStream& stream, tCurrentConstantsRecord* out);
