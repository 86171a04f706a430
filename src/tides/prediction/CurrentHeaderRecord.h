// The raw tidal-current station header of a map file's station section, as the current
// requests of DataSearch and the map renderer hand it to the current predictor's loader
// (tCurrentStationHeader::Load).
#pragma once

#include <cstdint>

struct tCurrentHeaderRecord {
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
