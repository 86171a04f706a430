// While it lives, the record store counts its user data up to the ceiling, so that every new
// waypoint, route or trail and every longer name is refused with the store-full result; nothing
// is written to the log, and the count goes back when it ends.
#pragma once

#include <climits>
#include <cstdint>

#include "kernel/tasks/KernelMutex.h"
#include "storage/store/DataStore.h"

class tFullUserData {
public:
    tFullUserData() {
        tMutexLock lock(TheDataStore().Mutex());
        mCharged = tDataStore::kUserDataCeiling - TheDataStore().AccountedBytes();
        TheDataStore().Charge(mCharged, INT32_MAX);
    }
    ~tFullUserData() {
        tMutexLock lock(TheDataStore().Mutex());
        TheDataStore().Discharge(mCharged);
    }
    tFullUserData(const tFullUserData&) = delete;
    tFullUserData& operator=(const tFullUserData&) = delete;

private:
    int32_t mCharged = 0;
};
