// The station-independent part of a harmonic prediction: the angular speed of each of the 128
// constituent slots and, for one calendar year, each slot's node factor and equilibrium
// argument. The caller of a prediction builds one, loads the map file's year row into it
// (tYearFactors) and hands it to the tide or current predictor; station constants refer to the
// same slots by index.
#pragma once

#include <cstdint>

class tConstituentSpeeds {
public:
    static constexpr int32_t kSlots = 128;

    // Selects the constructor of the current predictor's path; it fills the same speeds.
    struct tForCurrents {};

    // Fills the speeds. No year row is loaded: every factor is 1 and every argument 0 until
    // one is.
    tConstituentSpeeds();
    explicit tConstituentSpeeds(tForCurrents);

    int32_t mYear = 0;   // calendar year of the loaded factors
    uint8_t mValid = 0;  // 1 when the map file marks the loaded row valid
    // Whether a year row was loaded: without one there is no prediction.
    bool mLoaded = false;
    float mNodeFactors[kSlots];
    float mArguments[kSlots];  // V0 + u, radians, at 00:00 on 1 January of mYear
    double mSpeeds[kSlots];    // radians per hour
};
