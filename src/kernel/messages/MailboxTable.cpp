/*
 * Hands out mailbox addresses, resolves them and runs the time-outs of waiting mailboxes. Register
 * writes the current counter value into both the slot and the mailbox's address, and a lookup
 * succeeds only while the two agree, so an address from an earlier registration does not reach the
 * slot's next mailbox. The time-out list holds slot numbers, while the ticks left are kept in the
 * mailbox itself, with -1 for none.
 */
#include "kernel/messages/MailboxTable.h"

#include "kernel/messages/Mailbox.h"
#include "kernel/messages/MailboxTimeoutMessage.h"
#include "kernel/tasks/KernelLock.h"
#include "kernel/tasks/Scheduler.h"

namespace {

constinit tMailboxTable gTable;

bool _ValidSlot(int16_t slot) { return slot >= 0 && slot < tMailboxTable::kSlots; }

}  // namespace

tMailboxTable& MailboxTable() { return gTable; }

int32_t tMailboxTable::Register(tMailbox* mailbox) {
    tKernelLock lock;
    // Counted even when no slot is free, because Unregister takes one off before it checks the
    // slot.
    if (++mMailboxCount > mPeakMailboxCount) mPeakMailboxCount = mMailboxCount;
    if (mNextFree == -1) return 1;
    int16_t slot = mNextFree;
    mEntries[slot] = {mailbox, mSequenceCounter};
    // The forward address starts as the mailbox's own, so the second lookup in Resolve returns the
    // mailbox itself until it is forwarded.
    mailbox->mAddress = mailbox->mForward = {slot, mSequenceCounter};
    mNextFree = -1;
    // The search begins after the slot just taken and wraps: after slot 99 it tries 0 to 98. If
    // none is free, mNextFree stays -1 until Unregister gives a slot back.
    for (int16_t i = (slot + 1) % kSlots; i != slot; i = (i + 1) % kSlots) {
        if (!mEntries[i].mMailbox) {
            mNextFree = i;
            break;
        }
    }
    mSequenceCounter = static_cast<int16_t>(mSequenceCounter + 1);
    return 0;
}

void tMailboxTable::Unregister(tMailbox* mailbox) {
    tKernelLock lock;
    --mMailboxCount;
    const tMailboxAddress address = mailbox->mAddress;
    if (!_ValidSlot(address.mSlot) || mEntries[address.mSlot].mMailbox != mailbox) return;
    CancelTimeout(mailbox);
    mEntries[address.mSlot].mMailbox = nullptr;
    if (mNextFree == -1) mNextFree = address.mSlot;
}

tMailbox* tMailboxTable::MailboxAt(const tMailboxAddress& address) const {
    if (!_ValidSlot(address.mSlot)) return nullptr;
    const tEntry& entry = mEntries[address.mSlot];
    return entry.mSequence == address.mSequence ? entry.mMailbox : nullptr;
}

tMailbox* tMailboxTable::Resolve(const tMailboxAddress& address) const {
    // The address itself must be current: a stale address whose slot was taken again must
    // not reach the slot's new mailbox.
    tMailbox* mailbox = MailboxAt(address);
    return mailbox ? MailboxAt(mailbox->mForward) : nullptr;
}

void tMailboxTable::StartTimeout(tMailbox* mailbox, int16_t ticks) {
    // Dropping an earlier entry first keeps one per mailbox, which is why kSlots places are
    // enough.
    CancelTimeout(mailbox);
    int16_t slot = mailbox->mAddress.mSlot;
    if (!_ValidSlot(slot) || mEntries[slot].mMailbox != mailbox) return;
    mailbox->mTimeout = ticks;
    mTimeoutSlots[mTimeoutCount++] = slot;
}

void tMailboxTable::CancelTimeout(tMailbox* mailbox) {
    if (mailbox->mTimeout == -1) return;
    mailbox->mTimeout = -1;
    for (int16_t i = 0; i < mTimeoutCount; ++i) {
        if (mTimeoutSlots[i] == mailbox->mAddress.mSlot) {
            _RemoveTimeoutAt(i);
            return;
        }
    }
}

void tMailboxTable::_RemoveTimeoutAt(int16_t index) {
    for (int16_t i = index; i + 1 < mTimeoutCount; ++i) mTimeoutSlots[i] = mTimeoutSlots[i + 1];
    --mTimeoutCount;
}

void tMailboxTable::TickTimeouts() {
    tKernelLock lock;
    // Removing an expired entry moves the later ones down, so the index advances only past
    // entries that stay: every pending time-out counts down exactly once per tick.
    for (int16_t i = 0; i < mTimeoutCount;) {
        tMailbox* mailbox = mEntries[mTimeoutSlots[i]].mMailbox;
        // A time-out of 3 counts 2, 1, 0 and expires on the third tick.
        if (!mailbox || mailbox->mTimeout == -1 || --mailbox->mTimeout > 0) {
            ++i;
            continue;
        }
        mailbox->mTimeout = -1;
        _RemoveTimeoutAt(i);
        // A full mailbox gets no marker, but its waiting task is still made ready.
        if (mailbox->mQueue.Count() < tMailbox::kMaxQueuedMessages)
            mailbox->mQueue.Push(MakeRef<tMailboxTimeoutMessage>());
        if (tTask* task = mailbox->mWaitingTask) {
            mailbox->mWaitingTask = nullptr;
            ReadyBlockedTask(task);
        }
    }
}
