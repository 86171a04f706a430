// The harmonic tide curve of one station for one prediction: datum + Σ f·A·cos(ω·t + (V0 + u)
// − κ) over the constituent slots whose amplitude is above 1e-7. The per-slot amplitude f·A,
// phase (V0 + u) − κ and speed per minute are worked out once, when the curve is made; the
// extreme searches then evaluate it at single minutes and the day's series minute by minute.
//
// The minute t counts whole minutes from 1 January 00:00:00 of the year of the loaded factors
// (negative before it): the factors' arguments hold for that instant, so a span that begins
// in the year before still gets phases that agree with the factors.
#pragma once

#include <cstdint>

#include "kernel/memory/RefArray.h"

class tConstituentSpeeds;
struct tTideConstants;

class tTideCurve {
public:
    static constexpr double kFeetToMetres = 0.3048;
    static constexpr float kMinAmplitude = 1e-7f;

    // Ready when the speeds hold a loaded year row and the heap holds the work arrays.
    tTideCurve(const tConstituentSpeeds& speeds, const tTideConstants& constants);
    bool IsReady() const { return mReady; }

    // The minute of a time (seconds since 2000), rounded down.
    int64_t MinuteOf(int32_t seconds) const;
    // The time (seconds since 2000) at which minute t begins.
    int64_t SecondsOf(int64_t minute) const { return mYearStart + minute * 60; }
    // The curve without its datum at minute t (double precision, fresh arguments).
    double Sum(int64_t minute) const;
    double Datum() const { return mDatum; }
    // Height in feet at minute t.
    double HeightFeet(int64_t minute) const { return mDatum + Sum(minute); }

    // Metres at the time's minute; the sum in single precision, datum last.
    float TideHeightAt(int32_t seconds) const;
    // The series of (end − start) / 60 heights in feet, the first at the start's minute and
    // one a minute after it, each argument advancing by its speed per minute; only the values
    // at the ascending minute offsets are summed, into values (offsets past the series' end get
    // none). The number of offsets served; 0 when the heap cannot hold the work array.
    int32_t ComputeTideSeries(int32_t start, int32_t end, const int32_t* offsets, int32_t count,
                              double* values) const;

    int32_t SlotCount() const { return mCount; }

private:
    double _Argument(int32_t j, int64_t minute) const;

    bool mReady = false;
    double mDatum = 0.0;
    int32_t mYearStart = 0;         // seconds of 1 January 00:00:00 of the factors' year
    int32_t mCount = 0;             // slots taking part
    tRefArray<double> mAmplitudes;  // f·A, feet
    tRefArray<double> mPhases;      // (V0 + u) − κ, in 0 to 2π
    tRefArray<double> mSpeeds;      // radians per minute
};
