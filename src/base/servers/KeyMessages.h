// The notices KeyServer posts to each subscriber: a press (id 0) or a release (id 1) of a
// unit key, carrying the subscriber's own key value.
#pragma once

#include <cstdint>

#include "kernel/messages/Message.h"
#include "kernel/servers/ServerIds.h"

class tKeyMessage : public tMessage {
public:
    tKeyMessage(int16_t id, int16_t subscriberKey, int32_t keyCode)
        : tMessage(kKeyServerId, id), mSubscriberKey(subscriberKey), mKeyCode(keyCode) {}

    int16_t mSubscriberKey;
    int32_t mKeyCode;
};

class tKeyPressMessage : public tKeyMessage {
public:
    static constexpr int16_t kId = 0;
    tKeyPressMessage(int16_t subscriberKey, int32_t keyCode)
        : tKeyMessage(kId, subscriberKey, keyCode) {}
};

class tKeyReleaseMessage : public tKeyMessage {
public:
    static constexpr int16_t kId = 1;
    tKeyReleaseMessage(int16_t subscriberKey, int32_t keyCode)
        : tKeyMessage(kId, subscriberKey, keyCode) {}
};
