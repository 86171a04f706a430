// What the kernel and base need of the event service, the alarms and the audio task, which
// sit above them: that subsystem registers its implementation at start-up. Until then every
// operation does nothing.
#pragma once

#include <cstdint>

#include "kernel/messages/MailboxAddress.h"

class tEventServices {
public:
    virtual ~tEventServices() = default;

    // While disabled, a raised alarm is not listed: no alarm window, no alarm sound.
    virtual void SetAlarmsEnabled(bool /*enabled*/) {}
    // Posts EventGenerator its 100 ms tick, unless its mailbox is unknown or already holds 100
    // or more messages. Called by the tick thread inside its interrupt entry.
    virtual void PostTick() {}
    // Whether PostTick has anything to do, so that the tick wakes every 100 ms for it.
    virtual bool WantsTick() { return true; }
    // A one-shot timer: after delay ms the owner receives an EventGenerator message whose
    // first field is timerId.
    virtual void StartOneShotTimer(int32_t /*delay*/, int16_t /*timerId*/,
                                   const tMailboxAddress* /*owner*/) {}
    // Returns when no audio operation is running.
    virtual void WaitAudioIdle() {}
};

// The registered implementation, or one that does nothing.
tEventServices& EventServices();
// Null restores the do-nothing one. The object must outlive its registration.
void RegisterEventServices(tEventServices* services);
