// A kernel mailbox: a queue of counted messages with one receiving task, registered in the
// mailbox table under a {slot, sequence} address. Tasks post to addresses, wait and take
// messages; host threads inside an interrupt entry may post asynchronous messages only.
// Time-outs are counted in 100 ms kernel ticks.
#pragma once

#include <cstdint>

#include "kernel/messages/MailboxAddress.h"
#include "kernel/messages/MailboxResult.h"
#include "kernel/messages/MessageQueue.h"

class tTask;

class tMailbox {
public:
    static constexpr int16_t kMaxQueuedMessages = 500;
    static constexpr int32_t kNoTimeout = -1;

    // Registers the mailbox; when all slots are taken it stays unregistered with kNoMailbox.
    tMailbox();
    // Unregisters the mailbox and releases every queued message.
    ~tMailbox();
    tMailbox(const tMailbox&) = delete;
    tMailbox& operator=(const tMailbox&) = delete;

    // Queues the message at the mailbox the destination resolves to (the message stays with
    // the caller, the queue takes its own reference). A message of a request id also waits,
    // within timeout, for the reply in the request's reply mailbox; the caller then takes the
    // reply with Get on that mailbox. Switches to a higher-priority task made ready at the end
    // of the post, never inside an interrupt. No message (a failed allocation) is refused
    // like a bad destination.
    static int32_t Post(const tMailboxAddress* destination, tRefPtr<tMessage>* message,
                        int32_t timeout);
    // The number of messages queued where address resolves to; 0 for an invalid address.
    static int32_t MessageCount(const tMailboxAddress* address);

    // Blocks until a message is queued (kMailboxOk, the message stays queued) or timeout
    // milliseconds pass (kMailboxTimeout); kNoTimeout waits for ever. Any other time-out
    // waits at least one tick and at most 32767.
    int32_t Wait(int32_t timeout);
    // Releases what out held, then takes the first queued message into it without waiting.
    int32_t Get(tRefPtr<tMessage>* out);
    // From now on messages posted to this mailbox go to the mailbox at target. Ignored when
    // this mailbox is unregistered or target is not a registered mailbox's address.
    void ForwardTo(const tMailboxAddress* target);
    // Takes a fresh address, dropping every queued message and any pending time-out, so that
    // later posts to the old address fail with kMailboxBadDestination.
    void Renew();

    tMailboxAddress Address() const;
    int16_t QueuedCount() const;

private:
    friend class tMailboxTable;

    // Called and returns with one level of the kernel lock held by the caller.
    int32_t _WaitHeld(int32_t timeout);

    tMailboxAddress mAddress = kNoMailbox;
    tTask* mWaitingTask = nullptr;
    tMessageQueue mQueue;
    int16_t mTimeout = -1;  // ticks left while a wait with a time-out is pending
    tMailboxAddress mForward = kNoMailbox;
};

// Ticks of a wait with a time-out other than kNoTimeout: at least one (a wait of under one
// tick must still end) and at most what the 16-bit tick field holds.
int16_t MailboxTimeoutTicks(int32_t timeout);
