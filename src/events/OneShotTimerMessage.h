// EventGenerator's answer to a one-shot timer's owner when the timer expires (family 25,
// message 0): the timer id the owner chose.
#pragma once

#include <cstdint>

#include "kernel/Message.h"
#include "kernel/ServerIds.h"

class tOneShotTimerMessage : public tMessage {
public:
    static constexpr int16_t kId = 0;

    explicit tOneShotTimerMessage(uint16_t timerId)
        : tMessage(kEventGeneratorId, kId), mTimerId(timerId) {}

    uint16_t mTimerId;
};
