// The base of every inter-task message. Messages live on the unit heap, belong to their
// counted references and are freed at the last release; a queue links them through mNext.
// A message id of kFirstRequestId or more marks a synchronous request: such a message must
// derive from tRequestMessage, whose payload begins with the sender's reply address.
#pragma once

#include <cstdint>

#include "kernel/memory/RefPtr.h"
#include "kernel/messages/MailboxAddress.h"

inline constexpr int16_t kFirstRequestId = 10000;

class tMessage {
public:
    tMessage(int32_t family, int16_t id) : mFamily(family), mId(id) {}
    virtual ~tMessage() = default;
    tMessage(const tMessage&) = delete;
    tMessage& operator=(const tMessage&) = delete;

    bool IsRequest() const { return mId >= kFirstRequestId; }

    int32_t mFamily;                // server id of the message family; 0 for the kernel's own
    int16_t mId;                    // message id within the family
    int16_t mDestinationSlot = -1;  // slot of the address the sender posted to
    tRefPtr<tMessage> mNext;        // the following message while queued
};

// A synchronous request: the reply goes to mReplyTo, which tServerProxy::Call fills in.
class tRequestMessage : public tMessage {
public:
    tRequestMessage(int32_t family, int16_t id) : tMessage(family, id) {}

    tMailboxAddress mReplyTo;
};

// The deleter of every message: runs the virtual destructor and frees the block.
void DeleteMessage(void* message);
