// The unit's hardware timer: a host thread that keeps a 5 ms schedule on a monotonic millisecond
// clock and, inside one interrupt entry per pass, paces the serial-port writes (every 10 ms),
// advances the GPS clock, runs the kernel tick and EventGenerator's tick (every 100 ms), posts
// the storage manager's poll (every second) and samples the supply level. Missed passes run
// back to back while the thread is at most a second behind; further behind, the schedule
// restarts from the present. All periods are measured on the 5 ms schedule.
//
// The thread does not wake for passes at which nothing would happen: it sleeps until the first
// pass at which a job is due (a delayed task, a mailbox time-out, a boost, a time slice, a
// serial pause, the GPS clock's next second, EventGenerator's tick, the storage poll) and then
// runs the passes in between back to back, each doing only its bookkeeping (schedule, GPS
// clock, supply sample). Whatever makes a job due sooner wakes it: an interrupt entry of any
// other host thread, a kernel change seen as the kernel lock is released, or WakeHostTick.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

// Jobs of subsystems above the kernel; each does nothing until its subsystem registers it.
// They run inside the tick's interrupt entry and must not block.
using tTickHook = void (*)();
using tTickDueHook = bool (*)();
using tSupplySampleHook = void (*)(int32_t level, int32_t source);
void SetSerialPollHook(tTickHook hook);            // every 10 ms: the ports' write pauses
void SetSerialPendingHook(tTickDueHook hook);      // true while a write pause counts down
void SetStoragePollHook(tTickHook hook);           // every 1000 ms: the storage manager's poll
void SetSupplySampleHook(tSupplySampleHook hook);  // every pass: (240, 2)

// The 100 ms kernel tick: mailbox time-outs, then the task part (delays, boosts, time slice).
// Called by the tick thread inside its interrupt entry.
void KernelTick();
// With the kernel lock held: true when the next kernel tick would change anything (a mailbox
// waits with a time-out, a task is delayed or boosted for a time, or a ready task has the
// running task's priority and would take its turn).
bool KernelTickDue();

// Makes a tick thread that sleeps over passes see at once that something may be due sooner:
// call it after starting a serial pause, setting the GPS clock, or anything else the tick
// must look at again. Interrupt entries and kernel changes call it themselves. Never blocks
// for long; may be called with the kernel lock held.
void WakeHostTick();
// True when a wake is pending for the tick's clock wait (see tTickClock::mWait).
bool HostTickWakePending();

// The millisecond clock (wrapping at 2^32), the sleep of the every-pass schedule and the wait
// of the skipping one, which returns early once HostTickWakePending() is true.
struct tTickClock {
    // Without a wait, the skipping schedule sleeps without waking early.
    tTickClock(std::function<uint32_t()> now, std::function<void(int32_t)> sleep,
               std::function<void(int32_t)> wait = nullptr)
        : mNow(std::move(now)), mSleep(std::move(sleep)), mWait(std::move(wait)) {}

    std::function<uint32_t()> mNow;
    std::function<void(int32_t milliseconds)> mSleep;
    std::function<void(int32_t milliseconds)> mWait;
};
// steady_clock, sleep_for and a wait on the wake signal.
tTickClock HostTickClock();

class tHostTick {
public:
    static constexpr uint32_t kPassPeriod = 5;
    static constexpr uint32_t kSerialPeriod = 10;
    static constexpr uint32_t kKernelTickPeriod = 100;
    static constexpr uint32_t kStoragePollPeriod = 1000;
    static constexpr int32_t kMaxLag = 1000;
    // The longest sleep over passes when nothing is due.
    static constexpr uint32_t kMaxSkip = 1000;

    explicit tHostTick(tTickClock clock);
    ~tHostTick();
    tHostTick(const tHostTick&) = delete;
    tHostTick& operator=(const tHostTick&) = delete;

    // Reads the clock into the schedule; call once before the first Pass or Step. The tick
    // started last is the one that WakeHostTick wakes.
    void Start();
    // Waits for the next scheduled pass (or restarts the schedule when more than a second
    // behind) and runs it.
    void Pass();
    // Sleeps until the first pass at which a job is due, or until woken, then runs every pass
    // whose time has come: those before the wake or the due pass only for their bookkeeping,
    // the others in full. Restarts the schedule when it woke more than a second late.
    void Step();
    // Start, then steps until stop becomes true (for ever when stop is null).
    void Run(const std::atomic<bool>* stop = nullptr);

private:
    // The pass at schedule time mNext; a quiet pass only keeps the schedule, the GPS clock and
    // the supply samples, as a full pass does when nothing is due. The last pass of a step
    // plans the next one.
    void _RunPass(bool full, bool plan);
    // With the kernel lock held: the pass to sleep until, and whether the sleep goes over the
    // next kernel tick.
    void _Plan();
    // The first pass on the schedule at or after target, but after mNext.
    uint32_t _PassAtOrAfter(uint32_t target) const;
    // With the kernel lock held: the first pass after mNext at which a job is due, at most
    // kMaxSkip ahead.
    uint32_t _FirstDuePass() const;

    tTickClock mClock;
    uint32_t mNext = 0;
    uint32_t mPrevious = 0;
    uint32_t mLastSerial = 0;
    uint32_t mLastKernelTick = 0;
    uint32_t mLastEventTick = 0;
    uint32_t mLastPoll = 0;
    uint32_t mDue = 0;  // the planned pass of the next step
    bool mPlanned = false;
};

// The body of the tick thread on the host clock; never returns.
void TickThread();

namespace kernel_internal {
// Set, with the kernel lock held, while the tick sleeps over the next kernel tick.
extern std::atomic<bool> gTickSleepsOverKernelTick;
void WakeTickForKernelTick();
// Called by the kernel lock just before it is released: wakes a tick that sleeps over the next
// kernel tick when the kernel now has something for it.
inline void NoteKernelTickDue() {
    if (gTickSleepsOverKernelTick.load(std::memory_order_relaxed)) WakeTickForKernelTick();
}
// Called by IrqLeave: an interrupt entry of a thread other than the tick's own pass wakes it.
void NoteInterruptLeft();
}  // namespace kernel_internal
