/*
 * Keeps seconds and milliseconds consistent by changing both under one lock.
 */
#include "base/time/SecondClock.h"

#include "kernel/tasks/KernelLock.h"

int32_t tSecondClock::Seconds() const {
    tKernelLock guard;
    return mSeconds;
}

void tSecondClock::SetSeconds(int32_t seconds) {
    tKernelLock guard;
    mSeconds = seconds;
    mMilliseconds = 0;
}

void tSecondClock::AddMilliseconds(int32_t milliseconds) {
    tKernelLock guard;
    mMilliseconds += milliseconds;
    // A full 1000 stays as it is until one more millisecond arrives.
    while (mMilliseconds > 1000) {
        // Carries one second per pass: 999 + 1002 gives 2001, which ends as two seconds and 1 ms.
        mSeconds += 1;
        mMilliseconds -= 1000;
    }
}

int32_t tSecondClock::Milliseconds() const {
    tKernelLock guard;
    return mMilliseconds;
}
