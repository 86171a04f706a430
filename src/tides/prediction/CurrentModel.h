// The harmonic current of one station for one prediction: mean + Σ f·H·cos(ω·t + (V0 + u) − κ)
// over the constituent slots whose amplitude is above 1e-7, for the major component (the only
// one of a station along its flood/ebb axis) and the minor one. The per-slot amplitude, phase
// and speed per minute are worked out once, when the model is made; every evaluation forms
// fresh arguments.
//
// The minute t counts whole minutes from 1 January 00:00:00 of the year of the loaded factors
// (negative before it): the factors' arguments hold for that instant.
#pragma once

#include <cstdint>

#include "events/requests/CurrentEvent.h"
#include "kernel/memory/RefArray.h"

class tConstituentSpeeds;
struct tCurrentConstants;
struct tCurrentPair;

class tCurrentModel {
public:
    static constexpr float kMinAmplitude = 1e-7f;

    // Ready when the speeds hold a loaded year row and the heap holds the work arrays.
    tCurrentModel(const tConstituentSpeeds& speeds, const tCurrentConstants& constants);
    bool IsReady() const { return mReady; }

    bool IsOneComponent() const { return mOneComponent; }
    int32_t FloodDirection() const { return mFloodDirection; }
    int32_t EbbDirection() const { return mEbbDirection; }

    // The minute of a time (seconds since 2000), rounded down.
    int64_t MinuteOf(int32_t seconds) const;
    // The time (seconds since 2000) at which minute t begins.
    int32_t SecondsOf(int64_t minute) const {
        return static_cast<int32_t>(mYearStart + minute * 60);
    }

    // The one-component value at minute t: positive flood, negative ebb.
    double Value(int64_t minute) const;
    // The value classified: kind 2 with the flood direction when ≥ 0, else kind 1 with the
    // ebb direction and the magnitude as speed.
    tCurrentEvent Classified(double value, int32_t time) const;
    // The two-component vector at minute t: kind 0, its magnitude and direction.
    tCurrentEvent Vector(int64_t minute, int32_t time) const;

    // The direction in degrees of the components (x toward 0, y toward 90): 0 to 360, a vector
    // along +x having 360.
    static double Direction(double x, double y);
    // The shortest angle between two directions in degrees.
    static double Angle(double a, double b);

private:
    struct tTerms {
        int32_t count = 0;
        tRefArray<double> amplitudes;  // f·H
        tRefArray<double> phases;      // (V0 + u) − κ, in 0 to 2π
        tRefArray<double> speeds;      // radians per minute
    };
    static bool _Build(const tConstituentSpeeds& speeds, const tRefArray<tCurrentPair>& pairs,
                       int32_t count, tTerms* terms);
    static double _Sum(const tTerms& terms, int64_t minute);

    bool mReady = false;
    bool mOneComponent = true;
    int32_t mComponentKind = 0;
    int32_t mFloodDirection = 0;
    int32_t mEbbDirection = 0;
    double mMeanMajor = 0.0;
    double mMeanMinor = 0.0;
    int64_t mYearStart = 0;
    tTerms mMajor;
    tTerms mMinor;
};
