// The rebuild's exclusive hold of the map catalogue: the five view mutexes in ascending order,
// then the map-list lock with no reader inside. Leaving unlocks the lock mutex, then the view
// mutexes in ascending order. Only the Database task's rebuilds use it.
#pragma once

#include "kernel/tasks/KernelMutex.h"
#include "map/catalogue/MapListLock.h"

class tMapExclusiveSection {
public:
    static constexpr int32_t kViews = 5;

    tMapExclusiveSection(tKernelMutex* const (&views)[kViews], tMapListLock& lock = MapListLock())
        : mLock(&lock) {
        for (int32_t i = 0; i < kViews; ++i) {
            mViews[i] = views[i];
            mViews[i]->Lock();
        }
        mLock->EnterWrite();
    }
    ~tMapExclusiveSection() {
        mLock->LeaveWrite();
        for (int32_t i = 0; i < kViews; ++i) mViews[i]->Unlock();
    }
    tMapExclusiveSection(const tMapExclusiveSection&) = delete;
    tMapExclusiveSection& operator=(const tMapExclusiveSection&) = delete;

private:
    tMapListLock* mLock;
    tKernelMutex* mViews[kViews] = {};
};
