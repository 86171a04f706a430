// A tidal-current station's harmonic constants as the current predictor uses them: the mean
// and the 37 pairs {amplitude, phase in radians} of the major component (the only one of a
// station along its flood/ebb axis) and, for a two-component station, of the minor one. Pair i
// belongs to constituent slot i of tConstituentSpeeds. Loaded from the map file's raw record.
#pragma once

#include <cstdint>

#include "kernel/memory/RefArray.h"
#include "map/stations/CurrentConstantsRecord.h"

struct tCurrentPair {
    float mAmplitude = 0.0f;
    float mPhase = 0.0f;
};

struct tCurrentConstants {
    static constexpr int32_t kPairs = 37;
    // Component kinds: along the flood/ebb axis, or two components relative to the flood
    // direction; any other kind has two components as they stand.
    static constexpr int32_t kAlongAxis = 0;
    static constexpr int32_t kRelativeToFlood = 2;

    int32_t mCarried = 0;
    float mMeanMajor = 0.0f;
    uint8_t mValid = 0;
    int32_t mComponentKind = 0;
    int32_t mFloodDirection = 0;  // degrees
    int32_t mEbbDirection = 0;
    int32_t mMajorCount = 0;
    tRefArray<tCurrentPair> mMajor;
    float mMeanMinor = 0.0f;
    int32_t mMinorCount = 0;
    tRefArray<tCurrentPair> mMinor;

    bool IsOneComponent() const { return mComponentKind == kAlongAxis; }

    // Takes the raw record's values narrowed to float: 37 major pairs and, unless the
    // component kind is 0, 37 minor pairs from raw pairs 37 to 73. Pairs that the raw array
    // does not hold get amplitude 0. The arrays held before are released. False when the heap
    // cannot hold the new ones (the counts are then 0).
    bool Load(const tCurrentConstantsRecord& raw);
};
