// The GPS server's course smoothing: at 3.5 knots and above the reported course passes
// unchanged and is remembered; below, it is held for 20 s after travel above 10 knots and then
// follows the average of 20 course samples, to which slower movement adds fewer new samples.
// A reported course more than 5 degrees off the direction actually moved since the previous
// call is replaced by that direction before it enters the samples. Owned by the GPS server and
// used under its mutex.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"

class tCourseSmoother {
public:
    static constexpr int32_t kSamples = 20;

    // The course (radians) to publish for a fix at speed (knots) and course (radians) whose
    // position is point; now is the host millisecond clock. The flag (the fix's threeD flag,
    // 1 when priming) does not change the result: the movement check runs on every call.
    double SmoothCourse(double speed, double course, const tMercatorPoint& point, bool flag,
                        uint32_t now);
    // Forgets the last output course and both sample arrays.
    void Clear();

    void SetTrackSmoothing(bool on) { mTrackSmoothing = on; }
    bool TrackSmoothing() const { return mTrackSmoothing; }
    double LastOutput() const { return mLastOutput; }
    int8_t CosineSample(int32_t index) const { return mCosines[index]; }
    int8_t SineSample(int32_t index) const { return mSines[index]; }

private:
    double mLastOutput = 0.0;        // the course last returned on the fast path
    int8_t mCosines[kSamples] = {};  // cos x 100 of each sample
    int8_t mSines[kSamples] = {};    // sin x 100 of each sample
    uint32_t mHoldUntil = 0;         // a slow course is not changed before this tick
    bool mTrackSmoothing = true;     // record 80
    tMercatorPoint mPrevious;        // the point of the previous call
    bool mSeenNonZero = false;       // until then each point given replaces the previous one
};
