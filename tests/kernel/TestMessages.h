// Small message types shared by the kernel suites.
#pragma once

#include "kernel/messages/Message.h"

class tTestMessage : public tMessage {
public:
    tTestMessage(int32_t family, int16_t id, int32_t value = 0)
        : tMessage(family, id), mValue(value) {}
    int32_t mValue;
};

// The base class supplies mReplyTo, the address to which a test server posts its reply.
class tTestRequest : public tRequestMessage {
public:
    tTestRequest(int32_t family, int16_t id, int32_t value = 0)
        : tRequestMessage(family, id), mValue(value) {}
    int32_t mValue;
};

// Returns the base reference type because tMailbox::Post takes a pointer to exactly that type.
inline tRefPtr<tMessage> NewTestMessage(int32_t family, int16_t id, int32_t value = 0) {
    return tRefPtr<tMessage>(MakeRef<tTestMessage>(family, id, value));
}
