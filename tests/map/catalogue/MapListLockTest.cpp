/*
 * Checks the lock that lets many readers or one writer use the map list, and the exclusive section
 * that takes the view mutexes as well. Tasks on the kernel harness take the guards and wait at
 * event-flag gates; the test body opens a gate from an interrupt and then compares the noted trace
 * and the lock's counters. Task priorities fix who arrives first, a higher number running first,
 * so changing one can turn a test into a different case. The last test gives up the fixed order
 * and counts overlaps under a running tick.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "kernel/tasks/KernelEventFlags.h"
#include "kernel/tasks/KernelLock.h"
#include "kernel/tasks/KernelMutex.h"
#include "kernel/tasks/Scheduler.h"
#include "map/catalogue/MapExclusiveSection.h"
#include "map/catalogue/MapListLock.h"
#include "map/catalogue/MapListReadGuard.h"
#include "map/catalogue/MapListWriteGuard.h"
#include "support/KernelHarness.h"

namespace {

// The flags are read under the kernel lock, so no task can change them during the reading.
int32_t _EventFlags(const tMapListLock& lock) {
    tKernelLock guard;
    return lock.WriterEventFlags();
}

}  // namespace

TEST(MapListLock, AReaderLeavingWhileNoWriterWaitsSetsNoEvent) {
    tKernelHarness h;
    tMapListLock lock;
    h.Start(100, "Reader", [&] {
        { tMapListReadGuard read(lock); }
        h.Note("left");
    });
    EXPECT_EQ(h.Trace(), "left");
    EXPECT_EQ(lock.Readers(), 0);
    EXPECT_EQ(lock.WaitingWriters(), 0);
    // An event left set here would let the wait of a later writer return at once although nobody
    // had woken it.
    EXPECT_EQ(_EventFlags(lock), 0);
}

TEST(MapListLock, TheLastOfSeveralReadersWakesTheWaitingWriterOnce) {
    tKernelHarness h;
    tMapListLock lock;
    tKernelEventFlags gates[2] = {tKernelEventFlags(1), tKernelEventFlags(1)};
    // Init outranks the tasks it makes, so they all are ready before the first one runs. The
    // readers at 100 then enter before the writer at 50, which finds them inside and waits.
    h.Start(250, "Init", [&] {
        for (int i = 0; i < 2; ++i) {
            // The loop counter is captured by value, because the task runs only after the loop has
            // moved on.
            MakeTaskReady(h.Create(100, "Reader", [&, i] {
                tMapListReadGuard read(lock);
                gates[i].Wait();
                // Noted while the guard is still held, so the writer can't get its own note in
                // first.
                h.Note(i == 0 ? "r0-out" : "r1-out");
            }));
        }
        MakeTaskReady(h.Create(50, "Writer", [&] {
            tMapListWriteGuard write(lock);
            h.Note("writer-in");
        }));
    });
    EXPECT_EQ(h.Trace(), "");
    EXPECT_EQ(lock.Readers(), 2);
    EXPECT_EQ(lock.WaitingWriters(), 1);

    h.Interrupt([&] { gates[0].Set(1); });
    EXPECT_EQ(h.Trace(), "r0-out");
    EXPECT_EQ(lock.WaitingWriters(), 1);
    // One reader is still inside, so the first one to leave must not touch the writer's event.
    EXPECT_EQ(_EventFlags(lock), 0);

    h.Interrupt([&] { gates[1].Set(1); });
    EXPECT_EQ(h.Trace(), "r0-out r1-out writer-in");
    EXPECT_EQ(lock.WaitingWriters(), 0);
    EXPECT_EQ(_EventFlags(lock), 0);  // consumed by the writer's one wait
}

TEST(MapListLock, AWokenWriterChecksTheReadersAgainBeforeEntering) {
    tKernelHarness h;
    tMapListLock lock;
    tKernelEventFlags first(1), second(1);
    h.Start(250, "Init", [&] {
        MakeTaskReady(h.Create(100, "Reader", [&] {
            // The bare calls are used instead of a guard because the reader has to leave and enter
            // again within one scope.
            lock.EnterRead();
            first.Wait();
            // The leave wakes the writer, but this task runs on and enters again first.
            lock.LeaveRead();
            lock.EnterRead();
            h.Note("reader-again");
            second.Wait();
            lock.LeaveRead();
            h.Note("reader-out");
        }));
        MakeTaskReady(h.Create(50, "Writer", [&] {
            tMapListWriteGuard write(lock);
            // Tells a proper entry from one on the strength of the wake-up alone, which would find
            // the reader inside again.
            h.Note(lock.Readers() == 0 ? "writer-in" : "writer-in-with-reader");
        }));
    });
    h.Interrupt([&] { first.Set(1); });
    EXPECT_EQ(h.Trace(), "reader-again");
    // The woken writer found a reader and went back to waiting, and it must still be counted, or
    // the next leave would have nobody to wake.
    EXPECT_EQ(lock.WaitingWriters(), 1);
    h.Interrupt([&] { second.Set(1); });
    EXPECT_EQ(h.Trace(), "reader-again reader-out writer-in");
}

TEST(MapListLock, ReadersBlockWhileTheWriterHoldsTheLock) {
    tKernelHarness h;
    tMapListLock lock;
    tKernelEventFlags gate(1);
    h.Start(250, "Init", [&] {
        MakeTaskReady(h.Create(50, "Writer", [&] {
            tMapListWriteGuard write(lock);
            h.Note("writer-in");
            gate.Wait();
            h.Note("writer-out");
        }));
        // The lower priority makes the reader arrive when the writer already holds the lock and is
        // waiting at the gate.
        MakeTaskReady(h.Create(40, "Reader", [&] {
            tMapListReadGuard read(lock);
            h.Note("reader-in");
        }));
    });
    EXPECT_EQ(h.Trace(), "writer-in");
    h.Interrupt([&] { gate.Set(1); });
    EXPECT_EQ(h.Trace(), "writer-in writer-out reader-in");
}

TEST(MapListLock, TheExclusiveSectionTakesEveryViewMutexAndReleasesThemAll) {
    tKernelHarness h;
    tMapListLock lock;
    tKernelMutex mutexes[5];
    tKernelMutex* const views[5] = {&mutexes[0], &mutexes[1], &mutexes[2], &mutexes[3],
                                    &mutexes[4]};
    tKernelEventFlags gate(1);
    h.Start(250, "Init", [&] {
        MakeTaskReady(h.Create(50, "Rebuild", [&] {
            tMapExclusiveSection section(views, lock);
            h.Note("rebuild-in");
            gate.Wait();
        }));
        MakeTaskReady(h.Create(40, "Drawing", [&] {
            // Takes a view mutex only and never the list lock, so its waiting shows that the
            // section holds this mutex too.
            tMutexLock view(mutexes[3]);
            h.Note("drawing");
        }));
    });
    EXPECT_EQ(h.Trace(), "rebuild-in");
    h.Interrupt([&] { gate.Set(1); });
    EXPECT_EQ(h.Trace(), "rebuild-in drawing");
    for (const tKernelMutex& m : mutexes) EXPECT_EQ(m.Owner(), nullptr);
}

// Readers run at 40, 60, 80 and 100 and the writer at 55, so the writer both outranks a reader and
// is outranked by others.
TEST(MapListLock, StressOfReadersAndAWriterNeverOverlaps) {
    constexpr int kReaders = 4;
    constexpr int kIterations = 200;
    tKernelHarness h;
    tMapListLock lock;
    // inside and writing mirror what the lock should guarantee. Overlaps are added up in faults
    // and judged at the end, outside the tasks.
    std::atomic<int> inside{0};
    std::atomic<bool> writing{false};
    std::atomic<int> faults{0};
    std::atomic<int> ended{0};
    h.Start(250, "Init", [&] {
        for (int t = 0; t < kReaders; ++t) {
            MakeTaskReady(h.Create(static_cast<uint8_t>(40 + 20 * t), "Reader", [&, t] {
                for (int i = 0; i < kIterations; ++i) {
                    {
                        tMapListReadGuard read(lock);
                        inside.fetch_add(1);
                        if (writing.load()) faults.fetch_add(1);
                        // Gives others a chance to run while the lock is held. The task number
                        // shifts the pattern: task 0 delays at iterations 0, 3, 6 and task 1 at 2,
                        // 5, 8, so the readers don't move in step.
                        if ((i + t) % 3 == 0)
                            TaskDelay(0);
                        else
                            PreemptionPoint();
                        if (writing.load()) faults.fetch_add(1);
                        inside.fetch_sub(1);
                    }
                    if ((i + t) % 2 == 0)
                        TaskDelay(100);
                    else
                        PreemptionPoint();
                }
                ended.fetch_add(1);
            }));
        }
        MakeTaskReady(h.Create(55, "Writer", [&] {
            for (int i = 0; i < kIterations; ++i) {
                {
                    tMapListWriteGuard write(lock);
                    writing.store(true);
                    if (inside.load() != 0) faults.fetch_add(1);
                    PreemptionPoint();
                    if (inside.load() != 0) faults.fetch_add(1);
                    // Cleared before the guard goes; a reader that entered in between would
                    // otherwise count a false fault.
                    writing.store(false);
                }
                TaskDelay(i % 2 == 0 ? 0 : 100);
            }
            ended.fetch_add(1);
        }));
    });

    std::atomic<bool> stop{false};
    // Delayed tasks need ticks to come back, so a separate thread plays the timer interrupt, with
    // TickTasks between IrqEnter and IrqLeave.
    std::thread tick([&] {
        while (!stop.load()) {
            IrqEnter();
            TickTasks();
            IrqLeave();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    // Turns a lost wake-up into a failed check after 60 seconds instead of a test that never
    // returns.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ended.load() < kReaders + 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop.store(true);
    // Joined before the ASSERT below, which leaves the function on failure: destroying a
    // std::thread that is still joinable ends the program.
    tick.join();

    ASSERT_EQ(ended.load(), kReaders + 1) << "a reader or the writer was left blocked";
    h.Finish();
    EXPECT_EQ(faults.load(), 0);
    EXPECT_EQ(lock.Readers(), 0);
    EXPECT_EQ(lock.WaitingWriters(), 0);
}
