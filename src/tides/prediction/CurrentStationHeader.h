// A tidal-current station as the current predictor uses it: a reference station is predicted
// from its own constants; a subordinate station from those of its reference station, its
// slacks and maxima moved by the time differences, its maximum speeds scaled by the ratios and
// given its own flood and ebb directions. Built with every field 0, then loaded from the map
// file's raw header.
#pragma once

#include <cstdint>

#include "map/stations/CurrentHeaderRecord.h"

struct tCurrentStationHeader {
    uint8_t mReference = 0;  // 1: predicted from its own constants
    int32_t mSlackFloodHours = 0;
    int32_t mSlackFloodMinutes = 0;
    int32_t mMaxFloodHours = 0;
    int32_t mMaxFloodMinutes = 0;
    int32_t mSlackEbbHours = 0;
    int32_t mSlackEbbMinutes = 0;
    int32_t mMaxEbbHours = 0;
    int32_t mMaxEbbMinutes = 0;
    float mFloodRatio = 0.0f;
    float mEbbRatio = 0.0f;
    int32_t mFloodDirection = 0;  // degrees
    int32_t mEbbDirection = 0;

    // Takes every field from the raw header (reference when its type byte is 1); returns true.
    bool Load(const tCurrentHeaderRecord& raw);

    // The time differences in seconds (hours and minutes each signed).
    int32_t SlackFloodDifference() const {
        return (mSlackFloodHours * 60 + mSlackFloodMinutes) * 60;
    }
    int32_t MaxFloodDifference() const { return (mMaxFloodHours * 60 + mMaxFloodMinutes) * 60; }
    int32_t SlackEbbDifference() const { return (mSlackEbbHours * 60 + mSlackEbbMinutes) * 60; }
    int32_t MaxEbbDifference() const { return (mMaxEbbHours * 60 + mMaxEbbMinutes) * 60; }
};
