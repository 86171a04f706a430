// Current stations for the current predictor's tests: raw records built from a few constituents
// of known amplitude and phase, and the predictor's model of them.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

#include "base/time/DateTime.h"
#include "map/stations/YearFactorsRecord.h"
#include "tides/prediction/ConstituentSpeeds.h"
#include "tides/prediction/CurrentConstants.h"
#include "tides/prediction/CurrentModel.h"
#include "tides/prediction/CurrentStationHeader.h"
#include "tides/prediction/YearFactors.h"

namespace current_rig {

constexpr int32_t kDay = 86400;
// M2, degrees per hour.
constexpr double kM2 = 28.9841042;

inline int32_t Seconds(int16_t year, int16_t month, int16_t day, int16_t hour = 0,
                       int16_t minute = 0) {
    tDateTime date;
    date.mYear = year;
    date.mMonth = month;
    date.mDay = day;
    date.mHour = hour;
    date.mMinute = minute;
    return date.ToSeconds();
}

inline tRefArray<tStationPair> Pairs(const std::vector<tStationPair>& pairs) {
    tRefArray<tStationPair> array =
        tRefArray<tStationPair>::Make(static_cast<int32_t>(pairs.size()));
    for (size_t i = 0; i < pairs.size(); ++i) array[static_cast<int32_t>(i)] = pairs[i];
    return array;
}

// Factor 1 and argument 0 for every slot.
inline tYearFactorsRecord NeutralRow(uint16_t year = 2024) {
    tYearFactorsRecord row;
    row.mYear = year;
    row.mValid = 1;
    row.mPairs = tRefArray<tStationPair>::Make(tConstituentSpeeds::kSlots);
    for (int32_t i = 0; i < tConstituentSpeeds::kSlots; ++i) row.mPairs[i] = {1.0, 0.0};
    return row;
}

// The phase κ that puts the M2 crest of a neutral 2024 row at the time.
inline double M2CrestPhase(int32_t time) {
    const double minute = (time - Seconds(2024, 1, 1)) / 60.0;
    const double speed = kM2 * std::numbers::pi / 180.0 / 60.0;
    return std::fmod(speed * minute, 2.0 * std::numbers::pi);
}

// A one-component station: the mean and M2 (slot 0) of the amplitude and phase.
inline tCurrentConstantsRecord AlongAxis(double mean, double amplitude, double phase,
                                         int16_t flood = 45, int16_t ebb = 225) {
    tCurrentConstantsRecord raw;
    raw.mComponentKind = 0;
    raw.mFloodDirection = flood;
    raw.mEbbDirection = ebb;
    raw.mMeanMajor = mean;
    std::vector<tStationPair> pairs(74);
    pairs[0] = {amplitude, phase};
    raw.mPairs = Pairs(pairs);
    return raw;
}

// A reference header, or a subordinate one with its time differences (hours and minutes of
// slack before flood, maximum flood, slack before ebb, maximum ebb) and ratios.
inline tCurrentHeaderRecord Header(bool reference, std::vector<int8_t> differences = {},
                                   float floodRatio = 1.0f, float ebbRatio = 1.0f) {
    tCurrentHeaderRecord raw;
    raw.mType = reference ? 1 : 0;
    for (size_t i = 0; i < differences.size() && i < 8; ++i) raw.mDifferences[i] = differences[i];
    raw.mFloodRatio = floodRatio;
    raw.mEbbRatio = ebbRatio;
    raw.mFloodDirection = 10;
    raw.mEbbDirection = 190;
    return raw;
}

// The loaded records of a station and its model.
struct tStation {
    tConstituentSpeeds speeds{tConstituentSpeeds::tForCurrents{}};
    tCurrentStationHeader header;
    tCurrentConstants constants;

    tStation(const tCurrentConstantsRecord& raw,
             const tCurrentHeaderRecord& rawHeader = Header(true),
             const tYearFactorsRecord& row = NeutralRow()) {
        tYearFactors::LoadForCurrents(&speeds, row);
        header.Load(rawHeader);
        constants.Load(raw);
    }
    tCurrentModel Model() const { return tCurrentModel(speeds, constants); }
};

}  // namespace current_rig
