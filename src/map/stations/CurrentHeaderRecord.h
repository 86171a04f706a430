// The raw current station header of a map file's station section (19 bytes), as the current
// requests of DataSearch and the map renderer read it before the current predictor converts it.
#pragma once

#include <cstdint>

class tStream;

struct tCurrentHeaderRecord {
    static constexpr int32_t kBytes = 19;

    uint8_t mFlag = 0;            // 1: the station is valid
    int8_t mCorrections[8] = {};  // four time corrections, each hours then minutes
    float mValues[2] = {};
    uint16_t mFirst = 0;
    uint16_t mSecond = 0;
    uint16_t mConstants = 0;  // the number of the station's current constants record
};

// Reads the record at the stream's position and passes over all its bytes. A read past the
// data leaves the fields it did not reach as they were.
void ReadCurrentHeaderRecord(tStream& stream, tCurrentHeaderRecord* out);
