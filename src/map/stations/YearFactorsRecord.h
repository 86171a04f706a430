// The raw year row of a map file's station section (1029 bytes): for one calendar year the
// node factor and equilibrium argument (radians, at 00:00 on 1 January) of each constituent
// slot, as DataSearch and the map renderer read it for the tide and current predictors.
#pragma once

#include <cstdint>

#include "kernel/memory/RefArray.h"
#include "map/stations/StationPair.h"

class tStream;

struct tYearFactorsRecord {
    static constexpr int32_t kBytes = 1029;

    uint16_t mYear = 0;
    uint8_t mValid = 0;              // 1: the file marks the row valid
    tRefArray<tStationPair> mPairs;  // {node factor, equilibrium argument}
};

// Reads the record at the stream's position and passes over all its bytes. The pair count is
// bounded by the pairs that the record's bytes hold; a read past the data leaves the fields it
// did not reach as they were.
void ReadYearFactorsRecord(tStream& stream, tYearFactorsRecord* out);
