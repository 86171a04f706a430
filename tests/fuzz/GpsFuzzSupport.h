// What the targets of the GPS server's input share: a server clock that moves on a quarter of
// a second at every look, the start date they give the server, and a mailbox registered as GPS
// in which the SerialServer's posts collect.
#pragma once

#include <cstdint>

#include "host/HostClock.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/servers/ServerRegistry.h"

inline uint32_t FuzzGpsNow() {
    static uint32_t now = 0;
    return now += 250;
}

// 2026-03-10, the local date at which the targets' servers start.
inline tHostLocalTime FuzzGpsStart() {
    tHostLocalTime start;
    start.year = 2026;
    start.month = 3;
    start.day = 10;
    return start;
}

// Made and registered as server GPS at the first call; lives for the whole run.
inline tMailbox& FuzzGpsMailbox() {
    static tMailbox* mailbox = [] {
        auto* made = new tMailbox;
        const tMailboxAddress address = made->Address();
        const tServerInfo info;
        ServerRegistry().Register(kGpsId, 100, &address, &info);
        return made;
    }();
    return *mailbox;
}
