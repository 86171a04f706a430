// The base of every client class: finds its server's mailbox in the registry when built and
// owns a reply mailbox for synchronous requests. Build a proxy where it is used, so that it
// reads the registry at that moment; one task uses a proxy at a time.
#pragma once

#include <cstdint>

#include "kernel/messages/Mailbox.h"

class tServerProxy {
public:
    explicit tServerProxy(int32_t serverId);
    virtual ~tServerProxy() = default;
    tServerProxy(const tServerProxy&) = delete;
    tServerProxy& operator=(const tServerProxy&) = delete;

    // One synchronous request and its reply: the request (id of 10000 or more) carries the
    // reply address; the reply must be of the server's family and expectedReplyId, else
    // kMailboxReplyMismatch. After any failure the reply mailbox takes a fresh address, so a
    // late reply is refused instead of being taken for the answer to the next request; reply
    // is then empty.
    int32_t Call(tRefPtr<tRequestMessage> request, int16_t expectedReplyId,
                 tRefPtr<tMessage>* reply, int32_t timeout);

    int32_t ServerId() const { return mServerId; }
    // kNoMailbox when the server had not registered when the proxy was built.
    const tMailboxAddress& ServerMailbox() const { return mServerMailbox; }
    const tMailboxAddress& ReplyAddress() const { return mReplyAddress; }
    tMailbox& ReplyMailbox() { return mReplyMailbox; }

protected:
    int32_t mServerId;
    tMailboxAddress mServerMailbox;
    tMailbox mReplyMailbox;
    tMailboxAddress mReplyAddress;
};
