// The kernel's table of 100 mailbox slots: registration with a sequence number per slot,
// resolution of addresses (with one step of forwarding), and the list of mailboxes waiting
// with a time-out, which the kernel tick counts down. Every operation runs under the kernel
// lock.
#pragma once

#include <cstdint>

#include "kernel/messages/MailboxAddress.h"

class tMailbox;

class tMailboxTable {
public:
    static constexpr int16_t kSlots = 100;

    // 0, or 1 when every slot is taken (the mailbox then stays unregistered).
    int32_t Register(tMailbox* mailbox);
    void Unregister(tMailbox* mailbox);
    // The mailbox registered under exactly this address, or null.
    tMailbox* MailboxAt(const tMailboxAddress& address) const;
    // Where a post to address is delivered: the registered mailbox's forward target, which
    // must itself be registered; null for an invalid or stale address.
    tMailbox* Resolve(const tMailboxAddress& address) const;

    void StartTimeout(tMailbox* mailbox, int16_t ticks);
    void CancelTimeout(tMailbox* mailbox);
    // The mailbox part of the kernel tick: each pending time-out counts down once; those that
    // reach 0 get the time-out marker and their waiting task made ready.
    void TickTimeouts();

    int16_t MailboxCount() const { return mMailboxCount; }
    int16_t PeakMailboxCount() const { return mPeakMailboxCount; }
    int16_t TimeoutCount() const { return mTimeoutCount; }

private:
    struct tEntry {
        tMailbox* mMailbox = nullptr;
        int16_t mSequence = 0;
    };

    void _RemoveTimeoutAt(int16_t index);

    int16_t mNextFree = 0;
    tEntry mEntries[kSlots] = {};
    int16_t mTimeoutCount = 0;
    int16_t mTimeoutSlots[kSlots] = {};
    int16_t mSequenceCounter = 0;
    int16_t mMailboxCount = 0;
    int16_t mPeakMailboxCount = 0;
};

// The one table of the kernel.
tMailboxTable& MailboxTable();
