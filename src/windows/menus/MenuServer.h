// MenuServer: the stack of open menus (one menu id per level, at most 20) and the extra rows
// that the active page offers for the page menu (menu 0), in ascending priority. It handles
// no messages: its client works on the one object under its mutex in the caller's task, and
// each push or pop has GroupManager open or close one menu list window {1, 0}.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "kernel/servers/StacklessServerRecord.h"
#include "kernel/tasks/KernelMutex.h"
#include "storage/userdata/GroupStore.h"

struct tMenuRegistration {
    tWindowKey key;
    int16_t priority = 0;
};

class tMenuServer {
public:
    static constexpr int16_t kMaxDepth = 20;
    static constexpr int16_t kMaxRegistrations = 40;  // a menu shows at most 40 rows

    tMenuServer();
    ~tMenuServer();
    tMenuServer(const tMenuServer&) = delete;
    tMenuServer& operator=(const tMenuServer&) = delete;

    // -1 when no menu is open.
    int32_t GetTopMenu();
    // Replaces the top id; nothing on an empty stack.
    void SetTopMenu(int32_t id);
    int16_t GetMenuDepth();
    void GetContextTitle(bool* flag, tString* text);

    // The registered page rows in list order (read under Mutex()).
    int16_t RegistrationCount() const { return mRegistrationCount; }
    const tMenuRegistration& RegistrationAt(int16_t index) const { return mRegistrations[index]; }

    tKernelMutex& Mutex() { return mMutex; }

private:
    friend class tMenuServerClient;

    tKernelMutex mMutex{"MenuServer"};
    int16_t mDepth = 0;
    int32_t mStack[kMaxDepth] = {};
    int16_t mRegistrationCount = 0;
    tMenuRegistration mRegistrations[kMaxRegistrations];
    bool mContextFlag = true;
    tString mContextText;
};

tMenuServer& TheMenuServer();

// The task-table entry: creates the server's mailbox, forwards it into the shared mailbox,
// registers server id 14 and connects the window base's menu pushes to this server.
void MenuServerEntry(tStacklessServerRecord* record);
