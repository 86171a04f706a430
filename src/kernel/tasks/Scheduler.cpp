#include "kernel/tasks/Scheduler.h"

#include <pthread.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "kernel/memory/Heap.h"
#include "kernel/tasks/CpuTime.h"
#include "kernel/tasks/HostTick.h"
#include "kernel/tasks/KernelLock.h"

using namespace kernel_internal;

namespace {

tTaskList gReady;
tTaskList gBlocked;
tTaskList gDelayed;
// The task that owns the processor in the kernel's view.
tTask* gCurrent = nullptr;
// The task whose thread holds the run token. It differs from gCurrent only while a switch
// decided by an interrupt waits for the running task's next kernel entry.
tTask* gRunner = nullptr;
std::atomic<bool> gSwitchPending{false};
int16_t gIrqNesting = 0;
bool gTimeSlice = false;
// Tasks whose boost has a duration; the system has at most 19 tasks.
tTask* gBoosted[kTaskNameCount];
int32_t gBoostedCount = 0;
// Every task created, so that test programs can join their threads.
std::vector<tTask*> gAllTasks;

thread_local tTask* tSelf = nullptr;

void _TakeNextReady() {
    gCurrent = gReady.PopFirst();
    if (gCurrent) gCurrent->mState = kTaskRunning;
}

void _PreemptCurrent() {
    gCurrent->mState = kTaskReady;
    gReady.InsertByPriority(gCurrent);
    _TakeNextReady();
}

// Called by the running task with the lock held: hands the run token to the current task
// until this task is current again. The lock is released completely while waiting.
void _RunUntilCurrent() {
    while (gCurrent != tSelf) {
        tTask* next = gCurrent;
        gRunner = next;
        gSwitchPending.store(false, std::memory_order_relaxed);
        int16_t nesting = ReleaseAll();
        if (next) next->mRunToken.Release();
        tSelf->mRunToken.Acquire();
        RetakeAll(nesting);
    }
}

// Called by a host thread with the lock held after a decision that may have changed the
// current task: starts it when no task runs, hands the processor straight to it when the
// running task sleeps on the host (that task then waits for its token like any other), and
// otherwise leaves the switch pending for the running task's next kernel entry.
void _KickFromHost() {
    if (!gRunner) {
        gRunner = gCurrent;
        gDeferredToken = gRunner;
    } else if (gRunner != gCurrent && gRunner->mHostSleeping) {
        gRunner->mHostSleeping = false;
        gRunner = gCurrent;
        gDeferredToken = gRunner;
    }
    gSwitchPending.store(gRunner != gCurrent, std::memory_order_relaxed);
}

// After every scheduling decision, with the lock held.
void _CarryOut() {
    if (tSelf && tSelf == gRunner)
        _RunUntilCurrent();
    else
        _KickFromHost();
}

void _EndCurrentTask() {
    LockRaw();
    if (gCurrent != tSelf) _RunUntilCurrent();
    tSelf->mState = kTaskEnded;
    _TakeNextReady();
    gRunner = gCurrent;
    gSwitchPending.store(false, std::memory_order_relaxed);
    if (gCurrent) gCurrent->mRunToken.Release();
    ReleaseAll();
}

void _RemoveBoost(int32_t index) { gBoosted[index] = gBoosted[--gBoostedCount]; }

}  // namespace

namespace kernel_internal {

tTask* gDeferredToken = nullptr;

void HandOn(tTask* next) { next->mRunToken.Release(); }

void CarryOutPendingSwitch() {
    if (!tSelf || tSelf != gRunner) return;
    if (gCurrent != tSelf)
        _RunUntilCurrent();
    else if (gSwitchPending.load(std::memory_order_relaxed))
        gSwitchPending.store(false, std::memory_order_relaxed);
}

}  // namespace kernel_internal

tTask::tTask(uint8_t priority, tTaskEntry entry, void*, int32_t stackSize, const char* name)
    : mStackSize(stackSize),
      mCurrentPriority(priority),
      mBasePriority(priority),
      mAssignedPriority(priority),
      mNameIndex(TakeTaskNameIndex(name)),
      mEntry(entry) {
    {
        tKernelLock lock;
        gAllTasks.push_back(this);
    }
    mThread = std::thread(&tTask::_ThreadMain, this);
}

tTask::~tTask() {
    if (mThread.joinable()) mThread.join();
}

const char* tTask::Name() const { return TaskName(mNameIndex); }

void tTask::_ThreadMain() {
    tSelf = this;
    NameHostThread(Name());
    mRunToken.Acquire();
    LockRaw();
    if (gCurrent != this) _RunUntilCurrent();
    UnlockRaw();
    mEntry(0);
    _EndCurrentTask();
}

tTask* CreateTask(uint8_t priority, tTaskEntry entry, void* stackArea, int32_t stackSize,
                  const char* name) {
    return MemNew<tTask>(priority, entry, stackArea, stackSize, name);
}

void StartFirstTask(tTask* task) {
    KernelEnter();
    gCurrent = task;
    task->mState = kTaskRunning;
    _CarryOut();
    KernelLeave();
}

void MakeTaskReady(tTask* task) {
    KernelEnter();
    if (gCurrent && task->mCurrentPriority > gCurrent->mCurrentPriority) {
        gCurrent->mState = kTaskReady;
        gReady.InsertByPriority(gCurrent);
        gCurrent = task;
        task->mState = kTaskRunning;
        _CarryOut();
    } else {
        task->mState = kTaskReady;
        gReady.InsertByPriority(task);
    }
    KernelLeave();
}

void BlockCurrentTask(int32_t reason) {
    tTask* self = gCurrent;
    self->mState = kTaskBlocked;
    self->mWaitReason = reason;
    gBlocked.InsertByPriority(self);
    _TakeNextReady();
    ChargeCpuTime(self->mNameIndex);
    _CarryOut();
    self->mWaitReason = kWaitNone;
    KernelLeave();
}

void ReadyBlockedTask(tTask* task) {
    gBlocked.Remove(task);
    task->mState = kTaskReady;
    gReady.InsertByPriority(task);
}

void WakeTask(tTask* task) {
    gBlocked.Remove(task);
    if (gIrqNesting == 0 && gCurrent && task->mCurrentPriority > gCurrent->mCurrentPriority) {
        tTask* old = gCurrent;
        old->mState = kTaskReady;
        gReady.InsertByPriority(old);
        gCurrent = task;
        task->mState = kTaskRunning;
        ChargeCpuTime(old->mNameIndex);
        _CarryOut();
    } else {
        task->mState = kTaskReady;
        gReady.InsertByPriority(task);
    }
    KernelLeave();
}

void Reschedule() {
    tTask* first = gReady.First();
    if (gIrqNesting == 0 && gCurrent && first &&
        first->mCurrentPriority > gCurrent->mCurrentPriority) {
        tTask* old = gCurrent;
        _PreemptCurrent();
        ChargeCpuTime(old->mNameIndex);
        _CarryOut();
    }
    KernelLeave();
}

void TaskDelay(int32_t milliseconds) {
    int32_t ticks = milliseconds / 100;
    if (ticks < 0) ticks = 0;
    if (ticks > 0xFFFF) ticks = 0xFFFF;
    KernelEnter();
    if (ticks == 0) {
        Reschedule();
        return;
    }
    tTask* self = gCurrent;
    self->mDelay = ticks;
    self->mState = kTaskDelayed;
    gDelayed.InsertByPriority(self);
    _TakeNextReady();
    ChargeCpuTime(self->mNameIndex);
    _CarryOut();
    KernelLeave();
}

void TaskHostSleep(int32_t milliseconds) {
    KernelEnter();
    tTask* self = tSelf;
    self->mHostSleeping = true;
    KernelLeave();
    // The token comes back only after a switch handed the processor on and another gave it
    // back; the task is then the runner again.
    bool woken = true;
    if (milliseconds == kUntilSwitchedBack)
        self->mRunToken.Acquire();
    else
        woken = self->mRunToken.TryAcquireFor(milliseconds);
    LockRaw();
    if (!woken && !self->mHostSleeping) {
        // The time ran out after the processor was handed on: wait until it is handed back
        // (it may be already). A task still marked sleeping is still the runner.
        const int16_t nesting = ReleaseAll();
        self->mRunToken.Acquire();
        RetakeAll(nesting);
    }
    self->mHostSleeping = false;
    if (gCurrent != self) _RunUntilCurrent();
    UnlockRaw();
}

void PreemptionPoint() {
    if (gSwitchPending.load(std::memory_order_relaxed) && tSelf) {
        KernelEnter();
        KernelLeave();
    }
}

void BoostPriority(uint8_t priority, int32_t milliseconds) {
    KernelEnter();
    tTask* self = gCurrent;
    if (priority == self->mBasePriority) {
        KernelLeave();
        return;
    }
    self->mAssignedPriority = priority;
    self->mBoostRemaining = milliseconds - 99;
    if (milliseconds != -1) {
        bool listed = false;
        for (int32_t i = 0; i < gBoostedCount; ++i) listed |= gBoosted[i] == self;
        if (!listed && gBoostedCount < kTaskNameCount) gBoosted[gBoostedCount++] = self;
    }
    if (self->mMutexesHeld == 0) {
        self->mCurrentPriority = priority;
        Reschedule();
        return;
    }
    KernelLeave();
}

void EndPriorityBoost() {
    tKernelLock lock;
    tTask* self = gCurrent;
    self->mAssignedPriority = self->mBasePriority;
    self->mBoostRemaining = -1;
    if (self->mMutexesHeld == 0) self->mCurrentPriority = self->mAssignedPriority;
    for (int32_t i = 0; i < gBoostedCount; ++i)
        if (gBoosted[i] == self) _RemoveBoost(i);
}

void MoveTaskInItsList(tTask* task) {
    tTaskList* list = task->mState == kTaskReady     ? &gReady
                      : task->mState == kTaskBlocked ? &gBlocked
                      : task->mState == kTaskDelayed ? &gDelayed
                                                     : nullptr;
    if (!list) return;
    list->Remove(task);
    list->InsertByPriority(task);
}

void IrqEnter() {
    KernelEnter();
    if (gCurrent) ChargeCpuTime(gCurrent->mNameIndex);
    ++gIrqNesting;
    gTimeSlice = false;
}

void IrqLeave() {
    const bool outermost = --gIrqNesting == 0;
    if (outermost) {
        tTask* first = gReady.First();
        if (first && !gCurrent) {
            _TakeNextReady();
        } else if (first &&
                   (first->mCurrentPriority > gCurrent->mCurrentPriority ||
                    (gTimeSlice && first->mCurrentPriority == gCurrent->mCurrentPriority))) {
            _PreemptCurrent();
        }
        ChargeCpuTime(0);
        _CarryOut();
    }
    KernelLeave();
    if (outermost) NoteInterruptLeft();
}

void TickTasks() {
    for (int32_t i = 0; i < gBoostedCount; ++i) {
        tTask* task = gBoosted[i];
        task->mBoostRemaining -= 100;
        if (task->mBoostRemaining >= 0) continue;
        _RemoveBoost(i--);
        task->mAssignedPriority = task->mBasePriority;
        if (task->mMutexesHeld == 0 && task->mCurrentPriority != task->mBasePriority) {
            task->mCurrentPriority = task->mBasePriority;
            MoveTaskInItsList(task);
        }
    }
    for (tTask* task = gDelayed.First(); task;) {
        tTask* next = task->mNext;
        if (--task->mDelay <= 0) {
            gDelayed.Remove(task);
            task->mState = kTaskReady;
            gReady.InsertByPriority(task);
        }
        task = next;
    }
    gTimeSlice = true;
}

bool TaskTickDue() {
    if (gDelayed.Count() > 0 || gBoostedCount > 0) return true;
    const tTask* first = gReady.First();
    return first && (!gCurrent || first->mCurrentPriority >= gCurrent->mCurrentPriority);
}

tTask* CurrentTask() {
    tKernelLock lock;
    return gCurrent;
}

int16_t InterruptNesting() { return gIrqNesting; }

void NameHostThread(const char* name) {
    char shortName[16];
    std::strncpy(shortName, name ? name : "", sizeof shortName - 1);
    shortName[sizeof shortName - 1] = '\0';
    pthread_setname_np(pthread_self(), shortName);
}

bool KernelQuiet() {
    LockRaw();
    bool quiet = gCurrent == gRunner && (!gRunner || gRunner->mHostSleeping);
    UnlockRaw();
    return quiet;
}

void KernelRestart() {
    std::vector<tTask*> tasks;
    {
        tKernelLock lock;
        tasks.swap(gAllTasks);
    }
    for (tTask* task : tasks) MemDelete(task);
    tKernelLock lock;
    gReady.Clear();
    gBlocked.Clear();
    gDelayed.Clear();
    gCurrent = gRunner = gDeferredToken = nullptr;
    gSwitchPending.store(false);
    gIrqNesting = 0;
    gTimeSlice = false;
    gBoostedCount = 0;
    ResetTaskNames();
}
