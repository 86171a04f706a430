#include "windows/ModeServer.h"

#include "kernel/KernelLock.h"
#include "kernel/Mailbox.h"
#include "kernel/ServerIds.h"
#include "kernel/ServerRegistry.h"
#include "windows/WindowManagerProduct.h"

namespace {

tRefPtr<tMailbox> gMailbox;

}  // namespace

int16_t tModeServer::FindMode(int32_t key) const {
    for (int16_t i = 0; i < mModeCount; ++i)
        if (mModes[i].key == key) return i;
    return -1;
}

tModeServer& TheModeServer() {
    static tModeServer server;
    return server;
}

int16_t UiRowPitch() { return ProductFlags().kind == 4 ? 19 : 17; }

int16_t UiKindExtra() { return ProductFlags().kind == 4 ? 2 : 0; }

void ModeServerEntry(tStacklessServerRecord* record) {
    tRefPtr<tMailbox> mailbox = MakeRef<tMailbox>();
    const tMailboxAddress address = mailbox->Address();
    {
        tKernelLock lock;
        gMailbox = mailbox;
    }
    const tMailboxAddress shared = record->mSharedMailbox->Address();
    mailbox->ForwardTo(&shared);
    const tServerInfo info{1, 0};
    RegisterServer(kModeServerId, kServerPriority, &address, &info);
    record->mSlot = address.mSlot;
    record->mHandler = nullptr;
    TheModeServer();
}
