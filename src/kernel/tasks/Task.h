// The task record and the priority-ordered task lists. Every task has its own host thread, but
// only the thread that holds the run token runs; the others wait on their own token.
#pragma once

#include <cstdint>
#include <thread>

#include "kernel/tasks/RunToken.h"

using tTaskEntry = void (*)(int32_t argument);

enum tTaskState : int32_t {
    kTaskNew = 0,
    kTaskReady = 1,
    kTaskRunning = 2,
    kTaskBlocked = 3,
    kTaskDelayed = 4,
    kTaskEnded = 5,
};

enum tWaitReason : int32_t {
    kWaitNone = 0,
    kWaitMailbox = 1,
    kWaitMutex = 2,
    kWaitEventFlags = 3,
};

class tTask {
public:
    // Fills the record and creates the host thread, which waits for its first turn before it
    // reaches the entry. The stack area of a task table row is not used, only its size.
    tTask(uint8_t priority, tTaskEntry entry, void* stackArea, int32_t stackSize, const char* name);
    ~tTask();
    tTask(const tTask&) = delete;
    tTask& operator=(const tTask&) = delete;

    const char* Name() const;

    std::thread mThread;
    int32_t mStackSize;
    int32_t mState = kTaskNew;
    int32_t mWaitReason = kWaitNone;
    uint8_t mCurrentPriority;
    uint8_t mBasePriority;
    uint8_t mAssignedPriority;
    int32_t mBoostRemaining = -1;
    int32_t mMutexesHeld = 0;
    int32_t mDelay = 0;
    tTask* mNext = nullptr;
    tTask* mPrevious = nullptr;
    int32_t mNameIndex;

    // Host side of the run-token hand-over (see Scheduler.cpp).
    tRunToken mRunToken;
    // The runner parks in TaskHostSleep holding no token; a switch from a host thread clears it
    // as it hands the processor on. Under the kernel lock.
    bool mHostSleeping = false;
    tTaskEntry mEntry;

private:
    void _ThreadMain();
};

// A doubly linked list of tasks through their own links, kept in priority order: higher
// priorities first, arrival order among equals.
class tTaskList {
public:
    void InsertByPriority(tTask* task);
    void Remove(tTask* task);
    tTask* PopFirst();
    tTask* First() const { return mFirst; }
    int16_t Count() const { return mCount; }
    bool Contains(const tTask* task) const;
    void Clear();

private:
    int16_t mCount = 0;
    tTask* mFirst = nullptr;
    tTask* mLast = nullptr;
};
