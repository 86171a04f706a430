// The timer service of tEventGenerator: periodic and one-shot timers counted in 100 ms ticks,
// and the delayed event 0 of the windows.
#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorMessages.h"

namespace {

enum : int32_t { kEventZero = 0 };

void _Post(const tMailboxAddress& owner, tRefPtr<tMessage> message) {
    // A bad or full owner mailbox loses the message; a periodic timer tries again when due.
    if (message) tMailbox::Post(&owner, &message, kPostTimeout);
}

}  // namespace

void tEventGenerator::_AddTimer(int32_t key, const tMailboxAddress& owner, uint32_t period,
                                uint32_t dueTick) {
    if (mTimerCount >= kMaxTimers) return;
    tTimerEntry& entry = mTimers[mTimerCount++];
    entry = {key, owner, period, dueTick};
}

bool tEventGenerator::_RemoveTimer(int32_t key, const tMailboxAddress& owner) {
    for (int16_t i = 0; i < mTimerCount; ++i) {
        if (mTimers[i].owner == owner && mTimers[i].key == key) {
            mTimers[i] = mTimers[--mTimerCount];
            mTimers[mTimerCount] = {};
            return true;
        }
    }
    return false;
}

void tEventGenerator::StartPeriodicTimer(int32_t period, const tMailboxAddress& owner) {
    tMutexLock lock(mMutex);
    const uint32_t stored = period > kTickMs ? static_cast<uint32_t>(period) : kTickMs;
    _AddTimer(period, owner, stored, mTickCount + stored / kTickMs);
}

void tEventGenerator::StopPeriodicTimer(int32_t period, const tMailboxAddress& owner) {
    tMutexLock lock(mMutex);
    _RemoveTimer(period, owner);
}

void tEventGenerator::StartOneShotTimer(uint32_t delay, uint16_t timerId,
                                        const tMailboxAddress& owner) {
    tMutexLock lock(mMutex);
    _AddTimer(timerId, owner, 0, mTickCount + delay / kTickMs);
}

void tEventGenerator::CancelOneShotTimer(uint16_t timerId, const tMailboxAddress& owner) {
    tMutexLock lock(mMutex);
    _RemoveTimer(timerId, owner);
}

void tEventGenerator::RemoveAllTimers() {
    tMutexLock lock(mMutex);
    for (tTimerEntry& entry : mTimers) entry = {};
    mTimerCount = 0;
}

int16_t tEventGenerator::TimerCount() {
    tMutexLock lock(mMutex);
    return mTimerCount;
}

void tEventGenerator::ScanTimers() {
    tMutexLock lock(mMutex);
    for (int16_t i = 0; i < mTimerCount; ++i) {
        tTimerEntry& entry = mTimers[i];
        if (mTickCount < entry.dueTick) continue;
        if (entry.period != 0) {
            entry.dueTick = mTickCount + entry.period / kTickMs;
            _Post(entry.owner, MakeRef<tPeriodicTickMessage>(static_cast<int32_t>(entry.period)));
            continue;
        }
        const tMailboxAddress owner = entry.owner;
        const int16_t timerId = static_cast<int16_t>(entry.key & 0xFFFF);
        // The last entry moves into this slot and is examined next.
        mTimers[i] = mTimers[--mTimerCount];
        mTimers[mTimerCount] = {};
        --i;
        _Post(owner, MakeRef<tTimerMessage>(timerId));
    }
}

// Only the latest request's timer can broadcast, so a superseded or cancelled one is taken out
// of the list at once: left to run out, a burst of key presses would fill the list and other
// tasks' timers would be dropped. The generator's own mailbox owns no other timer.
void tEventGenerator::RequestEventZero(int32_t delay) {
    tMutexLock lock(mMutex);
    _RemoveTimer(mEventZeroSequence, MailboxAddress());
    ++mEventZeroSequence;
    StartOneShotTimer(static_cast<uint32_t>(delay), mEventZeroSequence, MailboxAddress());
    mEventZeroPending = 1;
}

void tEventGenerator::CancelEventZero() {
    tMutexLock lock(mMutex);
    _RemoveTimer(mEventZeroSequence, MailboxAddress());
    mEventZeroPending = 0;
}

void tEventGenerator::OnEventZeroTimer(uint16_t timerId) {
    bool fire = false;
    {
        tMutexLock lock(mMutex);
        if (mEventZeroPending && timerId == mEventZeroSequence) {
            mEventZeroPending = 0;
            fire = true;
        }
    }
    if (fire) PostEvent(kEventZero);
}
