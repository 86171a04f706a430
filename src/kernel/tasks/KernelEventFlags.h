// Event flags on which worker tasks sleep until the bits of their pattern are all set. Set may
// come from a task or from a host thread inside an interrupt entry; completion releases every
// waiter and clears the flags, or, with nobody waiting, keeps them for the next Wait.
#pragma once

#include <cstdint>

#include "kernel/tasks/KernelWaitList.h"

class tKernelEventFlags {
public:
    explicit tKernelEventFlags(int32_t pattern) : mPattern(pattern) {}
    tKernelEventFlags(const tKernelEventFlags&) = delete;
    tKernelEventFlags& operator=(const tKernelEventFlags&) = delete;

    // Returns at once, clearing the flags, when the pattern is complete; else blocks until a
    // Set completes it.
    void Wait();
    void Set(int32_t bits);

    int32_t Flags() const { return mFlags; }

private:
    int32_t mPattern;
    int32_t mFlags = 0;
    tKernelWaitList mWaiters;
};
