#include "map/catalogue/MapListLock.h"

namespace {

// Built during static initialisation, before any task runs, and deliberately never destroyed:
// a search may still leave its read section while the program exits.
tMapListLock* const gMapListLock = new tMapListLock;

}  // namespace

tMapListLock& MapListLock() { return *gMapListLock; }

void tMapListLock::EnterRead() {
    tMutexLock lock(mMutex);
    ++mReaders;
}

void tMapListLock::LeaveRead() {
    tMutexLock lock(mMutex);
    if (--mReaders == 0 && mWaitingWriters > 0) {
        mWaitingWriters = 0;
        mWriterEvent.Set(1);
    }
}

void tMapListLock::EnterWrite() {
    mMutex.Lock();
    while (mReaders > 0) {
        ++mWaitingWriters;
        mMutex.Unlock();
        mWriterEvent.Wait();
        mMutex.Lock();
    }
}

void tMapListLock::LeaveWrite() { mMutex.Unlock(); }
