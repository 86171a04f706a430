#include "windows/groups/ModeServer.h"

#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/servers/ServerRegistry.h"
#include "kernel/tasks/KernelLock.h"
#include "windows/registry/WindowManagerProduct.h"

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
    OpenStacklessServer(record, kModeServerId, nullptr, &gMailbox);
    TheModeServer();
}
