// A tide station as the tide predictor uses it: a reference station is predicted from its
// own constants; a subordinate station from those of its reference station, its high and low
// waters moved by the time differences and their heights scaled by the ratios and shifted by
// the offsets. Built as a reference-free station without corrections, then loaded from the
// map file's raw header.
#pragma once

#include <cstdint>

#include "map/stations/TideHeaderRecord.h"

struct tTideStationHeader {
    uint8_t mReference = 0;  // 1: predicted from its own constants
    int32_t mHighHours = 0;
    int32_t mHighMinutes = 0;
    int32_t mLowHours = 0;
    int32_t mLowMinutes = 0;
    float mHighOffset = 0.0f;
    float mHighRatio = 1.0f;
    float mLowOffset = 0.0f;
    float mLowRatio = 1.0f;

    // Takes every field from the raw header; returns true.
    bool Load(const tTideHeaderRecord& raw);

    // The time differences in seconds (hours and minutes each signed).
    int32_t HighDifference() const { return (mHighHours * 60 + mHighMinutes) * 60; }
    int32_t LowDifference() const { return (mLowHours * 60 + mLowMinutes) * 60; }
};
