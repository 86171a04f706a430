// The registration record the Initialization task hands to the entry of each stackless server
// (a server that has no task of its own). The entry creates its mailbox, forwards it into the
// shared mailbox, registers with ComponentServer, and writes its mailbox's slot and its
// handler here; the Initialization task then serves the shared mailbox and calls the handler
// of each message's destination slot, releasing the message afterwards.
#pragma once

#include <cstdint>

#include "kernel/memory/RefPtr.h"
#include "kernel/messages/Mailbox.h"

using tMessageHandler = void (*)(tRefPtr<tMessage>* message);

struct tStacklessServerRecord {
    tRefPtr<tMailbox> mSharedMailbox;
    int16_t mSlot = -1;
    tMessageHandler mHandler = nullptr;
};

using tStacklessServerEntry = void (*)(tStacklessServerRecord* record);

// The usual entry of a stackless server: creates its mailbox and keeps it in *held (and its
// address in *address when given) under the kernel lock, forwards it into the shared mailbox,
// registers the server id with ComponentServer, and fills in the record's slot and handler.
tMailboxAddress OpenStacklessServer(tStacklessServerRecord* record, int32_t serverId,
                                    tMessageHandler handler, tRefPtr<tMailbox>* held,
                                    tMailboxAddress* address = nullptr);
