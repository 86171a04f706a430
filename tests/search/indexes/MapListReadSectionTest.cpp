// The index operations inside the map-list read section against the catalogue's writer: a
// reader that arrives while the writer waits is admitted, one that arrives while the writer
// changes the list waits, and under a stress of one writer and four readers no reader sees a
// half-changed list.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "IndexMaps.h"
#include "kernel/tasks/KernelEventFlags.h"
#include "kernel/tasks/Scheduler.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapExclusiveSection.h"
#include "map/catalogue/MapListReadGuard.h"
#include "search/indexes/NameIndexes.h"
#include "support/KernelHarness.h"

using namespace indextest;

namespace {

tIndexMapSpec Streets(std::vector<std::string> names) {
    tIndexMapSpec spec;
    for (const std::string& n : names) spec.streets.push_back(tStreetSpec{n, "", 0, 0});
    return spec;
}

// Opens the maps without placing them, so that a writer task later has nothing to do but swap the
// list.
std::vector<tRefPtr<tQV7Library>> Open(tIndexMaps& maps, const std::vector<tIndexMapSpec>& specs) {
    std::vector<tRefPtr<tQV7Library>> libraries;
    for (const tIndexMapSpec& spec : specs)
        libraries.push_back(maps.mRig.Open(WriteIndexMap(spec)));
    return libraries;
}

// Unlike tIndexMaps::Place this leaves the highway flag and the label cache alone; street names
// need neither.
void Replace(const std::vector<tRefPtr<tQV7Library>>& maps) {
    const int16_t count = static_cast<int16_t>(maps.size());
    tRefArray<tRefPtr<tQV7Library>> array;
    if (count > 0) array = tRefArray<tRefPtr<tQV7Library>>::Make(count);
    for (int16_t i = 0; i < count; ++i) array[i] = maps[i];
    MapDatabase().ReplaceMaps(count, array);
}

int32_t Count() {
    // Starts at -1 so that a call that stores nothing cannot pass for an empty list.
    int32_t count = -1;
    CountStreetNames(&count);
    return count;
}

}  // namespace

// Holder enters the read section and stops at the gate, Writer then waits for Holder, and Reader
// arrives last. Reader must get in past the waiting writer and count the old list's two streets.
TEST(MapListReadSection, AReaderArrivingWhileTheWriterWaitsIsAdmitted) {
    tIndexMaps maps;
    maps.Install({Streets({"Main", "Oak"})});
    const std::vector<tRefPtr<tQV7Library>> next = Open(maps, {Streets({"Elm"})});
    tKernelHarness h;
    tKernelEventFlags gate(1);
    h.Start(250, "Init", [&] {
        MakeTaskReady(h.Create(100, "Holder", [&] {
            tMapListReadGuard read;
            // Keeps the read section occupied until the test sets the gate. The note below is made
            // with the guard still held, so the writer's note has to come after it.
            gate.Wait();
            h.Note("holder-out");
        }));
        MakeTaskReady(h.Create(90, "Writer", [&] {
            tMapExclusiveSection section(MapDatabase().ViewMutexes());
            Replace(next);
            h.Note("writer-changed");
        }));
        MakeTaskReady(
            h.Create(80, "Reader", [&] { h.Note("counted " + std::to_string(Count())); }));
    });
    EXPECT_EQ(h.Trace(), "counted 2");
    // Shows that the writer was already queued when the reader counted, which is the situation
    // under test.
    EXPECT_EQ(MapListLock().WaitingWriters(), 1);
    h.Interrupt([&] { gate.Set(1); });
    EXPECT_EQ(h.Trace(), "counted 2 holder-out writer-changed");
    h.Finish();
}

TEST(MapListReadSection, AReaderArrivingWhileTheWriterChangesTheListWaitsForIt) {
    tIndexMaps maps;
    maps.Install({Streets({"Main", "Oak"})});
    const std::vector<tRefPtr<tQV7Library>> next = Open(maps, {Streets({"Elm"})});
    tKernelHarness h;
    tKernelEventFlags gate(1);
    h.Start(250, "Init", [&] {
        MakeTaskReady(h.Create(90, "Writer", [&] {
            tMapExclusiveSection section(MapDatabase().ViewMutexes());
            // Leaves the list empty while the writer sleeps at the gate. A reader let in now would
            // note "counted 0".
            Replace({});
            h.Note("writer-half");
            gate.Wait();
            Replace(next);
            h.Note("writer-done");
        }));
        MakeTaskReady(
            h.Create(80, "Reader", [&] { h.Note("counted " + std::to_string(Count())); }));
    });
    EXPECT_EQ(h.Trace(), "writer-half");
    h.Interrupt([&] { gate.Set(1); });
    // The reader finishes only after the section closes and finds the single street of the new
    // list.
    EXPECT_EQ(h.Trace(), "writer-half writer-done counted 1");
    h.Finish();
}

// The writer swaps between a list of three streets and one of four, passing through an empty list
// each time. Readers must meet one of the two full lists on every call.
TEST(MapListReadSection, StressOfOneWriterAndFourReadersShowsNoHalfChangedList) {
    constexpr int kReaders = 4;
    constexpr int kIterations = 60;
    tIndexMaps maps;
    const std::vector<tIndexMapSpec> first = {Streets({"Main", "Oak"}), Streets({"Ash"})};
    const std::vector<tIndexMapSpec> second = {Streets({"Elm", "Pine", "Zinc", "Birch"})};
    maps.Install(first);
    // These references keep both sets of libraries alive, so dropping a list from the catalogue
    // destroys no library while tasks run.
    const std::vector<tRefPtr<tQV7Library>> lists[2] = {Open(maps, first), Open(maps, second)};
    std::atomic<int> faults{0};
    // Counts finished tasks, readers and writer alike; the test's own thread polls it, hence the
    // atomic.
    std::atomic<int> ended{0};
    tKernelHarness h;
    h.Start(250, "Init", [&] {
        for (int t = 0; t < kReaders; ++t) {
            // The readers get priorities 40, 60, 80 and 100, which puts the writer's 55 between
            // the first two.
            MakeTaskReady(h.Create(static_cast<uint8_t>(40 + 20 * t), "Reader", [&, t] {
                for (int i = 0; i < kIterations; ++i) {
                    const int32_t count = Count();
                    // Main, Oak and Ash make 3; Elm, Pine, Zinc and Birch make 4. A 0 would be the
                    // emptied list.
                    if (count != 3 && count != 4) faults.fetch_add(1);
                    tIndexRef ref{-1, -1};
                    // The list may change between the count and this call, so each result is
                    // checked against both lists and not against the other.
                    FirstStreetName(&ref);
                    // Ash {1, 0} of the first list, Birch {0, 0} of the second.
                    if (!(ref == tIndexRef{1, 0}) && !(ref == tIndexRef{0, 0})) faults.fetch_add(1);
                    // Adding t shifts the pattern, so neighbouring readers sleep and yield in
                    // opposite rounds.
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
                    tMapExclusiveSection section(MapDatabase().ViewMutexes());
                    Replace({});
                    // Offers a switch at the worst moment, with the list empty and the section
                    // held.
                    PreemptionPoint();
                    // Install placed the first list, so round 0 brings in lists[1] and the rounds
                    // alternate from there.
                    Replace(lists[(i + 1) % 2]);
                }
                TaskDelay(i % 2 == 0 ? 0 : 100);
            }
            ended.fetch_add(1);
        }));
    });

    std::atomic<bool> stop{false};
    // A host thread plays the timer interrupt, giving the scheduler the ticks that the task delays
    // count on.
    std::thread tick([&] {
        while (!stop.load()) {
            IrqEnter();
            TickTasks();
            IrqLeave();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    // The deadline turns a deadlock into a failed assertion instead of a test that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (ended.load() < kReaders + 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop.store(true);
    // Joined before the assertion because a failing ASSERT returns from the test, and destroying a
    // thread that is still joinable ends the program.
    tick.join();

    ASSERT_EQ(ended.load(), kReaders + 1) << "a reader or the writer was left blocked";
    h.Finish();
    EXPECT_EQ(faults.load(), 0);
    // Each reader that entered the section must also have left it.
    EXPECT_EQ(MapListLock().Readers(), 0);
}
