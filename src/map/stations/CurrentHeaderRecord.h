// The raw current station header of a map file's station section (19 bytes), as the current
// requests of DataSearch and the map renderer read it before the current predictor converts it.
#pragma once

#include <cstdint>

class tStream;

struct tCurrentHeaderRecord {
    static constexpr int32_t kBytes = 19;

    uint8_t mType = 0;  // 1: a reference station, predicted from its own constants
    // Hours and minutes of the time differences: slack before flood, maximum flood, slack
    // before ebb, maximum ebb.
    int8_t mDifferences[8] = {};
    float mFloodRatio = 0.0f;
    float mEbbRatio = 0.0f;
    int16_t mFloodDirection = 0;  // degrees
    int16_t mEbbDirection = 0;
    uint16_t mConstants = 0;  // the number of the constants record (of the reference station)
};

// Reads the record at the stream's position and passes over all its bytes. A read past the
// data leaves the fields it did not reach as they were.
void ReadCurrentHeaderRecord(tStream& stream, tCurrentHeaderRecord* out);
