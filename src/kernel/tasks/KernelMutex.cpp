/*
 * Ownership passes directly from Unlock to the first waiter, so the mutex is never free while
 * tasks queue, and a blocked Lock resumes as the owner. Paths ending in BlockCurrentTask, WakeTask
 * or Reschedule make no KernelLeave call of their own.
 */
#include "kernel/tasks/KernelMutex.h"

#include "kernel/tasks/KernelLock.h"
#include "kernel/tasks/Scheduler.h"

tKernelMutex::tKernelMutex(const char*, int32_t, int32_t) {}

void tKernelMutex::Lock() {
    KernelEnter();
    ++mCount;
    tTask* self = CurrentTask();
    if (mCount <= 1) {
        mOwner = self;
        if (self) {
            mOwnerPriority = self->mCurrentPriority;
            ++self->mMutexesHeld;
        }
        KernelLeave();
        return;
    }
    if (mOwner == self) {
        ++mRecursion;
        KernelLeave();
        return;
    }
    // One level of inheritance: the owner is raised, not the owner of what it waits for.
    if (mOwner && mOwner->mCurrentPriority < self->mCurrentPriority) {
        mOwner->mCurrentPriority = self->mCurrentPriority;
        MoveTaskInItsList(mOwner);
    }
    tKernelWaitNode node{self};
    mWaiters.InsertByPriority(&node);
    BlockCurrentTask(kWaitMutex);
}

void tKernelMutex::Unlock() {
    KernelEnter();
    --mCount;
    if (mCount > 0) {
        // Locked twice with one waiter, mCount is 3 and mRecursion 1; the first Unlock leaves 2
        // and 0, the second leaves 1 and hands over.
        if (mRecursion != 0) {
            --mRecursion;
            KernelLeave();
            return;
        }
        // While it holds other mutexes, the owner returns to its priority on taking this one,
        // which may itself be inherited.
        if (tTask* owner = mOwner) {
            --owner->mMutexesHeld;
            owner->mCurrentPriority =
                owner->mMutexesHeld == 0 ? owner->mAssignedPriority : mOwnerPriority;
        }
        // A count above 0 without recursion means a task is queued, so PopFirst finds a node.
        tTask* next = mWaiters.PopFirst()->mTask;
        mOwner = next;
        ++next->mMutexesHeld;
        mOwnerPriority = next->mCurrentPriority;
        WakeTask(next);
        return;
    }
    tTask* owner = mOwner;
    mOwner = nullptr;
    if (owner) {
        --owner->mMutexesHeld;
        if (owner->mMutexesHeld == 0 && owner->mCurrentPriority != owner->mAssignedPriority) {
            owner->mCurrentPriority = owner->mAssignedPriority;
            Reschedule();
            return;
        }
    }
    KernelLeave();
}
