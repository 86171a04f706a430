/*
 * Exercises tKernelMutex through small task scripts: recursive locking, the order in which waiters
 * are served, and the priority an owner inherits from a waiter. A test typically lets a
 * low-priority owner take the mutex and then makes a higher one ready, which preempts it and
 * blocks in Lock. The order of the notes in the harness trace proves who ran when, and _Priority
 * reads the inherited value directly. Priorities are chosen so that a missing raise or a wrong
 * hand-over would change the trace.
 */
#include <gtest/gtest.h>

#include "kernel/tasks/KernelEventFlags.h"
#include "kernel/tasks/KernelLock.h"
#include "kernel/tasks/KernelMutex.h"
#include "kernel/tasks/Scheduler.h"
#include "support/KernelHarness.h"

namespace {

// Reads the priority under the kernel lock, as kernel calls on other threads may change it; the
// value is copied out before the lock is dropped.
uint8_t _Priority(tTask* task) {
    tKernelLock lock;
    return task->mCurrentPriority;
}

}  // namespace

TEST(KernelMutex, ARecursiveOwnerUnlocksAsOftenAsItLockedBeforeAWaiterGetsIt) {
    tKernelHarness h;
    tKernelMutex mutex;
    h.Start(100, "Owner", [&] {
        for (int i = 0; i < 3; ++i) mutex.Lock();
        MakeTaskReady(h.Create(150, "Waiter", [&] {
            h.Note("waits");
            mutex.Lock();
            h.Note("got");
            mutex.Unlock();
        }));
        // The first two unlocks only lower the count. The third hands the mutex to Waiter, which
        // at 150 preempts Owner at once, so "got" comes before "owner-end".
        for (int i = 1; i <= 3; ++i) {
            h.Note("unlock" + std::to_string(i));
            mutex.Unlock();
        }
        h.Note("owner-end");
    });
    EXPECT_EQ(h.Trace(), "waits unlock1 unlock2 unlock3 got owner-end");
}

TEST(KernelMutex, WaitersGetTheMutexByPriorityThenArrival) {
    tKernelHarness h;
    tKernelMutex mutex;
    tKernelEventFlags release(1);
    auto waiter = [&](const char* name) {
        return [&h, &mutex, name] {
            mutex.Lock();
            h.Note(name);
            mutex.Unlock();
        };
    };
    h.Start(30, "Owner", [&] {
        mutex.Lock();
        MakeTaskReady(h.Create(100, "W100", waiter("w100")));
        MakeTaskReady(h.Create(140, "W140", waiter("w140")));
        // Owner has inherited 140 from W140 by now, so W100b becomes ready without preempting it.
        // It must still come after W100, which has its priority but arrived earlier.
        MakeTaskReady(h.Create(100, "W100b", waiter("w100b")));
        h.Note("owner-unlocks");
        mutex.Unlock();
        h.Note("owner-end");
    });
    EXPECT_EQ(h.Trace(), "owner-unlocks w140 w100 w100b owner-end");
}

TEST(KernelMutex, TheOwnerInheritsAWaitersPriorityUntilItUnlocks) {
    tKernelHarness h;
    tKernelMutex first;
    tKernelMutex second;
    uint8_t whileWaited = 0;
    uint8_t afterFirstUnlock = 0;
    uint8_t afterSecondUnlock = 0;
    h.Start(30, "Owner", [&] {
        tTask* owner = CurrentTask();
        first.Lock();
        second.Lock();  // acquired at 30
        MakeTaskReady(h.Create(140, "High", [&] {
            second.Lock();
            h.Note("high-got");
            second.Unlock();
        }));
        // High has preempted Owner and blocked on the second mutex, so Owner is running at the
        // inherited 140 here.
        whileWaited = _Priority(owner);
        second.Unlock();  // still holds the first mutex: back to the priority it had at locking
        afterFirstUnlock = _Priority(owner);
        first.Unlock();
        afterSecondUnlock = _Priority(owner);
        h.Note("owner-end");
    });
    EXPECT_EQ(whileWaited, 140);
    EXPECT_EQ(afterFirstUnlock, 30);
    EXPECT_EQ(afterSecondUnlock, 30);
    EXPECT_EQ(h.Trace(), "high-got owner-end");
}

TEST(KernelMutex, ABlockedOwnerIsRaisedButNotTheOwnerOfWhatItWaitsFor) {
    tKernelHarness h;
    tKernelMutex inner;
    tKernelMutex outer;
    tTask* deep = nullptr;
    tTask* owner = nullptr;
    h.Start(250, "Init", [&] {
        deep = h.Create(40, "Deep", [&] {
            inner.Lock();
            TaskDelay(200);
            inner.Unlock();
            h.Note("deep-end");
        });
        owner = h.Create(30, "Owner", [&] {
            outer.Lock();
            inner.Lock();  // blocks behind Deep
            h.Note("owner-got-inner");
            inner.Unlock();
            outer.Unlock();
            h.Note("owner-end");
        });
        MakeTaskReady(deep);
        MakeTaskReady(owner);
    });
    EXPECT_EQ(_Priority(deep), 40);
    h.Interrupt([&] {
        MakeTaskReady(h.Create(140, "High", [&] {
            outer.Lock();
            h.Note("high-got");
            outer.Unlock();
        }));
    });
    EXPECT_EQ(_Priority(owner), 140);
    // The raise goes one step only: High lifts Owner, which holds outer, but not Deep, which holds
    // the inner mutex Owner is blocked on.
    EXPECT_EQ(_Priority(deep), 40);
    h.Tick();
    h.Tick();
    // Back at 30, Owner queues behind Deep (40), which it had preempted.
    EXPECT_EQ(h.Trace(), "owner-got-inner high-got deep-end owner-end");
}

TEST(KernelMutex, ADelayedOwnerIsRaisedWhileItSleeps) {
    tKernelHarness h;
    tKernelMutex mutex;
    tTask* owner = nullptr;
    h.Start(250, "Init", [&] {
        MakeTaskReady(h.Create(100, "Other", [&] {
            TaskDelay(100);
            h.Note("other-woke");
        }));
        owner = h.Create(30, "Owner", [&] {
            mutex.Lock();
            TaskDelay(100);
            h.Note("owner-woke");
            mutex.Unlock();
        });
        MakeTaskReady(owner);
    });
    h.Interrupt([&] {
        MakeTaskReady(h.Create(140, "High", [&] {
            mutex.Lock();
            h.Note("high-got");
            mutex.Unlock();
        }));
    });
    EXPECT_EQ(_Priority(owner), 140);
    // One tick ends both delays. Owner at its inherited 140 runs before Other at 100; at its own
    // 30 it would have come after "other-woke".
    h.Tick();
    EXPECT_EQ(h.Trace(), "owner-woke high-got other-woke");
    EXPECT_EQ(_Priority(owner), 30);
}

TEST(KernelMutex, LockedBeforeTheKernelStartsItOnlyCounts) {
    tKernelHarness h;
    tKernelMutex mutex;
    // No task exists yet to be recorded as owner, so a lock is only counted. The unlocks must
    // bring the count back to 0, or the task below could not take the mutex as a fresh one.
    mutex.Lock();
    mutex.Lock();
    EXPECT_EQ(mutex.Count(), 2);
    EXPECT_EQ(mutex.Owner(), nullptr);
    mutex.Unlock();
    mutex.Unlock();
    EXPECT_EQ(mutex.Count(), 0);
    tTask* task = h.Start(100, "Task", [&] {
        mutex.Lock();
        h.Note(mutex.Owner() == CurrentTask() ? "owned" : "not-owned");
        mutex.Unlock();
    });
    (void)task;
    EXPECT_EQ(h.Trace(), "owned");
}
