/*
 * Fixes the rules by which the scheduler hands out the processor: highest priority first, equals
 * in turn at the tick, and switches held back until an interrupt ends. Tasks note their steps in
 * the harness trace, and the tests compare it after each tick or interrupt. Many start with an
 * Init task of high priority, so the tasks it makes ready queue up before any of them runs. Delays
 * and boosts are counted in whole ticks of 100 ms, rounded down.
 */
#include <gtest/gtest.h>

#include "kernel/tasks/KernelEventFlags.h"
#include "kernel/tasks/KernelLock.h"
#include "kernel/tasks/Scheduler.h"
#include "support/KernelHarness.h"

namespace {

// A task that keeps the processor without blocking, as the Idle task does: it sleeps on the
// host until the scheduler takes the processor away and gives it back.
void _Busy(tKernelHarness& h, const char* name, int turns) {
    for (int i = 0; i < turns; ++i) {
        // One note for each turn on the processor, so the trace shows how often the task was given
        // it.
        h.Note(name);
        TaskHostSleep(60000);
    }
}

uint8_t _Priority(tTask* task) {
    tKernelLock lock;
    return task->mCurrentPriority;
}

}  // namespace

TEST(Scheduler, EqualPrioritiesRotateOnlyAtTheTick) {
    tKernelHarness h;
    h.Start(250, "Init", [&] {
        MakeTaskReady(h.Create(100, "A", [&] { _Busy(h, "A", 2); }));
        MakeTaskReady(h.Create(100, "B", [&] { _Busy(h, "B", 2); }));
        h.Note("init-done");
    });
    // B was made ready at A's priority: it waits until the tick, although A never blocks.
    EXPECT_EQ(h.Trace(), "init-done A");
    // An interrupt without a tick is no reason to rotate, so A keeps the processor.
    h.Interrupt([] {});
    EXPECT_EQ(h.Trace(), "init-done A");
    for (int i = 0; i < 3; ++i) h.Tick();
    EXPECT_EQ(h.Trace(), "init-done A B A B");
    // Both tasks are in their last host sleep; this tick gives A the processor, and its end passes
    // it to B, so both can finish.
    h.Tick();
}

TEST(Scheduler, AHigherPriorityMadeReadyByATaskRunsAtOnce) {
    tKernelHarness h;
    h.Start(50, "Init", [&] {
        h.Note("init");
        MakeTaskReady(h.Create(100, "High", [&] { h.Note("high"); }));
        h.Note("init-again");
        MakeTaskReady(h.Create(50, "Equal", [&] { h.Note("equal"); }));
        MakeTaskReady(h.Create(10, "Low", [&] { h.Note("low"); }));
        h.Note("init-end");
    });
    // An ending task hands the processor to the first ready task.
    EXPECT_EQ(h.Trace(), "init high init-again init-end equal low");
}

TEST(Scheduler, ASetPreemptsAtItsEndAndInsideAnInterruptOnlyAtIrqLeave) {
    tKernelHarness h;
    tKernelEventFlags flags(1);
    tTask* current = nullptr;
    h.Start(50, "Low", [&] {
        MakeTaskReady(h.Create(100, "High", [&] {
            h.Note("high-waits");
            flags.Wait();
            h.Note("high-woke");
            flags.Wait();
            h.Note("high-woke-again");
        }));
        h.Note("low-sets");
        // High is waiting on the flags, so it runs inside this call, waits again, and only then
        // does Set return to Low.
        flags.Set(1);
        h.Note("low-after-set");
        _Busy(h, "low-busy", 1);
        h.Note("low-end");
    });
    EXPECT_EQ(h.Trace(), "high-waits low-sets high-woke low-after-set low-busy");
    h.Interrupt([&] {
        flags.Set(1);
        h.Note("irq-set");
        // Low is still current although the set has already made High ready; the switch comes at
        // the end of the interrupt.
        current = CurrentTask();
        h.Note("irq-end");
    });
    EXPECT_EQ(current->Name(), std::string("Low"));
    EXPECT_EQ(h.Trace(),
              "high-waits low-sets high-woke low-after-set low-busy irq-set irq-end "
              "high-woke-again low-end");
}

TEST(Scheduler, DelaysCountWholeTicksAndZeroTicksOnlyYield) {
    struct tCase {
        int32_t ms;
        int ticks;
    };
    for (tCase c : {tCase{50, 0}, tCase{99, 0}, tCase{100, 1}, tCase{250, 2}, tCase{1000, 10}}) {
        SCOPED_TRACE(c.ms);
        tKernelHarness h;
        h.Start(100, "Sleeper", [&] {
            MakeTaskReady(h.Create(100, "Other", [&] { h.Note("other"); }));
            h.Note("sleep");
            TaskDelay(c.ms);
            h.Note("wake");
        });
        if (c.ticks == 0) {
            // An equal-priority ready task does not get the processor from a zero-tick delay.
            EXPECT_EQ(h.Trace(), "sleep wake other");
            continue;
        }
        EXPECT_EQ(h.Trace(), "sleep other");
        // Gives one tick fewer than the delay needs, to show the sleeper is still asleep. For 250
        // ms that is one tick, and the second wakes it.
        for (int i = 1; i < c.ticks; ++i) h.Tick();
        EXPECT_EQ(h.Trace(), "sleep other");
        h.Tick();
        EXPECT_EQ(h.Trace(), "sleep other wake");
    }
}

TEST(Scheduler, ADelayTooLongForItsTickCountIsClampedNotWrapped) {
    tKernelHarness h;
    tKernelEventFlags never(1);
    tTask* sleeper = h.Start(100, "Sleeper", [&] {
        TaskDelay(6600000);  // 66000 ticks: a 16-bit count would wrap to 464
        h.Note("wake");
    });
    {
        tKernelLock lock;
        // Held at 65535, the top of the 16-bit field. The lock covers this check and the write
        // below, and the block ends before the next tick.
        EXPECT_EQ(sleeper->mDelay, 0xFFFF);
        sleeper->mDelay = 1;  // let the test end
    }
    h.Tick();
    EXPECT_EQ(h.Trace(), "wake");
}

TEST(Scheduler, APreemptedTaskQueuesBehindItsEquals) {
    tKernelHarness h;
    tKernelEventFlags go(1);
    h.Start(200, "Init", [&] {
        MakeTaskReady(h.Create(100, "A", [&] {
            h.Note("A");
            MakeTaskReady(h.Create(150, "High", [&] { h.Note("high"); }));
            h.Note("A-again");
        }));
        MakeTaskReady(h.Create(100, "B", [&] { h.Note("B"); }));
    });
    // High's preemption sends A to the back of the tasks at 100, so B, which has not run yet, goes
    // first.
    EXPECT_EQ(h.Trace(), "A high B A-again");
}

TEST(Scheduler, BoostsLastWholeTicksAndRestoreTheBasePriority) {
    tKernelHarness h;
    tTask* task = h.Start(50, "Boosted", [&] {
        // 250 ms make 2 ticks, and the boost runs out while the task sleeps through its delay of
        // 10.
        BoostPriority(150, 250);
        TaskDelay(1000);
    });
    EXPECT_EQ(_Priority(task), 150);
    h.Tick();
    EXPECT_EQ(_Priority(task), 150);
    h.Tick();
    EXPECT_EQ(_Priority(task), 50);
    // Together with the two ticks above this makes 10, which ends the delay and lets the task
    // finish.
    for (int i = 0; i < 8; ++i) h.Tick();
}

TEST(Scheduler, AnInterruptStartsTheFirstReadyTaskWhenNoneRuns) {
    tKernelHarness h;
    tKernelEventFlags flags(1);
    h.Start(100, "Waiter", [&] {
        flags.Wait();
        h.Note("woke");
    });
    EXPECT_EQ(h.Trace(), "");
    // Waiter is blocked and no other task is there to preempt, so the end of the interrupt has to
    // start it on an idle processor.
    h.Interrupt([&] { flags.Set(1); });
    EXPECT_EQ(h.Trace(), "woke");
}
