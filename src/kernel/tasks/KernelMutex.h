// The recursive kernel mutex with one-level priority inheritance that guards every server
// object and shared record. Waiters queue by priority and receive ownership directly from
// the releasing owner. Tasks only; there is no time-out.
#pragma once

#include <cstdint>

#include "kernel/tasks/KernelWaitList.h"

class tKernelMutex {
public:
    // The name and number are for diagnostics and are not kept.
    explicit tKernelMutex(const char* name = nullptr, int32_t number = 0, int32_t = 0);
    tKernelMutex(const tKernelMutex&) = delete;
    tKernelMutex& operator=(const tKernelMutex&) = delete;

    void Lock();
    // Undoes one Lock; the owner's last unlock passes the mutex to the first waiter.
    void Unlock();

    int16_t Count() const { return mCount; }
    tTask* Owner() const { return mOwner; }

private:
    int16_t mCount = 0;      // the owner's nesting plus one per waiting task
    int16_t mRecursion = 0;  // locks of the owner beyond its first
    tTask* mOwner = nullptr;
    uint8_t mOwnerPriority = 0;  // the owner's priority when it acquired this mutex
    tKernelWaitList mWaiters;
};

class tMutexLock {
public:
    explicit tMutexLock(tKernelMutex& mutex) : mMutex(mutex) { mMutex.Lock(); }
    ~tMutexLock() { mMutex.Unlock(); }
    tMutexLock(const tMutexLock&) = delete;
    tMutexLock& operator=(const tMutexLock&) = delete;

private:
    tKernelMutex& mMutex;
};
