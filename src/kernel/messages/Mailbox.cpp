/*
 * Delivers messages between tasks under the kernel lock. A post resolves the destination, queues a
 * reference, cancels the pending time-out and readies the waiting task; the receiver resumes in
 * _WaitHeld and looks at the head of its queue, where a marker message stands for a time-out.
 * Waiting leaves a real message queued, so Get must follow to take it. A request post ends by
 * waiting in its reply mailbox.
 */
#include "kernel/messages/Mailbox.h"

#include "kernel/messages/MailboxTable.h"
#include "kernel/messages/MailboxTimeoutMessage.h"
#include "kernel/tasks/KernelLock.h"
#include "kernel/tasks/Scheduler.h"

namespace {

// Posts made inside a post (from a deleter, say) leave the switch to the outermost one.
int16_t gPostNesting = 0;

}  // namespace

// 250 ms gives 2 ticks, 0 or 50 ms gives 1, and 3276800 ms would give 32768 and is held at 32767.
int16_t MailboxTimeoutTicks(int32_t timeout) {
    int32_t ticks = timeout / 100;
    if (ticks < 1) return 1;
    return ticks > 0x7FFF ? int16_t{0x7FFF} : static_cast<int16_t>(ticks);
}

tMailbox::tMailbox() { MailboxTable().Register(this); }

tMailbox::~tMailbox() {
    tKernelLock lock;
    // Unregistered before the queue is emptied, so a message deleter that posts can no longer
    // reach this mailbox.
    MailboxTable().Unregister(this);
    mQueue.Clear();
}

tMailboxAddress tMailbox::Address() const {
    tKernelLock lock;
    return mAddress;
}

int16_t tMailbox::QueuedCount() const {
    tKernelLock lock;
    return mQueue.Count();
}

int32_t tMailbox::Post(const tMailboxAddress* destination, tRefPtr<tMessage>* message,
                       int32_t timeout) {
    tMessage* sent = message ? message->Get() : nullptr;
    if (!sent) return kMailboxBadDestination;
    tMailboxTable& table = MailboxTable();
    KernelEnter();
    ++gPostNesting;
    const bool request = sent->IsRequest();
    tMailboxAddress replyTo;
    if (request) {
        replyTo = static_cast<tRequestMessage*>(sent)->mReplyTo;
        if (!table.MailboxAt(replyTo)) {
            --gPostNesting;
            KernelLeave();
            return kMailboxBadReplyAddress;
        }
    }
    int32_t result = kMailboxOk;
    tMailbox* target = table.Resolve(*destination);
    if (!target) {
        result = kMailboxBadDestination;
    } else if (target->mQueue.Count() >= kMaxQueuedMessages) {
        result = kMailboxFull;
    } else {
        table.CancelTimeout(target);
        // Records the slot the sender addressed, which differs from the target's own when the
        // mailbox forwards.
        sent->mDestinationSlot = destination->mSlot;
        target->mQueue.Push(*message);
        if (tTask* task = target->mWaitingTask) {
            // Cleared so that a second post before the task runs does not ready it twice.
            target->mWaitingTask = nullptr;
            ReadyBlockedTask(task);
        }
    }
    if (--gPostNesting == 0) {
        Reschedule();
        // Reschedule uses up the held lock level, so one is taken again for the rest of the post.
        KernelEnter();
    }
    if (result == kMailboxOk && request) {
        // Looked up again because the reply mailbox may have gone while other tasks ran.
        tMailbox* replyBox = table.MailboxAt(replyTo);
        result = replyBox ? replyBox->_WaitHeld(timeout) : kMailboxBadReplyAddress;
    }
    KernelLeave();
    return result;
}

int32_t tMailbox::MessageCount(const tMailboxAddress* address) {
    tKernelLock lock;
    tMailbox* target = MailboxTable().Resolve(*address);
    return target ? target->mQueue.Count() : 0;
}

int32_t tMailbox::Wait(int32_t timeout) {
    KernelEnter();
    int32_t result = _WaitHeld(timeout);
    KernelLeave();
    return result;
}

int32_t tMailbox::_WaitHeld(int32_t timeout) {
    if (mQueue.Count() > 0) return kMailboxOk;
    if (timeout != kNoTimeout) MailboxTable().StartTimeout(this, MailboxTimeoutTicks(timeout));
    mWaitingTask = CurrentTask();
    BlockCurrentTask(kWaitMailbox);
    KernelEnter();
    tMessage* first = mQueue.First();
    // An empty queue means the marker could not be allocated: the wait timed out all the same.
    if (first && !IsMailboxTimeoutMessage(first)) return kMailboxOk;
    if (first) mQueue.Pop();
    return kMailboxTimeout;
}

int32_t tMailbox::Get(tRefPtr<tMessage>* out) {
    *out = nullptr;
    // Taken only after out let go of its old message, so that message's deleter runs without this
    // lock level.
    tKernelLock lock;
    *out = mQueue.Pop();
    return *out ? kMailboxOk : kMailboxEmpty;
}

void tMailbox::ForwardTo(const tMailboxAddress* target) {
    tKernelLock lock;
    tMailboxTable& table = MailboxTable();
    if (table.MailboxAt(mAddress) != this || !table.MailboxAt(*target)) return;
    mForward = *target;
}

void tMailbox::Renew() {
    tKernelLock lock;
    tMailboxTable& table = MailboxTable();
    table.Unregister(this);
    mQueue.Clear();
    mAddress = mForward = kNoMailbox;
    table.Register(this);
}
