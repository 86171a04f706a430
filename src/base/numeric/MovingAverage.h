// A moving average over the last n integer samples, with a scale for fractional values
// (AddScaled, AverageScaled). Belongs to its owner; no lock.
#pragma once

#include <cstdint>

#include "kernel/memory/RefPtr.h"

class tMovingAverage {
public:
    // 10 samples, scale 100.
    tMovingAverage();
    // At least one sample.
    tMovingAverage(int sampleCount, float scale);
    tMovingAverage(const tMovingAverage&) = delete;
    tMovingAverage& operator=(const tMovingAverage&) = delete;

    // The first sample fills the whole window.
    void Add(int32_t sample);
    // sum / sample count, integer division.
    int32_t Average() const;
    float AverageScaled() const;
    // Adds x × scale truncated toward zero.
    void AddScaled(float x);
    // Makes the whole window hold x.
    void ResetTo(float x);

private:
    float mScale;
    int32_t mIndex = -1;
    int32_t mSampleCount;
    // Kept wide so that a window of large samples cannot overflow.
    int64_t mSum = 0;
    tRefPtr<int32_t> mSamples;
};
