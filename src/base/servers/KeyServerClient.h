// The client of KeyServer: a stateless handle whose operations work on the one KeyServer.
#pragma once

#include <cstdint>

#include "kernel/messages/MailboxAddress.h"

class tKeyServerClient {
public:
    explicit tKeyServerClient(const tMailboxAddress* /*reply*/ = nullptr) {}

    // Adds {key, mailbox}; ignored when both places are taken.
    void Subscribe(uint16_t subscriberKey, const tMailboxAddress* mailbox);
    // Removes the first entry with that mailbox and key.
    void Unsubscribe(uint16_t subscriberKey, const tMailboxAddress* mailbox);
};
