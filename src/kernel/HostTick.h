// The unit's hardware timer: a host thread that wakes every 5 ms on a monotonic millisecond
// clock and, inside one interrupt entry per pass, paces the serial-port writes (every 10 ms),
// advances the GPS clock, runs the kernel tick and EventGenerator's tick (every 100 ms), posts
// the storage manager's poll (every second) and samples the supply level. Missed passes run
// back to back while the thread is at most a second behind; further behind, the schedule
// restarts from the present. All periods are measured on the 5 ms schedule.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

// Jobs of subsystems above the kernel; each does nothing until its subsystem registers it.
// They run inside the tick's interrupt entry and must not block.
using tTickHook = void (*)();
using tSupplySampleHook = void (*)(int32_t level, int32_t source);
void SetSerialPollHook(tTickHook hook);            // every 10 ms: the ports' write pauses
void SetStoragePollHook(tTickHook hook);           // every 1000 ms: the storage manager's poll
void SetSupplySampleHook(tSupplySampleHook hook);  // every pass: (240, 2)

// The 100 ms kernel tick: mailbox time-outs, then the task part (delays, boosts, time slice).
// Called by the tick thread inside its interrupt entry.
void KernelTick();

// The millisecond clock (wrapping at 2^32) and the sleep the tick thread uses.
struct tTickClock {
    std::function<uint32_t()> mNow;
    std::function<void(int32_t milliseconds)> mSleep;
};
// steady_clock and sleep_for.
tTickClock HostTickClock();

class tHostTick {
public:
    static constexpr uint32_t kPassPeriod = 5;
    static constexpr uint32_t kSerialPeriod = 10;
    static constexpr uint32_t kKernelTickPeriod = 100;
    static constexpr uint32_t kStoragePollPeriod = 1000;
    static constexpr int32_t kMaxLag = 1000;

    explicit tHostTick(tTickClock clock);

    // Reads the clock into the schedule; call once before the first Pass.
    void Start();
    // Waits for the next scheduled pass (or restarts the schedule when more than a second
    // behind) and runs it.
    void Pass();
    // Start, then passes until stop becomes true (for ever when stop is null).
    void Run(const std::atomic<bool>* stop = nullptr);

private:
    tTickClock mClock;
    uint32_t mNext = 0;
    uint32_t mPrevious = 0;
    uint32_t mLastSerial = 0;
    uint32_t mLastKernelTick = 0;
    uint32_t mLastEventTick = 0;
    uint32_t mLastPoll = 0;
};

// The body of the tick thread on the host clock; never returns.
void TickThread();
