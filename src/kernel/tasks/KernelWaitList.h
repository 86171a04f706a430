// The priority-ordered list of tasks blocked on a kernel mutex or event-flags object. A node
// lives on the blocked task's own stack: the task cannot resume before the waker has taken
// the node out of the list.
#pragma once

#include <cstdint>

class tTask;

struct tKernelWaitNode {
    tTask* mTask = nullptr;
    tKernelWaitNode* mNext = nullptr;
    tKernelWaitNode* mPrevious = nullptr;
};

class tKernelWaitList {
public:
    // Before the first node whose task has a strictly lower current priority, so that equal
    // priorities keep their arrival order. The list is not re-sorted later.
    void InsertByPriority(tKernelWaitNode* node);
    tKernelWaitNode* PopFirst();
    tKernelWaitNode* First() const { return mFirst; }
    int16_t Count() const { return mCount; }
    void Clear();

private:
    int16_t mCount = 0;
    tKernelWaitNode* mFirst = nullptr;
    tKernelWaitNode* mLast = nullptr;
};
