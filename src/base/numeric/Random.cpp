/*
 * Produces each value by adding the rear state word to the front one and advancing both around the
 * ring.
 */
#include "base/numeric/Random.h"

#include "kernel/tasks/KernelLock.h"

constinit tRandom gRandom;

// The caller holds the kernel lock.
int32_t tRandom::_NextLocked() {
    mState[mFront] += mState[mRear];
    int32_t result = static_cast<int32_t>(mState[mFront]) >> 1;
    if (++mFront == kDegree) mFront = 0;
    if (++mRear == kDegree) mRear = 0;
    return result;
}

int32_t tRandom::Next() {
    tKernelLock lock;
    return _NextLocked();
}

void tRandom::Seed(int32_t seed) {
    tKernelLock lock;
    mState[0] = static_cast<uint32_t>(seed) ^ static_cast<uint32_t>(_NextLocked());
    for (int32_t i = 1; i < kDegree; ++i) mState[i] = mState[i - 1] * 1103515145u + 12345u;
    mFront = kSeparation;
    mRear = 0;
    // Discards 310 values so that the simple recurrence filling the table does not show in the
    // first results.
    for (int32_t i = 0; i < 10 * kDegree; ++i) _NextLocked();
}
