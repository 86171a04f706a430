/*
 * Filters supply samples into a level with a low-supply state, and separately records heap or
 * mailbox usage at intervals. OnSupplySample keeps the supply values under the kernel lock. The
 * usage samples are driven by messages: once the event generator is located, Handle starts a
 * one-shot timer, and each expiry starts the next and records a sample. That part is guarded by
 * mMutex, and TestsEntry must run first to supply the address the timers report to.
 */
#include "base/servers/TestsServer.h"

#include <chrono>

#include "base/servers/TestsHost.h"
#include "base/time/TimerMessage.h"
#include "kernel/memory/Heap.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/messages/MailboxTable.h"
#include "kernel/servers/EventServices.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/servers/ServerLocatedMessage.h"
#include "kernel/servers/ServerRegistry.h"
#include "kernel/tasks/KernelLock.h"

namespace {

const auto gStart = std::chrono::steady_clock::now();

uint32_t _SinceStart() {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - gStart)
                                     .count());
}

tTestsServer::tClock gClock = &_SinceStart;
tRefPtr<tMailbox> gMailbox;

void _HandleMessage(tRefPtr<tMessage>* message) {
    if (*message) TestsServer().Handle(**message);
}

}  // namespace

tTestsServer& TestsServer() {
    static tTestsServer server;
    return server;
}

// A null clock restores the built-in one, which counts milliseconds from program start.
void tTestsServer::SetClock(tClock clock) { gClock = clock ? clock : &_SinceStart; }

// An unused bucket holds the settled level at or below kRecoveredLevel, so a low supply cannot
// clear until real samples have replaced every bucket.
tTestsServer::tTestsServer() : mMutex("Tests") {
    for (int32_t& minimum : mBucketMinimum) minimum = kRecoveredLevel;
}

// Works on the lowest value of recent samples, so a brief dip keeps counting until its bucket is
// reused. Sources other than 1 and 2 change nothing.
void tTestsServer::OnSupplySample(int32_t value, int32_t source) {
    if (source != 1 && source != 2) return;
    tKernelLock lock;
    mExternalPower = 0;
    // Values below 100 stay out of the history but still count as the current level, so such a
    // reading has no effect on later ones.
    if (value >= 100) {
        if (value < mBucketMinimum[mBucket]) mBucketMinimum[mBucket] = value;
        if (++mBucketCount == kBucketSamples) {
            mBucketCount = 0;
            mBucket = (mBucket + 1) % kBuckets;
            // Reusing the oldest bucket drops its minimum. The sample that completes one bucket
            // also starts the next, so the new bucket is never without a real value.
            mBucketMinimum[mBucket] = value;
        }
    }
    int32_t level = value;
    // Until the settling time has passed, the raw value is used and the history is only collected.
    if (gClock() > static_cast<uint32_t>(kSettledMs))
        for (int32_t minimum : mBucketMinimum)
            if (minimum < level) level = minimum;
    // Two thresholds keep the state from flickering: it is entered at kLowLevel or below and left
    // only above kRecoveredLevel. Between them the earlier state stays. The backlight is switched
    // off on every low sample, not just the first.
    if (level <= kLowLevel) {
        mLowSupply = 1;
        TestsHostBacklightOff();
    } else if (mLowSupply && level > kRecoveredLevel) {
        mLowSupply = 0;
        mStatus[1] = 0;
    }
    mSupplyLevel = level;
}

int32_t tTestsServer::GetSupplyLevel(int32_t* level, uint8_t* externalPower) const {
    tKernelLock lock;
    *level = mSupplyLevel;
    *externalPower = mExternalPower;
    return 0;
}

bool tTestsServer::LowSupply() const {
    tKernelLock lock;
    return mLowSupply != 0;
}

uint8_t tTestsServer::StatusFlag(int32_t index) const {
    tKernelLock lock;
    return index >= 0 && index < 3 ? mStatus[index] : 0;
}

void tTestsServer::Handle(const tMessage& message) {
    if (message.mFamily == kComponentServerId && message.mId == tServerLocatedMessage::kId) {
        tMutexLock lock(mMutex);
        // A new number makes any timer still running stale, so being told of the event generator
        // twice does not leave two timer chains.
        ++mTimerSequence;
        _StartTimer();
    } else if (message.mFamily == kEventGeneratorId && message.mId == tTimerMessage::kId) {
        const auto& timer = static_cast<const tTimerMessage&>(message);
        tMutexLock lock(mMutex);
        if (timer.mTimerId != mTimerSequence) return;  // a stale timer
        ++mTimerSequence;
        // The timers are one-shot, so sampling goes on only because each accepted expiry starts
        // another.
        _StartTimer();
        _RecordSample();
    }
}

// Expects mMutex held and mTimerSequence already advanced, since the number is what Handle
// compares on expiry.
void tTestsServer::_StartTimer() {
    EventServices().StartOneShotTimer(mSamplePeriod, mTimerSequence, &mAddress);
}

void tTestsServer::_RecordSample() {
    mNewest = static_cast<int16_t>((mNewest + 1) % kSampleCount);
    // When the ring is full the newest slot catches up with the oldest, which moves on by one as
    // its sample is overwritten.
    if (mNewest == mOldest) mOldest = static_cast<int16_t>((mOldest + 1) % kSampleCount);
    // With no known source selected the sample is 0, so the ring advances at the same pace
    // whatever is measured.
    int32_t value = 0;
    if (mSampleSource == kSampleHeap) {
        value = MemBytesInUse();
    } else if (mSampleSource == kSampleMailboxes) {
        // The kernel lock is taken inside mMutex here; code needing both must keep that order to
        // avoid a deadlock.
        tKernelLock lock;
        value = MailboxTable().MailboxCount();
    }
    mSamples[mNewest] = value;
}

void tTestsServer::SetSampleSource(int32_t source) {
    tMutexLock lock(mMutex);
    mSampleSource = source;
}

int32_t tTestsServer::SampleSource() {
    tMutexLock lock(mMutex);
    return mSampleSource;
}

// Takes a slot number in the ring, not an age; NewestIndex and OldestIndex give the bounds. A slot
// outside the ring reads as 0.
int32_t tTestsServer::Sample(int16_t index) {
    tMutexLock lock(mMutex);
    return index >= 0 && index < kSampleCount ? mSamples[index] : 0;
}

int16_t tTestsServer::NewestIndex() {
    tMutexLock lock(mMutex);
    return mNewest;
}

int16_t tTestsServer::OldestIndex() {
    tMutexLock lock(mMutex);
    return mOldest;
}

void TestsEntry(tStacklessServerRecord* record) {
    tRefPtr<tMailbox> mailbox = MakeRef<tMailbox>();
    const tMailboxAddress address = mailbox->Address();
    {
        tKernelLock lock;
        // This reference keeps the mailbox alive after the function returns.
        gMailbox = mailbox;
    }
    {
        tMutexLock lock(TestsServer().Mutex());
        // The address must be set before the lookup, because the located notice makes Handle start
        // a timer that reports to it. Holding the mutex keeps Handle out until both are done.
        TestsServer().SetAddress(address);
        LookupServer(kEventGeneratorId, &address);
    }
    const tMailboxAddress shared = record->mSharedMailbox->Address();
    // Forwarding is set up before registration, so messages from clients that find the server
    // already reach the shared mailbox.
    mailbox->ForwardTo(&shared);
    const tServerInfo info{1, 0};
    RegisterServer(kTestsId, kServerPriority, &address, &info);
    record->mSlot = address.mSlot;
    record->mHandler = &_HandleMessage;
}
