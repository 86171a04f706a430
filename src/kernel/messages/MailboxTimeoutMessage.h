// The marker the kernel queues into a mailbox whose wait timed out (family 0, id 0).
#pragma once

#include "kernel/messages/Message.h"

class tMailboxTimeoutMessage : public tMessage {
public:
    tMailboxTimeoutMessage() : tMessage(0, 0) {}

    int32_t mStatus = 10002;
};

inline bool IsMailboxTimeoutMessage(const tMessage* message) {
    return message->mFamily == 0 && message->mId == 0;
}
