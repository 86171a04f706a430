/*
 * Sets up a server without a task: its own mailbox gives it an address, forwarding brings its
 * messages to the shared mailbox, and the record ties its slot to its handler.
 */
#include "kernel/servers/StacklessServerRecord.h"

#include "kernel/servers/ServerIds.h"
#include "kernel/servers/ServerRegistry.h"
#include "kernel/tasks/KernelLock.h"

tMailboxAddress OpenStacklessServer(tStacklessServerRecord* record, int32_t serverId,
                                    tMessageHandler handler, tRefPtr<tMailbox>* held,
                                    tMailboxAddress* address) {
    tRefPtr<tMailbox> mailbox = MakeRef<tMailbox>();
    const tMailboxAddress own = mailbox->Address();
    {
        tKernelLock lock;
        *held = mailbox;
        if (address) *address = own;
    }
    const tMailboxAddress shared = record->mSharedMailbox->Address();
    // Forwarding comes before registration, because a client that learns of the server may post at
    // once.
    mailbox->ForwardTo(&shared);
    const tServerInfo info{1, 0};
    RegisterServer(serverId, kServerPriority, &own, &info);
    // A forwarded message still names this slot as its destination, which is how its handler is
    // found.
    record->mSlot = own.mSlot;
    record->mHandler = handler;
    return own;
}
