// The raw tide constants record of a map file's station section (1001 bytes): the datum and
// the harmonic constants {amplitude in feet, phase in radians} of the constituent slots, as
// DataSearch and the map renderer read it before the tide predictor converts it.
#pragma once

#include <cstdint>

#include "kernel/memory/RefArray.h"
#include "map/stations/StationPair.h"

class tStream;

struct tTideConstantsRecord {
    static constexpr int32_t kBytes = 1001;

    uint16_t mFirst = 0;
    double mDatum = 0.0;  // mean water level above chart datum, feet
    uint16_t mSecond = 0;
    uint16_t mCount = 0;  // pairs in mPairs
    tRefArray<tStationPair> mPairs;
};

// Reads the record at the stream's position and passes over all its bytes. The pair count is
// bounded by the pairs that the record's bytes hold; a read past the data leaves the fields it
// did not reach as they were.
void ReadTideConstantsRecord(tStream& stream, tTideConstantsRecord* out);
