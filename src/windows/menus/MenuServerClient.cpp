#include "windows/menus/MenuServerClient.h"

#include "windows/groups/GroupManagerClient.h"
#include "windows/base/Window.h"
#include "windows/menus/MenuServer.h"

void tMenuServerClient::PushMenu(int32_t menuId) {
    tMenuServer& server = TheMenuServer();
    {
        tMutexLock lock(server.mMutex);
        if (server.mDepth >= tMenuServer::kMaxDepth) return;
        server.mStack[server.mDepth++] = menuId;
    }
    tGroupManagerClient(mOwner).PostOpenWindow(kMenuListKey);
}

int32_t tMenuServerClient::PopMenu() {
    tMenuServer& server = TheMenuServer();
    {
        tMutexLock lock(server.mMutex);
        if (server.mDepth <= 0) return 0;
        --server.mDepth;
    }
    tGroupManagerClient(mOwner).PostCloseWindow(kMenuListKey);
    return 0;
}

int32_t tMenuServerClient::CloseAllMenus() {
    tMenuServer& server = TheMenuServer();
    int16_t levels = 0;
    {
        tMutexLock lock(server.mMutex);
        levels = server.mDepth;
        server.mDepth = 0;
    }
    tGroupManagerClient client(mOwner);
    for (int16_t i = 0; i < levels; ++i) client.PostCloseWindow(kMenuListKey);
    return 0;
}

void tMenuServerClient::RegisterMenuRows(std::span<const tMenuRowEntry> rows) {
    for (const tMenuRowEntry& row : rows) RegisterMenu({kCategoryMenuRow, row.id}, row.priority);
}

void tMenuServerClient::RegisterMenu(const tWindowKey& key, int16_t priority) {
    tMenuServer& server = TheMenuServer();
    tMutexLock lock(server.mMutex);
    int16_t at = 0;
    while (at < server.mRegistrationCount && server.mRegistrations[at].priority < priority) ++at;
    if (at < server.mRegistrationCount) {
        const tWindowKey& there = server.mRegistrations[at].key;
        if (there.mCategory == key.mCategory && there.mWindowId == key.mWindowId) return;
    }
    if (server.mRegistrationCount >= tMenuServer::kMaxRegistrations) return;
    for (int16_t i = server.mRegistrationCount; i > at; --i)
        server.mRegistrations[i] = server.mRegistrations[i - 1];
    server.mRegistrations[at] = {key, priority};
    ++server.mRegistrationCount;
}

void tMenuServerClient::ClearRegisteredMenus() {
    tMenuServer& server = TheMenuServer();
    tMutexLock lock(server.mMutex);
    server.mRegistrationCount = 0;
}

void tMenuServerClient::SetContextTitle(bool flag, const tString& text) {
    tMenuServer& server = TheMenuServer();
    tMutexLock lock(server.mMutex);
    server.mContextFlag = flag;
    server.mContextText = text;
}
