// The notice a client receives at its reply address when the server it looked up is known
// (at once, or when the server registers later). Family 1 (ComponentServer), id 1.
#pragma once

#include "kernel/messages/Message.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/servers/ServerInfo.h"

class tServerLocatedMessage : public tMessage {
public:
    static constexpr int16_t kId = 1;

    tServerLocatedMessage(int32_t serverId, const tMailboxAddress& mailbox, const tServerInfo& info)
        : tMessage(kComponentServerId, kId), mServerId(serverId), mMailbox(mailbox), mInfo(info) {}

    int32_t mServerId;
    tMailboxAddress mMailbox;  // kNoMailbox when there is no server
    tServerInfo mInfo;
};
