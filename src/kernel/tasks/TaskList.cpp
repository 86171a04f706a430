/*
 * Threads tasks in priority order through links stored in the tasks themselves, so a task can be
 * in only one list at a time.
 */
#include "kernel/tasks/Task.h"

void tTaskList::InsertByPriority(tTask* task) {
    // The search passes equals too: a new 5 put into 7, 5, 3 lands after the old 5.
    tTask* before = mFirst;
    while (before && before->mCurrentPriority >= task->mCurrentPriority) before = before->mNext;
    task->mNext = before;
    task->mPrevious = before ? before->mPrevious : mLast;
    if (task->mPrevious)
        task->mPrevious->mNext = task;
    else
        mFirst = task;
    if (before)
        before->mPrevious = task;
    else
        mLast = task;
    ++mCount;
}

// The task must be in this list; one with null links would empty it.
void tTaskList::Remove(tTask* task) {
    if (task->mPrevious)
        task->mPrevious->mNext = task->mNext;
    else
        mFirst = task->mNext;
    if (task->mNext)
        task->mNext->mPrevious = task->mPrevious;
    else
        mLast = task->mPrevious;
    task->mNext = task->mPrevious = nullptr;
    --mCount;
}

tTask* tTaskList::PopFirst() {
    tTask* first = mFirst;
    if (first) Remove(first);
    return first;
}

bool tTaskList::Contains(const tTask* task) const {
    for (const tTask* t = mFirst; t; t = t->mNext)
        if (t == task) return true;
    return false;
}

// KernelRestart calls this after freeing the tasks, so their links must not be touched.
void tTaskList::Clear() {
    mCount = 0;
    mFirst = mLast = nullptr;
}
