// The raw current constants record of a map file's station section (609 bytes): two flags,
// the flood and ebb directions, two values and the harmonic constants of the constituent
// slots, as DataSearch and the map renderer read it before the current predictor converts it.
#pragma once

#include <cstdint>

#include "kernel/RefArray.h"
#include "map/stations/StationPair.h"

class tStream;

struct tCurrentConstantsRecord {
    static constexpr int32_t kBytes = 609;

    uint16_t mFirst = 0;
    uint8_t mFlags[2] = {};
    uint16_t mDirections[2] = {};
    double mValues[2] = {};
    uint16_t mCount = 0;  // pairs in mPairs
    tRefArray<tStationPair> mPairs;
};

// Reads the record at the stream's position and passes over all its bytes. The pair count is
// bounded by the pairs that the record's bytes hold; a read past the data leaves the fields it
// did not reach as they were.
void ReadCurrentConstantsRecord(tStream& stream, tCurrentConstantsRecord* out);
