// The Alarms server (server 2, stackless): the list of active alarms, ordered by priority
// (higher first, equal ones in raising order). The front entry sounds on Audio and is shown in
// the alarm window once the interface has started. Raises, clears and re-evaluations run in
// the callers' tasks under the server's mutex; the server's mailbox only receives the
// expiries of its one-shot time-out timers.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/text/String.h"
#include "events/alarms/ActiveAlarm.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/servers/StacklessServerRecord.h"
#include "kernel/tasks/KernelMutex.h"

class tAlarms {
public:
    tAlarms() = default;
    ~tAlarms();
    tAlarms(const tAlarms&) = delete;
    tAlarms& operator=(const tAlarms&) = delete;

    // Lists the alarm (a time-out above 0 starts its timer); ignored while disabled. An entry
    // with a time-out of 0 or no text only sounds.
    void Raise(int32_t alarmId, int16_t priority, tRefPtr<tToneSequence> sequence, int32_t playMode,
               const tString& text, int16_t timeout);
    // Removes the first entry of the id; re-evaluates when the front changed.
    void Clear(int32_t alarmId);
    void Reevaluate();
    // Removes the front entry's id (the EXIT key on the alarm window).
    void DismissFront();
    // The time-out timer of that raise expired.
    void TimerExpired(uint16_t serial);
    // While disabled, raises do nothing; clearing still works. Any thread may call it.
    void SetEnabled(bool enabled);
    bool Enabled() const { return mEnabled.load(std::memory_order_acquire) != 0; }

    // Read under the mutex: the ids front to back, the front entry's text, and the flags.
    int16_t Count();
    int32_t IdAt(int16_t index);
    tString FrontText();
    uint16_t RaiseCounter();
    bool WindowOpen();
    // Empties the list and restores the start state (for test programs).
    void Reset();

    tMailboxAddress mAddress;

private:
    // With the mutex held. Each returns whether the front entry changed.
    bool _Insert(tRefPtr<tActiveAlarm> entry);
    bool _Remove(tActiveAlarm* entry);
    bool _RemoveById(int32_t alarmId);
    bool _RemoveBySerial(uint16_t serial);
    void _Reevaluate();
    void _RemoveAll();

    struct {
        int16_t mCount = 0;
        tRefPtr<tActiveAlarm> mFront;
        tActiveAlarm* mLast = nullptr;
    } mList;
    uint16_t mRaiseCounter = 0;
    uint8_t mWindowOpen = 0;
    std::atomic<uint8_t> mEnabled{1};
    tKernelMutex mMutex{"Alarms"};
    int32_t mPlayHandle = -1;
};

tAlarms& Alarms();

// Raises alarm 0..37 with the table's text (current language) followed by extra, its sound
// (the user's record, else the table's for the sound style; silence when alarm sounds are
// off), after clearing the alarms its row names. Other ids are ignored.
void RaiseAlarm(int32_t alarmId, const tString& extra);
void RaiseAlarmPlain(int32_t alarmId);

// The task table row "Alarms": creates the mailbox, forwards it into the shared one,
// registers server 2 and fills in the record's slot and handler.
void AlarmsEntry(tStacklessServerRecord* record);
