// The message a one-shot timer of EventGenerator sends its owner when it expires: family 25,
// id 0, carrying the timer id the owner chose when it started the timer.
#pragma once

#include <cstdint>

#include "kernel/messages/Message.h"
#include "kernel/servers/ServerIds.h"

class tTimerMessage : public tMessage {
public:
    static constexpr int16_t kId = 0;

    explicit tTimerMessage(int16_t timerId) : tMessage(kEventGeneratorId, kId), mTimerId(timerId) {}

    int16_t mTimerId;
};
