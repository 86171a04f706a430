/*
 * Pins down how tKernelEventFlags releases tasks: the constructor takes the bit pattern a Wait
 * needs, Set adds bits, and a completed pattern is cleared once it has released a wait. Bits are
 * set from a task or from a harness interrupt, and the trace of notes shows who woke and in which
 * order.
 */
#include <gtest/gtest.h>

#include "kernel/tasks/KernelEventFlags.h"
#include "kernel/tasks/KernelLock.h"
#include "kernel/tasks/Scheduler.h"
#include "support/KernelHarness.h"

TEST(KernelEventFlags, ACompletedPatternWithoutWaitersIsKeptForTheNextWait) {
    tKernelHarness h;
    tKernelEventFlags flags(1);
    h.Start(100, "Task", [&] {
        flags.Set(1);
        flags.Wait();
        h.Note(flags.Flags() == 0 ? "returned-cleared" : "returned-set");
    });
    EXPECT_EQ(h.Trace(), "returned-cleared");
}

TEST(KernelEventFlags, AWaiterIsReleasedOnlyWhenEveryPatternBitIsSet) {
    tKernelHarness h;
    tKernelEventFlags flags(3);
    h.Start(100, "Waiter", [&] {
        flags.Wait();
        h.Note("released");
    });
    // Bit 1 alone leaves pattern 3 incomplete.
    h.Interrupt([&] { flags.Set(1); });
    EXPECT_EQ(h.Trace(), "");
    h.Interrupt([&] { flags.Set(2); });
    EXPECT_EQ(h.Trace(), "released");
    tKernelLock lock;
    EXPECT_EQ(flags.Flags(), 0);
}

TEST(KernelEventFlags, CompletionReleasesEveryWaiterInPriorityOrder) {
    tKernelHarness h;
    tKernelEventFlags flags(1);
    h.Start(250, "Init", [&] {
        for (auto [priority, name] : {std::pair{50, "w50"}, {120, "w120"}, {80, "w80"}}) {
            // Init at 250 outranks the three, so they begin to wait only after it ends.
            MakeTaskReady(h.Create(static_cast<uint8_t>(priority), name, [&h, &flags, name] {
                flags.Wait();
                h.Note(name);
            }));
        }
    });
    h.Interrupt([&] { flags.Set(1); });
    EXPECT_EQ(h.Trace(), "w120 w80 w50");
}
