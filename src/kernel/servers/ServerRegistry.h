// The registry of ComponentServer: server id -> the mailboxes registered under it, highest
// priority first (the first is the server of that id), and the lookups clients left so that
// they hear of a server that registers later. RegisterServer and LookupServer run in the
// calling task under the registry's mutex.
#pragma once

#include <cstdint>

#include "kernel/memory/RefPtr.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/messages/SubscriberList.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/servers/ServerInfo.h"
#include "kernel/tasks/KernelMutex.h"

struct tServerEntry {
    uint8_t mPriority = 0;
    tMailboxAddress mMailbox;
    tServerInfo mInfo;
    tRefPtr<tServerEntry> mNext;
};

class tServerRegistry {
public:
    static constexpr int16_t kMaxLookups = 50;

    tServerRegistry();
    ~tServerRegistry();

    // For tests: a function the constructor calls before the first part of the registry that
    // enters the kernel (the lookup list, taken from the unit heap), so that a test can hold
    // the construction there and widen the moment in which another thread may meet the
    // registry half built. Set it before the registry is first used; null calls nothing.
    static void SetConstructionHook(void (*hook)());

    // 0, or 1 for an id outside 0..39. A mailbox already registered under the id adds
    // nothing. When the id's first entry changes, every lookup of the id is notified.
    int32_t Register(int32_t id, uint8_t priority, const tMailboxAddress* mailbox,
                     const tServerInfo* info);
    // Asks for a located notice of id at reply: now when the server is registered, and at
    // every later change of its first entry. A full lookup list drops the request silently.
    void Lookup(int32_t id, const tMailboxAddress* reply);
    // 0 with the first entry's mailbox and info; 1 with kNoMailbox when there is none.
    int32_t FindServer(int32_t id, tMailboxAddress* mailbox, tServerInfo* info);
    // The first entry's mailbox read under the kernel lock only (for server proxies).
    tMailboxAddress FirstMailbox(int32_t id) const;

    // Forgets every registration and lookup. For test programs; the unit never does this.
    void Clear();

private:
    struct tSlot {
        int16_t mCount = 0;
        tRefPtr<tServerEntry> mFirst;
    };

    void _Notify(const tMailboxAddress& reply, int32_t id, const tServerEntry* entry);

    tSlot mSlots[kServerIdCount];
    tKernelMutex mLock{"ServerRegistry"};
    tSubscriberList mLookups;
};

// The one registry (the ComponentServer object).
tServerRegistry& ServerRegistry();

int32_t RegisterServer(int32_t id, uint8_t priority, const tMailboxAddress* mailbox,
                       const tServerInfo* info);
void LookupServer(int32_t id, const tMailboxAddress* reply);
