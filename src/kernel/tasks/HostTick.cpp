#include "kernel/tasks/HostTick.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "kernel/messages/MailboxTable.h"
#include "kernel/servers/EventServices.h"
#include "kernel/servers/GpsServices.h"
#include "kernel/tasks/KernelLock.h"
#include "kernel/tasks/Scheduler.h"

namespace {

std::atomic<tTickHook> gSerialPoll{nullptr};
std::atomic<tTickDueHook> gSerialPending{nullptr};
std::atomic<tTickHook> gStoragePoll{nullptr};
std::atomic<tSupplySampleHook> gSupplySample{nullptr};

// The wake of a tick that sleeps over passes. A wake remembers when it was asked for, so that
// the passes before it still count as quiet.
std::mutex gWakeLock;
std::condition_variable gWakeSignal;
const tTickClock* gWakeClock = nullptr;  // under gWakeLock: the clock of the started tick
bool gWakePending = false;               // under gWakeLock
uint32_t gWakeTime = 0;                  // under gWakeLock
// True on the tick thread while it runs a pass: its own interrupt entries wake nothing.
thread_local bool tInPass = false;

void _Run(const std::atomic<tTickHook>& hook) {
    if (tTickHook fn = hook.load(std::memory_order_acquire)) fn();
}

// True, and the job's last run moved to now, when period ms of schedule have passed.
bool _Due(uint32_t now, uint32_t& lastRun, uint32_t period) {
    if (now - lastRun < period) return false;
    lastRun = now;
    return true;
}

bool _Before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

bool _TakeWake(uint32_t* time) {
    std::lock_guard<std::mutex> lock(gWakeLock);
    if (!gWakePending) return false;
    gWakePending = false;
    *time = gWakeTime;
    return true;
}

}  // namespace

void SetSerialPollHook(tTickHook hook) {
    gSerialPoll.store(hook, std::memory_order_release);
    WakeHostTick();
}
void SetSerialPendingHook(tTickDueHook hook) {
    gSerialPending.store(hook, std::memory_order_release);
    WakeHostTick();
}
void SetStoragePollHook(tTickHook hook) {
    gStoragePoll.store(hook, std::memory_order_release);
    WakeHostTick();
}
void SetSupplySampleHook(tSupplySampleHook hook) {
    gSupplySample.store(hook, std::memory_order_release);
}

void KernelTick() {
    MailboxTable().TickTimeouts();
    TickTasks();
}

bool KernelTickDue() { return MailboxTable().TimeoutCount() > 0 || TaskTickDue(); }

void WakeHostTick() {
    std::lock_guard<std::mutex> lock(gWakeLock);
    if (!gWakeClock) return;
    if (!gWakePending) {
        gWakePending = true;
        gWakeTime = gWakeClock->mNow();
    }
    gWakeSignal.notify_one();
}

bool HostTickWakePending() {
    std::lock_guard<std::mutex> lock(gWakeLock);
    return gWakePending;
}

namespace kernel_internal {

// Set and cleared by the tick with the kernel lock held: a kernel change that gives the
// skipped kernel tick something to do must wake it.
std::atomic<bool> gTickSleepsOverKernelTick{false};

void WakeTickForKernelTick() {
    if (!KernelTickDue()) return;
    gTickSleepsOverKernelTick.store(false, std::memory_order_relaxed);
    WakeHostTick();
}

void NoteInterruptLeft() {
    if (!tInPass) WakeHostTick();
}

}  // namespace kernel_internal

tTickClock HostTickClock() {
    return {[] {
                auto now = std::chrono::steady_clock::now().time_since_epoch();
                return static_cast<uint32_t>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
            },
            [](int32_t milliseconds) {
                if (milliseconds > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
                else
                    std::this_thread::yield();
            },
            [](int32_t milliseconds) {
                std::unique_lock<std::mutex> lock(gWakeLock);
                gWakeSignal.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                     [] { return gWakePending; });
            }};
}

tHostTick::tHostTick(tTickClock clock) : mClock(std::move(clock)) {}

tHostTick::~tHostTick() {
    std::lock_guard<std::mutex> lock(gWakeLock);
    if (gWakeClock == &mClock) gWakeClock = nullptr;
}

void tHostTick::Start() {
    mPrevious = mClock.mNow();
    mLastSerial = mLastKernelTick = mLastEventTick = mLastPoll = mPrevious;
    mNext = mClock.mNow();
    std::lock_guard<std::mutex> lock(gWakeLock);
    gWakeClock = &mClock;
    gWakePending = false;
}

void tHostTick::_RunPass(bool full, bool plan) {
    tInPass = true;
    IrqEnter();
    kernel_internal::gTickSleepsOverKernelTick.store(false, std::memory_order_relaxed);
    if (_Due(mNext, mLastSerial, kSerialPeriod) && full) _Run(gSerialPoll);
    GpsServices().AdvanceClock(static_cast<int32_t>(mNext - mPrevious));
    if (_Due(mNext, mLastKernelTick, kKernelTickPeriod) && full) KernelTick();
    if (_Due(mNext, mLastEventTick, kKernelTickPeriod) && full) EventServices().PostTick();
    if (_Due(mNext, mLastPoll, kStoragePollPeriod) && full) _Run(gStoragePoll);
    if (tSupplySampleHook sample = gSupplySample.load(std::memory_order_acquire)) sample(240, 2);
    mPrevious = mNext;
    // Planned before the tasks this pass made ready run, so that it needs no second entry.
    if (plan) _Plan();
    IrqLeave();
    tInPass = false;
}

void tHostTick::Pass() {
    mNext += kPassPeriod;
    int32_t ahead = static_cast<int32_t>(mNext - mClock.mNow());
    if (ahead > 0) {
        mClock.mSleep(ahead);
    } else {
        if (ahead < -kMaxLag) mNext = mClock.mNow();
        mClock.mSleep(0);
    }
    _RunPass(true, false);
}

uint32_t tHostTick::_PassAtOrAfter(uint32_t target) const {
    const int32_t need = static_cast<int32_t>(target - mNext);
    if (need <= static_cast<int32_t>(kPassPeriod)) return mNext + kPassPeriod;
    return mNext + (static_cast<uint32_t>(need) + kPassPeriod - 1) / kPassPeriod * kPassPeriod;
}

uint32_t tHostTick::_FirstDuePass() const {
    uint32_t first = mNext + kMaxSkip;
    auto consider = [&](uint32_t target) {
        const uint32_t pass = _PassAtOrAfter(target);
        if (_Before(pass, first)) first = pass;
    };
    if (tTickDueHook pending = gSerialPending.load(std::memory_order_acquire); pending && pending())
        consider(mLastSerial + kSerialPeriod);
    if (const int32_t toSecond = GpsServices().MillisecondsToNextSecond(); toSecond >= 0)
        consider(mPrevious + static_cast<uint32_t>(toSecond));
    if (KernelTickDue()) consider(mLastKernelTick + kKernelTickPeriod);
    if (EventServices().WantsTick()) consider(mLastEventTick + kKernelTickPeriod);
    if (gStoragePoll.load(std::memory_order_acquire)) consider(mLastPoll + kStoragePollPeriod);
    return first;
}

void tHostTick::_Plan() {
    mDue = _FirstDuePass();
    // A kernel change seen before the kernel tick's next pass must wake a sleep over it.
    const uint32_t kernelPass = _PassAtOrAfter(mLastKernelTick + kKernelTickPeriod);
    kernel_internal::gTickSleepsOverKernelTick.store(_Before(kernelPass, mDue),
                                                     std::memory_order_relaxed);
    mPlanned = true;
}

void tHostTick::Step() {
    if (!mPlanned) {
        tKernelLock lock;
        _Plan();
    }
    mPlanned = false;
    const int32_t ahead = static_cast<int32_t>(mDue - mClock.mNow());
    if (ahead > 0) {
        if (mClock.mWait)
            mClock.mWait(ahead);
        else
            mClock.mSleep(ahead);
    }
    // Passes before the due one, or before whatever woke the tick, had nothing to do.
    uint32_t quietUntil = mDue;
    uint32_t wakeTime = 0;
    if (_TakeWake(&wakeTime) && _Before(wakeTime, quietUntil)) quietUntil = wakeTime;
    const uint32_t now = mClock.mNow();
    if (static_cast<int32_t>(now - quietUntil) > kMaxLag) {
        // The host stopped for more than a second: the schedule restarts from now.
        mNext = now;
        _RunPass(true, true);
        return;
    }
    while (!_Before(now, mNext + kPassPeriod)) {
        mNext += kPassPeriod;
        _RunPass(!_Before(mNext, quietUntil), _Before(now, mNext + kPassPeriod));
    }
}

void tHostTick::Run(const std::atomic<bool>* stop) {
    Start();
    while (!stop || !stop->load(std::memory_order_acquire)) Step();
}

void TickThread() {
    NameHostThread("TickThread");
    tHostTick tick(HostTickClock());
    tick.Run();
}
