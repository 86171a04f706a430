// The client of MenuServer: a stateless handle whose operations take the MenuServer mutex and
// work on the one object in the caller's task. Pushes and pops post OpenWindow and
// CloseWindow {1, 0} to GroupManager.
#pragma once

#include <cstdint>
#include <span>

#include "base/text/String.h"
#include "kernel/messages/MailboxAddress.h"
#include "storage/userdata/GroupStore.h"

inline constexpr tWindowKey kMenuListKey = {1, 0};

// A menu row a page offers while it is active: the row's menu item id and its priority.
struct tMenuRowEntry {
    int32_t id;
    int16_t priority;
};

class tMenuServerClient {
public:
    explicit tMenuServerClient(const tMailboxAddress& owner = kNoMailbox) : mOwner(owner) {}

    // At depth 20 nothing happens.
    void PushMenu(int32_t menuId);
    // Nothing on an empty stack. Returns 0.
    int32_t PopMenu();
    // One CloseWindow per open level. Returns 0.
    int32_t CloseAllMenus();
    // Inserts before the first entry of a priority not lower than this one; when that entry
    // has the same key nothing changes. A full list drops the registration.
    void RegisterMenu(const tWindowKey& key, int16_t priority);
    // RegisterMenu of each row's menu item, in order.
    void RegisterMenuRows(std::span<const tMenuRowEntry> rows);
    void ClearRegisteredMenus();
    void SetContextTitle(bool flag, const tString& text);

private:
    tMailboxAddress mOwner;
};
