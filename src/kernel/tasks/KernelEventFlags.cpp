/*
 * Both methods decide under the kernel lock, so a completing Set cannot slip in between a Wait's
 * test and its queueing.
 */
#include "kernel/tasks/KernelEventFlags.h"

#include "kernel/tasks/KernelLock.h"
#include "kernel/tasks/Scheduler.h"

void tKernelEventFlags::Wait() {
    KernelEnter();
    if ((mPattern & mFlags) == mPattern) {
        mFlags = 0;
        KernelLeave();
        return;
    }
    tKernelWaitNode node{CurrentTask()};
    mWaiters.InsertByPriority(&node);
    BlockCurrentTask(kWaitEventFlags);
}

void tKernelEventFlags::Set(int32_t bits) {
    KernelEnter();
    mFlags |= bits;
    // With pattern 3, Set(1) stops here with flags 1; Set(2) then completes it.
    if ((mPattern & mFlags) != mPattern || mWaiters.Count() == 0) {
        KernelLeave();
        return;
    }
    while (tKernelWaitNode* node = mWaiters.PopFirst()) ReadyBlockedTask(node->mTask);
    mFlags = 0;
    Reschedule();
}
