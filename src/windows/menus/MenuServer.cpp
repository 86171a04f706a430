#include "windows/menus/MenuServer.h"

#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/servers/ServerRegistry.h"
#include "kernel/tasks/KernelLock.h"
#include "windows/base/WindowMenuLink.h"
#include "windows/menus/MenuServerClient.h"

namespace {

// The window base's MENU, WAYPOINT and close-chain requests, served here.
class tMenuServerLink : public tWindowMenuLink {
public:
    void PushMenu(const tMailboxAddress& owner, int32_t menuId) override {
        tMenuServerClient(owner).PushMenu(menuId);
    }
    void CloseAllMenus(const tMailboxAddress& owner) override {
        tMenuServerClient(owner).CloseAllMenus();
    }
};

tMenuServerLink gLink;
tRefPtr<tMailbox> gMailbox;

}  // namespace

tMenuServer::tMenuServer() = default;

tMenuServer::~tMenuServer() = default;

int32_t tMenuServer::GetTopMenu() {
    tMutexLock lock(mMutex);
    return mDepth > 0 ? mStack[mDepth - 1] : -1;
}

void tMenuServer::SetTopMenu(int32_t id) {
    tMutexLock lock(mMutex);
    if (mDepth > 0) mStack[mDepth - 1] = id;
}

int16_t tMenuServer::GetMenuDepth() {
    tMutexLock lock(mMutex);
    return mDepth;
}

void tMenuServer::GetContextTitle(bool* flag, tString* text) {
    tMutexLock lock(mMutex);
    *flag = mContextFlag;
    *text = mContextText;
}

tMenuServer& TheMenuServer() {
    static tMenuServer server;
    return server;
}

void MenuServerEntry(tStacklessServerRecord* record) {
    OpenStacklessServer(record, kMenuServerId, nullptr, &gMailbox);
    TheMenuServer();
    RegisterWindowMenuLink(&gLink);
}
