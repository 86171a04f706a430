// The kernel's scheduler: the ready, blocked and delayed lists, task switches, interrupt entry
// and exit, delays, priority boosts and task end.
//
// Exactly one task thread runs at any moment: the one holding the run token. A switch made by
// the running task hands the token to the new task and waits on its own. Host threads (window,
// tick, serial ports, audio) enter the kernel like interrupts through IrqEnter/IrqLeave and
// hold the kernel lock in between, so the running task cannot be inside the kernel meanwhile;
// but it is not frozen, so a switch decided at IrqLeave (a higher priority made ready, or the
// tick's time slice) is recorded and carried out when the running task next enters or leaves
// the kernel (every post, wait, mutex and reference-count operation does) or passes
// PreemptionPoint(). A task sleeping on the host outside the kernel (TaskHostSleep) waits on
// its token as a switched-out task does, so such a switch hands the token straight on.
#pragma once

#include <cstdint>

#include "kernel/tasks/Task.h"

// Creates a task record on the unit heap with its host thread (tasks are never deleted).
tTask* CreateTask(uint8_t priority, tTaskEntry entry, void* stackArea, int32_t stackSize,
                  const char* name);
// Start-up: makes the task current and gives it the processor.
void StartFirstTask(tTask* task);
// Makes a new task ready; switches to it at once when its priority is higher than the
// current task's.
void MakeTaskReady(tTask* task);

// Called with the kernel lock held: the current task leaves the processor until another
// operation makes it ready; returns once it runs again, with that lock level dropped.
void BlockCurrentTask(int32_t reason);
// Called with the lock held: moves a blocked task to the processor (strictly higher priority
// than the current task, and no interrupt in progress) or to the ready list; drops the lock.
void WakeTask(tTask* task);
// Called with the lock held: moves a blocked task to the ready list (no switch).
void ReadyBlockedTask(tTask* task);
// Called with the lock held: switches to the first ready task when its priority is strictly
// higher than the current task's and no interrupt is in progress; drops the lock.
void Reschedule();

// The current task sleeps milliseconds / 100 kernel ticks (clamped to 65535); with 0 ticks it
// only yields to a strictly higher-priority ready task.
void TaskDelay(int32_t milliseconds);
// Sleeps on the host while staying current: interrupts may make other tasks ready, and a
// switch decided at IrqLeave hands the processor on at once (the Idle task's pause). Returns
// once the milliseconds have passed and the task has the processor, or, with
// kUntilSwitchedBack, only once the task has lost the processor and got it back.
constexpr int32_t kUntilSwitchedBack = -1;
void TaskHostSleep(int32_t milliseconds);
// A cheap check for long loops: carries out a switch decided by an interrupt.
void PreemptionPoint();

// Temporary priority of the current task; -1 milliseconds lasts until EndPriorityBoost.
void BoostPriority(uint8_t priority, int32_t milliseconds);
void EndPriorityBoost();

// Bracket every entry of a host thread into the unit software. Must not block in between.
void IrqEnter();
void IrqLeave();

// The task part of the 100 ms kernel tick (inside an interrupt entry): boosts age, delays
// count down, and the time-slice flag lets equal priorities rotate at the following IrqLeave.
void TickTasks();
// With the kernel lock held: true when TickTasks would change anything (a delayed task, a boost
// with a duration, or a ready task that would take the running task's turn).
bool TaskTickDue();

// Called with the lock held by kernel objects that re-sort a task after its priority changed.
void MoveTaskInItsList(tTask* task);

tTask* CurrentTask();
int16_t InterruptNesting();

// Names the calling host thread (task threads are named at creation).
void NameHostThread(const char* name);

// Returns the kernel to its start-up state after every task has ended: joins the host threads
// and frees the task records made by CreateTask. For test programs; the unit never stops its tasks.
void KernelRestart();
// True when no task is running or about to run, or the running one sleeps on the host.
bool KernelQuiet();

namespace kernel_internal {
// Called by the kernel lock when a task thread enters or leaves the kernel at nesting 1.
void CarryOutPendingSwitch();
// The task a host thread made the runner, under the kernel lock. Its token is released once
// that thread has dropped the lock: released under the lock, the task would wake only to
// block on the lock and be woken a second time.
extern tTask* gDeferredToken;
inline tTask* TakeDeferredToken() {
    tTask* next = gDeferredToken;
    if (next) gDeferredToken = nullptr;
    return next;
}
void HandOn(tTask* next);
}  // namespace kernel_internal
