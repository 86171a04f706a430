// The reader/writer lock of the map catalogue. Searches and client queries read inside a read
// section; the Database task's rebuild holds the lock mutex with no reader inside (a writer
// that finds readers waits on the writer event, which the last leaving reader sets). Readers
// may still enter while a writer waits. One object, built before the kernel starts and never
// destroyed; the searches use the same object.
#pragma once

#include <cstdint>

#include "kernel/tasks/KernelEventFlags.h"
#include "kernel/tasks/KernelMutex.h"

class tMapListLock {
public:
    void EnterRead();
    void LeaveRead();
    // Returns holding the lock mutex with no reader inside; LeaveWrite unlocks it.
    void EnterWrite();
    void LeaveWrite();

    int32_t Readers() const { return mReaders; }
    int32_t WaitingWriters() const { return mWaitingWriters; }
    // The writer event's pending bits (read under the kernel lock).
    int32_t WriterEventFlags() const { return mWriterEvent.Flags(); }

private:
    int32_t mReaders = 0;
    int32_t mWaitingWriters = 0;  // writers that found readers inside
    tKernelEventFlags mWriterEvent{1};
    tKernelMutex mMutex{"MapListLock"};
};

tMapListLock& MapListLock();
