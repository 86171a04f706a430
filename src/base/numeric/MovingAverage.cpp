/*
 * Keeps a ring of the last samples and their running sum, so an addition costs the same for any
 * window size. An index of -1 marks an empty window, and the next Add then fills every slot.
 */
#include "base/numeric/MovingAverage.h"

#include <algorithm>
#include <cmath>

#include "base/numeric/NumericHelpers.h"

tMovingAverage::tMovingAverage() : tMovingAverage(10, 100.0f) {}

tMovingAverage::tMovingAverage(int sampleCount, float scale)
    : mScale(scale), mSampleCount(std::max(sampleCount, 1)) {
    mSamples.Reset(static_cast<int32_t*>(MemAllocArray(mSampleCount, sizeof(int32_t))));
    // Without a buffer the window holds one sample, kept in the sum alone.
    if (!mSamples) mSampleCount = 1;
}

void tMovingAverage::Add(int32_t sample) {
    int32_t* samples = mSamples.Get();
    if (mIndex == -1) {
        if (samples) std::fill(samples, samples + mSampleCount, sample);
        mIndex = 0;
        mSum = static_cast<int64_t>(sample) * mSampleCount;
        return;
    }
    if (!samples) {
        mSum = sample;
        return;
    }
    // The sum swaps the oldest sample for the new one: with ten slots of 0, adding 50 makes the
    // sum 50 and the average 5.
    mSum += static_cast<int64_t>(sample) - samples[mIndex];
    samples[mIndex] = sample;
    if (++mIndex == mSampleCount) mIndex = 0;
}

int32_t tMovingAverage::Average() const { return static_cast<int32_t>(mSum / mSampleCount); }

float tMovingAverage::AverageScaled() const { return static_cast<float>(Average()) / mScale; }

void tMovingAverage::AddScaled(float x) {
    // With scale 100, 1.239 is stored as 123 and AverageScaled returns 1.23.
    double scaled = std::trunc(static_cast<double>(x) * mScale);
    Add(RoundDoubleToInt(scaled));
}

// Earlier samples lose all influence, because index -1 makes the next Add overwrite the window and
// recompute the sum.
void tMovingAverage::ResetTo(float x) {
    mIndex = -1;
    AddScaled(x);
}
