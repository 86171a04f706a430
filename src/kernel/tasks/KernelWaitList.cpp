/*
 * Links nodes owned by the callers, so queueing allocates nothing; the mutex and the event flags
 * call it with the kernel lock held.
 */
#include "kernel/tasks/KernelWaitList.h"

#include "kernel/tasks/Task.h"

void tKernelWaitList::InsertByPriority(tKernelWaitNode* node) {
    tKernelWaitNode* before = mFirst;
    // Inserting a 5 into 5, 3 passes the old 5 and stops at the 3.
    while (before && before->mTask->mCurrentPriority >= node->mTask->mCurrentPriority)
        before = before->mNext;
    node->mNext = before;
    node->mPrevious = before ? before->mPrevious : mLast;
    if (node->mPrevious)
        node->mPrevious->mNext = node;
    else
        mFirst = node;
    if (before)
        before->mPrevious = node;
    else
        mLast = node;
    ++mCount;
}

tKernelWaitNode* tKernelWaitList::PopFirst() {
    tKernelWaitNode* node = mFirst;
    if (!node) return nullptr;
    mFirst = node->mNext;
    if (mFirst)
        mFirst->mPrevious = nullptr;
    else
        mLast = nullptr;
    node->mNext = node->mPrevious = nullptr;
    --mCount;
    return node;
}

// Dropped nodes keep their links, and their tasks are not readied.
void tKernelWaitList::Clear() {
    mCount = 0;
    mFirst = mLast = nullptr;
}
