// The one storage lock: a recursive kernel mutex that serialises every call into a storage
// device and into the FAT layer. It comes before the storage manager's mutex and the kernel
// lock in the lock order.
#pragma once

#include "kernel/tasks/KernelMutex.h"

tKernelMutex& StorageLockMutex();
void LockStorage();
void UnlockStorage();

// Holds the storage lock for a scope.
class tStorageLock {
public:
    tStorageLock() { LockStorage(); }
    ~tStorageLock() { UnlockStorage(); }
    tStorageLock(const tStorageLock&) = delete;
    tStorageLock& operator=(const tStorageLock&) = delete;
};
