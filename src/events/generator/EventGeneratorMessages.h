// The messages of EventGenerator (family 25): the tick, the timer requests and answers, the
// asynchronous event and the demo-mode change. The one-shot expiry (id 0) is tTimerMessage of
// the base.
#pragma once

#include <cstdint>

#include "base/time/TimerMessage.h"
#include "kernel/messages/Message.h"
#include "kernel/servers/ServerIds.h"

enum tEventGeneratorMessageId : int16_t {
    kOneShotExpiredMessage = 0,
    kPeriodicTickMessage = 1,
    kTickMessage = 2,
    kStartPeriodicMessage = 4,
    kStopPeriodicMessage = 5,
    kStartOneShotMessage = 6,
    kCancelOneShotMessage = 7,
    kStartRouteMessage = 19,
    kPostEventMessage = 45,
    kDemoModeMessage = 47,
};

// Messages 4 and 5: the period as requested (a stop gives the value used at start).
class tPeriodicTimerMessage : public tMessage {
public:
    tPeriodicTimerMessage(int16_t id, int32_t period, const tMailboxAddress& owner)
        : tMessage(kEventGeneratorId, id), mPeriod(period), mOwner(owner) {}

    int32_t mPeriod;
    tMailboxAddress mOwner;
};

// Message 6 (start, with the delay) and 7 (cancel, delay unused).
class tOneShotRequestMessage : public tMessage {
public:
    tOneShotRequestMessage(int16_t id, int32_t delay, uint16_t timerId,
                           const tMailboxAddress& owner)
        : tMessage(kEventGeneratorId, id), mDelay(delay), mTimerId(timerId), mOwner(owner) {}

    int32_t mDelay;
    uint16_t mTimerId;
    tMailboxAddress mOwner;
};

// Message 1 to a periodic timer's owner: the period as stored (100 or more).
class tPeriodicTickMessage : public tMessage {
public:
    explicit tPeriodicTickMessage(int32_t period)
        : tMessage(kEventGeneratorId, kPeriodicTickMessage), mPeriod(period) {}

    int32_t mPeriod;
};

// Message 45: the event to broadcast on the EventGenerator task.
class tPostEventMessage : public tMessage {
public:
    explicit tPostEventMessage(int32_t event)
        : tMessage(kEventGeneratorId, kPostEventMessage), mEvent(event) {}

    int32_t mEvent;
};

// The storage manager's notice 29 (family 8): three values for the storage pages.
class tStorageNotice29Message : public tMessage {
public:
    static constexpr int16_t kId = 29;

    tStorageNotice29Message(int32_t first, int32_t second, int32_t third)
        : tMessage(kFlashId, kId), mValues{first, second, third} {}

    int32_t mValues[3];
};

// Message 47: demo mode on or off.
class tDemoModeMessage : public tMessage {
public:
    explicit tDemoModeMessage(bool on) : tMessage(kEventGeneratorId, kDemoModeMessage), mOn(on) {}

    uint8_t mOn;
};
