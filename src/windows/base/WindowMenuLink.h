// The menu pushes of the window base (MENU, WAYPOINT, CloseChain), served by MenuServer. The
// default pushes and closes nothing.
#pragma once

#include <cstdint>

#include "kernel/messages/MailboxAddress.h"

class tWindowMenuLink {
public:
    virtual ~tWindowMenuLink() = default;
    // owner: the window's owner address, the reply address of the menu client.
    virtual void PushMenu(const tMailboxAddress& /*owner*/, int32_t /*menuId*/) {}
    virtual void CloseAllMenus(const tMailboxAddress& /*owner*/) {}
};

tWindowMenuLink& WindowMenuLink();
// Null restores the default. The object must outlive its registration.
void RegisterWindowMenuLink(tWindowMenuLink* link);
