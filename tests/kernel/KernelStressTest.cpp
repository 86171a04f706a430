/*
 * Runs eight workers through mutexes, flags, delays and reference counting while two host threads
 * play interrupts, and checks that no two tasks ever ran at once. Each worker loops 300 times and
 * adds to plain counters, so a lost update shows up in the totals. The interrupt threads must keep
 * going until the workers have ended, because flag waits and delays end only through them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "kernel/memory/RefPtr.h"
#include "kernel/tasks/KernelEventFlags.h"
#include "kernel/tasks/KernelMutex.h"
#include "kernel/tasks/Scheduler.h"
#include "support/KernelHarness.h"

namespace {

std::atomic<int> gRunning{0};
std::atomic<int> gOverlaps{0};

// A stretch of task code outside the kernel: no other task thread may run meanwhile.
void _Exclusive() {
    // A previous value other than 0 means another task was inside this stretch at the same moment.
    if (gRunning.fetch_add(1) != 0) gOverlaps.fetch_add(1);
    for (int i = 0; i < 200; ++i) std::atomic_signal_fence(std::memory_order_seq_cst);
    gRunning.fetch_sub(1);
}

struct tShared {
    int32_t mValue = 0;
};

}  // namespace

TEST(KernelStress, NeverMoreThanOneTaskRunsUnderInterruptsMutexesFlagsAndReferences) {
    constexpr int kIterations = 300;
    constexpr uint8_t kPriorities[8] = {10, 30, 30, 60, 60, 90, 120, 200};
    tKernelHarness h;
    tKernelEventFlags flags(1);
    tKernelMutex mutexes[2];
    tRefPtr<tShared> shared = MakeRef<tShared>();
    int32_t guarded = 0;
    std::atomic<int> ended{0};

    h.Start(250, "Init", [&] {
        for (int t = 0; t < 8; ++t) {
            MakeTaskReady(h.Create(kPriorities[t], "Worker", [&, t] {
                for (int i = 0; i < kIterations; ++i) {
                    _Exclusive();
                    {
                        tMutexLock lock(mutexes[(t + i) % 2]);
                        _Exclusive();
                        tRefPtr<tShared> copy = shared;
                        ++copy->mValue;
                        // Two workers may hold different mutexes here, so the exact total rests on
                        // tasks never overlapping, not on the mutexes alone.
                        ++guarded;
                    }
                    tRefPtr<tShared> own = MakeRef<tShared>();
                    // Over 300 rounds a worker takes each of the four branches 75 times.
                    switch ((t + i) % 4) {
                        case 0: flags.Wait(); break;
                        case 1: TaskDelay(0); break;
                        case 2: TaskDelay(100); break;
                        default: PreemptionPoint(); break;
                    }
                }
                ended.fetch_add(1);
            }));
        }
    });

    std::atomic<bool> stop{false};
    auto interrupts = [&](bool ticks) {
        while (!stop.load()) {
            IrqEnter();
            flags.Set(1);
            // This copy lives until the end of the loop body, so it is released after IrqLeave and
            // the sleep, while tasks run and change the same count.
            tRefPtr<tShared> copy = shared;
            if (ticks) TickTasks();
            IrqLeave();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    };
    std::thread tick(interrupts, true);
    std::thread other(interrupts, false);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (ended.load() < 8 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop.store(true);
    tick.join();
    other.join();

    // Stops here if the deadline passed with workers still stuck, before Finish is called.
    ASSERT_EQ(ended.load(), 8);
    h.Finish();
    EXPECT_EQ(gOverlaps.load(), 0);
    EXPECT_EQ(guarded, 8 * kIterations);
    EXPECT_EQ(shared->mValue, 8 * kIterations);
    // The workers have ended and both threads are joined, so `shared` holds the last reference.
    EXPECT_EQ(RefWord(shared.Get()), -2);
}
