// Holds the map-list lock exclusively for a scope: waits until no reader is inside, and keeps
// new readers out until the guard goes. The view mutexes are the caller's (tMapExclusiveSection).
#pragma once

#include "map/catalogue/MapListLock.h"

class tMapListWriteGuard {
public:
    explicit tMapListWriteGuard(tMapListLock& lock = MapListLock()) : mLock(&lock) {
        mLock->EnterWrite();
    }
    ~tMapListWriteGuard() { mLock->LeaveWrite(); }
    tMapListWriteGuard(const tMapListWriteGuard&) = delete;
    tMapListWriteGuard& operator=(const tMapListWriteGuard&) = delete;

private:
    tMapListLock* mLock;
};
