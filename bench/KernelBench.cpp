// Kernel costs: a task switch against a bare host-thread ping-pong, a reference-count pair,
// and the unit heap against malloc. Goals: the task switch round trip at most 1.3 times the bare
// ping-pong, a reference-count pair under 60 ns, and a heap allocation and release under 100 ns
// at 64 bytes and at 4 KB.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <semaphore>
#include <thread>

#include "kernel/memory/Heap.h"
#include "kernel/tasks/KernelEventFlags.h"
#include "kernel/tasks/KernelLock.h"
#include "kernel/tasks/Scheduler.h"

namespace {

constexpr int kRoundTrips = 2000;

// The mean round trip of a ping-pong over all its iterations.
struct tMeanRoundTrip {
    double totalNs = 0;
    int64_t roundTrips = 0;
    void Add(double ns) {
        totalNs += ns;
        roundTrips += kRoundTrips;
    }
    double Mean() const { return roundTrips > 0 ? totalNs / static_cast<double>(roundTrips) : 0; }
};
tMeanRoundTrip gSwitch;
tMeanRoundTrip gBare;

// Two tasks ping-pong through two event-flags objects: each round trip is two task switches.
struct tPingPong {
    tKernelEventFlags mPing{1};
    tKernelEventFlags mPong{1};
    tKernelEventFlags mStart{1};
    std::binary_semaphore mDone{0};
    tTask* mLow = nullptr;
    tTask* mHigh = nullptr;
};
tPingPong* gPingPong = nullptr;

void _Low(int32_t) {
    for (;;) {
        gPingPong->mStart.Wait();
        for (int i = 0; i < kRoundTrips; ++i) {
            gPingPong->mPing.Set(1);  // the higher task preempts here
            gPingPong->mPong.Wait();
        }
        gPingPong->mDone.release();
    }
}

void _High(int32_t) {
    for (;;) {
        gPingPong->mPing.Wait();
        gPingPong->mPong.Set(1);
    }
}

void BM_TaskSwitchRoundTrip(benchmark::State& state) {
    SetKernelLockActive(true);
    if (!gPingPong) {
        gPingPong = new tPingPong;
        gPingPong->mLow = CreateTask(50, &_Low, nullptr, 4096, "Low");
        gPingPong->mHigh = CreateTask(100, &_High, nullptr, 4096, "High");
        StartFirstTask(gPingPong->mHigh);
        IrqEnter();
        MakeTaskReady(gPingPong->mLow);
        IrqLeave();
    }
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        IrqEnter();
        gPingPong->mStart.Set(1);
        IrqLeave();
        gPingPong->mDone.acquire();
        std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() * 1e-9);
        gSwitch.Add(elapsed.count());
    }
    state.SetItemsProcessed(state.iterations() * kRoundTrips);
}
BENCHMARK(BM_TaskSwitchRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same ping-pong between two plain host threads, started and awaited from the benchmark
// thread as the tasks are.
void BM_BareThreadRoundTrip(benchmark::State& state) {
    std::binary_semaphore start{0};
    std::binary_semaphore done{0};
    std::binary_semaphore ping{0};
    std::binary_semaphore pong{0};
    std::atomic<bool> stop{false};
    std::thread low([&] {
        for (;;) {
            start.acquire();
            if (stop.load()) return;
            for (int i = 0; i < kRoundTrips; ++i) {
                ping.release();
                pong.acquire();
            }
            done.release();
        }
    });
    std::thread high([&] {
        for (;;) {
            ping.acquire();
            if (stop.load()) return;
            pong.release();
        }
    });
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        start.release();
        done.acquire();
        std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(elapsed.count() * 1e-9);
        gBare.Add(elapsed.count());
    }
    stop.store(true);
    start.release();
    ping.release();
    low.join();
    high.join();
    state.SetItemsProcessed(state.iterations() * kRoundTrips);
}
BENCHMARK(BM_BareThreadRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond);

void _NoDelete(void*) {}

void BM_RefAddRefReleasePair(benchmark::State& state) {
    SetKernelLockActive(true);
    void* object = MemAlloc(32);
    {
        tKernelLock lock;
        RefAddRef(object);
    }
    for (auto _ : state) {
        KernelEnter();
        RefAddRef(object);
        KernelLeave();
        KernelEnter();
        RefRelease(object, &_NoDelete);
    }
    MemFree(object);
}
BENCHMARK(BM_RefAddRefReleasePair);

void BM_MemAllocFree(benchmark::State& state) {
    SetKernelLockActive(true);
    int32_t size = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        void* p = MemAlloc(size);
        benchmark::DoNotOptimize(p);
        MemFree(p);
    }
}
BENCHMARK(BM_MemAllocFree)->Arg(64)->Arg(4096);

void BM_MallocFree(benchmark::State& state) {
    size_t size = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        void* p = std::malloc(size);
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
}
BENCHMARK(BM_MallocFree)->Arg(64)->Arg(4096);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gSwitch.Mean() > 0 && gBare.Mean() > 0)
        std::printf("task switch round trip / bare thread round trip (means): %.2f\n",
                    gSwitch.Mean() / gBare.Mean());
    // The ping-pong tasks never end; leave without joining their threads.
    std::fflush(stdout);
    std::_Exit(0);
}
