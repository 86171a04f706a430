/*
 * Keeps a priority-ordered list of mailboxes per server id and tells interested clients when the
 * head of a list changes. Register and Lookup run under mLock, so registrations and lookups cannot
 * slip past each other. Register also takes the kernel lock for the moment it links an entry,
 * which lets FirstMailbox read a list without mLock.
 */
#include "kernel/servers/ServerRegistry.h"

#include <utility>

#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerLocatedMessage.h"
#include "kernel/tasks/KernelLock.h"

namespace {

bool _ValidId(int32_t id) { return id >= 0 && id < kServerIdCount; }

void (*gConstructionHook)() = nullptr;

// Called while the argument for mLookups is evaluated, so the hook runs after mSlots and mLock are
// built and before the lookup list is.
int16_t _LookupCapacityAfterHook() {
    if (gConstructionHook) gConstructionHook();
    return tServerRegistry::kMaxLookups;
}

}  // namespace

tServerRegistry& ServerRegistry() {
    // A local static is constructed by the first thread to get here, and others arriving meanwhile
    // wait until it is complete.
    static tServerRegistry registry;
    return registry;
}

void tServerRegistry::SetConstructionHook(void (*hook)()) { gConstructionHook = hook; }

tServerRegistry::tServerRegistry() : mLookups(_LookupCapacityAfterHook()) {}

tServerRegistry::~tServerRegistry() { Clear(); }

void tServerRegistry::Clear() {
    for (tSlot& slot : mSlots) {
        // Unlinked one entry at a time so that a long list is not released recursively.
        while (slot.mFirst) slot.mFirst = std::move(slot.mFirst->mNext);
        slot.mCount = 0;
    }
    while (mLookups.Count() > 0) {
        // RemoveAt takes its index by reference and steps it back, so it needs a variable of its
        // own type.
        int16_t last = static_cast<int16_t>(mLookups.Count() - 1);
        mLookups.RemoveAt(last);
    }
}

// Runs with mLock held by the caller. If the heap cannot supply the notice, the client is not
// told.
void tServerRegistry::_Notify(const tMailboxAddress& reply, int32_t id, const tServerEntry* entry) {
    tRefPtr<tMessage> notice = MakeRef<tServerLocatedMessage>(id, entry->mMailbox, entry->mInfo);
    if (notice) tMailbox::Post(&reply, &notice, kPostTimeout);
}

// With priorities 200 and 128 listed, a new 128 goes between them: it precedes its older equal but
// does not become the server of the id, so nobody is notified. Registering a listed mailbox again
// leaves its old priority and info in place.
int32_t tServerRegistry::Register(int32_t id, uint8_t priority, const tMailboxAddress* mailbox,
                                  const tServerInfo* info) {
    if (!_ValidId(id)) return 1;
    tMutexLock lock(mLock);
    tSlot& slot = mSlots[id];
    const tServerEntry* firstBefore = slot.mFirst.Get();
    for (tServerEntry* entry = slot.mFirst.Get(); entry; entry = entry->mNext.Get())
        if (entry->mMailbox == *mailbox) return 0;

    tRefPtr<tServerEntry> added = MakeRef<tServerEntry>();
    if (!added) return 0;
    added->mPriority = priority;
    added->mMailbox = *mailbox;
    added->mInfo = *info;
    // Before the first entry of lower or equal priority: newest first among equals.
    tRefPtr<tServerEntry>* link = &slot.mFirst;
    while (*link && (*link)->mPriority > priority) link = &(*link)->mNext;
    {
        tKernelLock kernel;  // host threads read the lists through FirstMailbox
        added->mNext = std::move(*link);
        *link = std::move(added);
        ++slot.mCount;
    }

    // The kernel lock is already released here, since a post may wait up to kPostTimeout; mLock
    // still keeps the lookup list steady.
    if (slot.mFirst.Get() != firstBefore) {
        for (int16_t i = 0; i < mLookups.Count(); ++i) {
            const tSubscriber* lookup = mLookups.At(i);
            if (lookup->mKey == id) _Notify(lookup->mMailbox, id, slot.mFirst.Get());
        }
    }
    return 0;
}

void tServerRegistry::Lookup(int32_t id, const tMailboxAddress* reply) {
    if (!_ValidId(id)) return;
    tMutexLock lock(mLock);
    // The lookup is stored and the list read under one hold of mLock, so a server registering at
    // the same time is either found here or finds the lookup itself.
    mLookups.Add(id, reply);
    if (const tServerEntry* first = mSlots[id].mFirst.Get()) _Notify(*reply, id, first);
}

int32_t tServerRegistry::FindServer(int32_t id, tMailboxAddress* mailbox, tServerInfo* info) {
    *mailbox = kNoMailbox;
    if (!_ValidId(id)) {
        *info = {};
        return 1;
    }
    tMutexLock lock(mLock);
    const tServerEntry* first = mSlots[id].mFirst.Get();
    // Here *info keeps the caller's value; only an invalid id clears it.
    if (!first) return 1;
    *mailbox = first->mMailbox;
    *info = first->mInfo;
    return 0;
}

tMailboxAddress tServerRegistry::FirstMailbox(int32_t id) const {
    if (!_ValidId(id)) return kNoMailbox;
    // The address is copied out before the lock is released, so the caller holds no pointer into
    // the list.
    tKernelLock lock;
    const tServerEntry* first = mSlots[id].mFirst.Get();
    return first ? first->mMailbox : kNoMailbox;
}

int32_t RegisterServer(int32_t id, uint8_t priority, const tMailboxAddress* mailbox,
                       const tServerInfo* info) {
    return ServerRegistry().Register(id, priority, mailbox, info);
}

void LookupServer(int32_t id, const tMailboxAddress* reply) { ServerRegistry().Lookup(id, reply); }
