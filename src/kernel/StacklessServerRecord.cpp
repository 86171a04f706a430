#include "kernel/StacklessServerRecord.h"

#include "kernel/KernelLock.h"
#include "kernel/ServerIds.h"
#include "kernel/ServerRegistry.h"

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
    mailbox->ForwardTo(&shared);
    const tServerInfo info{1, 0};
    RegisterServer(serverId, kServerPriority, &own, &info);
    record->mSlot = own.mSlot;
    record->mHandler = handler;
    return own;
}
