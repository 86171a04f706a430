// A read section of the map catalogue for the length of a scope: the catalogue cannot change
// until the guard goes.
#pragma once

#include "map/catalogue/MapListLock.h"

class tMapListReadGuard {
public:
    explicit tMapListReadGuard(tMapListLock& lock = MapListLock()) : mLock(&lock) {
        mLock->EnterRead();
    }
    ~tMapListReadGuard() { mLock->LeaveRead(); }
    tMapListReadGuard(const tMapListReadGuard&) = delete;
    tMapListReadGuard& operator=(const tMapListReadGuard&) = delete;

private:
    tMapListLock* mLock;
};
