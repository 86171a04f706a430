#include "kernel/HostTick.h"

#include <chrono>
#include <thread>

#include "kernel/EventServices.h"
#include "kernel/GpsServices.h"
#include "kernel/MailboxTable.h"
#include "kernel/Scheduler.h"

namespace {

std::atomic<tTickHook> gSerialPoll{nullptr};
std::atomic<tTickHook> gStoragePoll{nullptr};
std::atomic<tSupplySampleHook> gSupplySample{nullptr};

void _Run(const std::atomic<tTickHook>& hook) {
    if (tTickHook fn = hook.load(std::memory_order_acquire)) fn();
}

// True, and the job's last run moved to now, when period ms of schedule have passed.
bool _Due(uint32_t now, uint32_t& lastRun, uint32_t period) {
    if (now - lastRun < period) return false;
    lastRun = now;
    return true;
}

}  // namespace

void SetSerialPollHook(tTickHook hook) { gSerialPoll.store(hook, std::memory_order_release); }
void SetStoragePollHook(tTickHook hook) { gStoragePoll.store(hook, std::memory_order_release); }
void SetSupplySampleHook(tSupplySampleHook hook) {
    gSupplySample.store(hook, std::memory_order_release);
}

void KernelTick() {
    MailboxTable().TickTimeouts();
    TickTasks();
}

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
            }};
}

tHostTick::tHostTick(tTickClock clock) : mClock(std::move(clock)) {}

void tHostTick::Start() {
    mPrevious = mClock.mNow();
    mLastSerial = mLastKernelTick = mLastEventTick = mLastPoll = mPrevious;
    mNext = mClock.mNow();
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

    IrqEnter();
    if (_Due(mNext, mLastSerial, kSerialPeriod)) _Run(gSerialPoll);
    GpsServices().AdvanceClock(static_cast<int32_t>(mNext - mPrevious));
    if (_Due(mNext, mLastKernelTick, kKernelTickPeriod)) KernelTick();
    if (_Due(mNext, mLastEventTick, kKernelTickPeriod)) EventServices().PostTick();
    if (_Due(mNext, mLastPoll, kStoragePollPeriod)) _Run(gStoragePoll);
    if (tSupplySampleHook sample = gSupplySample.load(std::memory_order_acquire)) sample(240, 2);
    IrqLeave();
    mPrevious = mNext;
}

void tHostTick::Run(const std::atomic<bool>* stop) {
    Start();
    while (!stop || !stop->load(std::memory_order_acquire)) Pass();
}

void TickThread() {
    NameHostThread("TickThread");
    tHostTick tick(HostTickClock());
    tick.Run();
}
