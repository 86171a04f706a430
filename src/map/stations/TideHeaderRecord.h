// The raw tide station header of a map file's station section (15 bytes), as the tide requests
// of DataSearch and the map renderer read it before the tide predictor converts it.
#pragma once

#include <cstdint>

class tStream;

struct tTideHeaderRecord {
    static constexpr int32_t kBytes = 15;

    uint8_t mFlag = 0;  // 1: a reference station, predicted from its own constants
    int8_t mHighHours = 0;
    int8_t mHighMinutes = 0;
    int8_t mLowHours = 0;
    int8_t mLowMinutes = 0;
    // High-water ratio, high-water offset, low-water ratio, low-water offset.
    float mValues[4] = {};
    uint16_t mConstants = 0;  // the number of the station's tide constants record
};

// Reads the record at the stream's position and passes over all its bytes. A read past the
// data leaves the fields it did not reach as they were.
void ReadTideHeaderRecord(tStream& stream, tTideHeaderRecord* out);
