/*
 * Covers mailboxes from post to get: result codes, queue limits, stale addresses, forwarding,
 * time-outs, and the task switches a post causes. The first tests call a mailbox directly, since
 * nothing in them has to wait. The later ones run waiting tasks on a harness, drive time with
 * _KernelTick and post from tasks or interrupts. Wait only reports that a message is there and
 * leaves it queued, which several tests check through QueuedCount. A result of -1 stands for "not
 * finished" or "wrong side effect", so it cannot pass for an expected code.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel/TestMessages.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/messages/MailboxTable.h"
#include "kernel/messages/MailboxTimeoutMessage.h"
#include "kernel/tasks/HostTick.h"
#include "support/KernelHarness.h"

namespace {

// Time-outs count down in KernelTick, which is run here as an interrupt, so a task it wakes gets
// the processor when the interrupt ends.
void _KernelTick(tKernelHarness& harness) {
    harness.Interrupt([] { KernelTick(); });
}

int32_t _PostValue(const tMailboxAddress& to, int32_t value) {
    tRefPtr<tMessage> message = NewTestMessage(7, 1, value);
    return tMailbox::Post(&to, &message, 12000);
}

}  // namespace

// The result codes of post and get that need no waiting task.
TEST(Mailbox, ImmediateResultCodes) {
    struct tCase {
        const char* name;
        // A plain function pointer: the cases capture nothing and build their own mailboxes, so
        // none depends on another.
        int32_t (*run)();
        int32_t expected;
    };
    static const tCase kCases[] = {
        {"post to a live mailbox",
         [] {
             tMailbox box;
             return _PostValue(box.Address(), 1);
         },
         kMailboxOk},
        {"post to the address of a destroyed mailbox",
         [] {
             // The temporary mailbox is destroyed at the end of this statement, so the address
             // outlives what it names.
             tMailboxAddress stale = std::make_unique<tMailbox>()->Address();
             return _PostValue(stale, 1);
         },
         kMailboxBadDestination},
        {"post to a renewed mailbox's old address",
         [] {
             tMailbox box;
             tMailboxAddress old = box.Address();
             box.Renew();
             return _PostValue(old, 1);
         },
         kMailboxBadDestination},
        {"post to no mailbox", [] { return _PostValue(kNoMailbox, 1); }, kMailboxBadDestination},
        {"post of no message",
         [] {
             tMailbox box;
             tMailboxAddress to = box.Address();
             tRefPtr<tMessage> none;
             return tMailbox::Post(&to, &none, 12000);
         },
         kMailboxBadDestination},
        {"post to a slot out of range",
         [] {
             return _PostValue({100, 0}, 1);
         },
         kMailboxBadDestination},
        {"get from an empty mailbox",
         [] {
             tMailbox box;
             // Starts out non-null on purpose: a Get that finds nothing must also clear the
             // caller's pointer, or the case returns -1.
             tRefPtr<tMessage> out = NewTestMessage(7, 1);
             int32_t result = box.Get(&out);
             return out ? -1 : result;
         },
         kMailboxEmpty},
        {"request whose reply address names no mailbox",
         [] {
             tMailbox server;
             tRefPtr<tTestRequest> request = MakeRef<tTestRequest>(7, 10001);
             request->mReplyTo = {99, 12345};
             tRefPtr<tMessage> message(request);
             tMailboxAddress to = server.Address();
             int32_t result = tMailbox::Post(&to, &message, 12000);
             // A refused request must not be left in the server's queue either.
             return server.QueuedCount() == 0 ? result : -1;
         },
         kMailboxBadReplyAddress},
    };
    for (const tCase& c : kCases) EXPECT_EQ(c.run(), c.expected) << c.name;
}

TEST(Mailbox, TheFiveHundredAndFirstMessageIsRefused) {
    tMailbox box;
    const tMailboxAddress to = box.Address();
    for (int32_t i = 0; i < tMailbox::kMaxQueuedMessages; ++i) ASSERT_EQ(_PostValue(to, i), 0);
    // Values 0 to 499 fill the queue, so this post is the 501st. It is refused without disturbing
    // the 500 queued, and taking the oldest one (value 0) makes room for exactly one more.
    EXPECT_EQ(_PostValue(to, 500), kMailboxFull);
    EXPECT_EQ(tMailbox::MessageCount(&to), 500);
    tRefPtr<tMessage> first;
    ASSERT_EQ(box.Get(&first), kMailboxOk);
    EXPECT_EQ(static_cast<tTestMessage*>(first.Get())->mValue, 0);
    EXPECT_EQ(_PostValue(to, 501), kMailboxOk);
}

TEST(Mailbox, QueuedMessagesAreReleasedWithTheMailboxAndOnRenew) {
    int32_t before = MemBytesInUse();
    {
        tMailbox box;
        const tMailboxAddress to = box.Address();
        for (int32_t i = 0; i < 3; ++i) _PostValue(to, i);
        // Renew drops the three queued messages and moves the mailbox to a new address. The next
        // three are left for the destructor, so the memory check after the block covers both ways
        // of release.
        box.Renew();
        EXPECT_EQ(box.QueuedCount(), 0);
        const tMailboxAddress renewed = box.Address();
        EXPECT_NE(renewed, to);
        for (int32_t i = 0; i < 3; ++i) _PostValue(renewed, i);
    }
    EXPECT_EQ(MemBytesInUse(), before);
}

// Reusing a slot must not turn a stale address into a live one.
TEST(Mailbox, StaleAddressIsRefusedEvenWhenItsSlotHoldsANewMailbox) {
    std::vector<std::unique_ptr<tMailbox>> boxes;
    // Fills the table from whatever count it has already, so that the slot freed below is the only
    // one left and the next mailbox must take it.
    while (MailboxTable().MailboxCount() < tMailboxTable::kSlots)
        boxes.push_back(std::make_unique<tMailbox>());
    tMailboxAddress stale = boxes.back()->Address();
    boxes.pop_back();
    auto reused = std::make_unique<tMailbox>();
    ASSERT_EQ(reused->Address().mSlot, stale.mSlot);
    // The slot matches, so only the rest of the address can tell the old mailbox from the new one.
    EXPECT_EQ(_PostValue(stale, 1), kMailboxBadDestination);
    EXPECT_EQ(reused->QueuedCount(), 0);
    // A mailbox made while every slot is taken stays unregistered.
    tMailbox extra;
    EXPECT_EQ(extra.Address(), kNoMailbox);
    EXPECT_EQ(_PostValue(extra.Address(), 1), kMailboxBadDestination);
}

TEST(Mailbox, ForwardedMailboxDeliversToItsTargetWithTheAddressedSlot) {
    tMailbox shared;
    tMailbox server;
    const tMailboxAddress sharedAddress = shared.Address();
    const tMailboxAddress serverAddress = server.Address();
    server.ForwardTo(&sharedAddress);
    ASSERT_EQ(_PostValue(serverAddress, 5), kMailboxOk);
    EXPECT_EQ(server.QueuedCount(), 0);
    // MessageCount follows the forwarding and reports the target's queue, while QueuedCount looks
    // at the server's own, which stays empty.
    EXPECT_EQ(tMailbox::MessageCount(&serverAddress), 1);
    tRefPtr<tMessage> message;
    ASSERT_EQ(shared.Get(&message), kMailboxOk);
    // The message keeps the slot it was addressed to, so a reader of the shared mailbox can tell
    // which one the sender meant.
    EXPECT_EQ(message->mDestinationSlot, serverAddress.mSlot);

    // Forwarding to something that is not a registered mailbox is ignored.
    tMailbox other;
    const tMailboxAddress otherAddress = other.Address();
    // Same slot, but a sequence number one too high: the address looks plausible yet names no
    // registered mailbox.
    const tMailboxAddress bogus{otherAddress.mSlot,
                                static_cast<int16_t>(otherAddress.mSequence + 1)};
    other.ForwardTo(&bogus);
    EXPECT_EQ(_PostValue(otherAddress, 1), kMailboxOk);
    EXPECT_EQ(other.QueuedCount(), 1);
}

TEST(Mailbox, WaitReturnsAtOnceWhenAMessageIsQueued) {
    tKernelHarness harness;
    tMailbox box;
    int32_t result = -1;
    _PostValue(box.Address(), 1);
    harness.Start(100, "Waiter", [&] { result = box.Wait(tMailbox::kNoTimeout); });
    harness.Finish();
    EXPECT_EQ(result, kMailboxOk);
    EXPECT_EQ(box.QueuedCount(), 1);
}

// A wait of under one tick (or a negative time-out other than "none") still ends, after one.
TEST(Mailbox, WaitTimesOutAfterItsTicksAndAtLeastOne) {
    struct tCase {
        int32_t timeout;
        int32_t ticks;
    };
    static constexpr tCase kCases[] = {{0, 1},   {50, 1},  {99, 1}, {-5, 1},
                                       {100, 1}, {250, 2}, {300, 3}};
    for (const tCase& c : kCases) {
        tKernelHarness harness;
        tMailbox box;
        int32_t result = -1;
        harness.Start(100, "Waiter", [&] { result = box.Wait(c.timeout); });
        int32_t ticks = 0;
        // The limit of 10 keeps a wait that never ends from hanging the test. The longest case
        // needs 3 ticks: 300 ms at 100 ms a tick, while 250 ms is cut down to 2.
        while (result == -1 && ticks < 10) {
            _KernelTick(harness);
            ++ticks;
        }
        harness.Finish();
        EXPECT_EQ(result, kMailboxTimeout) << c.timeout;
        EXPECT_EQ(ticks, c.ticks) << c.timeout;
        EXPECT_EQ(box.QueuedCount(), 0) << "the marker is taken by the wait";
    }
}

TEST(Mailbox, TimeoutTicksAreClampedToTheSixteenBitField) {
    EXPECT_EQ(MailboxTimeoutTicks(12000), 120);
    // 3276799 / 100 gives 32767, the largest count that fits; one millisecond more would give
    // 32768 and be clamped.
    EXPECT_EQ(MailboxTimeoutTicks(3276799), 32767);
    EXPECT_EQ(MailboxTimeoutTicks(10000000), 32767);
    EXPECT_EQ(MailboxTimeoutTicks(0x7FFFFFFF), 32767);
}

// Removing an expired entry from the time-out list must not skip the entry behind it.
TEST(Mailbox, TwoTimeoutsInOneTickBothCountDown) {
    tKernelHarness harness;
    tMailbox first;
    tMailbox second;
    tTask* late = harness.Create(90, "Late", [&] {
        int32_t result = second.Wait(300);
        harness.Note("late:" + std::to_string(result));
    });
    harness.Start(100, "Early", [&] {
        // Late has the lower priority, so Early enters its wait first and its entry is ahead of
        // Late's when it expires.
        MakeTaskReady(late);
        int32_t result = first.Wait(100);
        harness.Note("early:" + std::to_string(result));
    });
    for (int32_t tick = 1; tick <= 3; ++tick) {
        _KernelTick(harness);
        // Noted after the tick's interrupt, so a task woken by tick N appears just before "tickN".
        // Had tick 1 skipped Late while removing Early, Late would still be waiting after tick 3.
        harness.Note("tick" + std::to_string(tick));
    }
    harness.Finish();
    EXPECT_EQ(harness.Trace(), "early:10002 tick1 tick2 late:10002 tick3");
}

TEST(Mailbox, PostCancelsThePendingTimeout) {
    tKernelHarness harness;
    tMailbox box;
    int32_t result = -1;
    harness.Start(100, "Waiter", [&] { result = box.Wait(100); });
    harness.Interrupt([&] { _PostValue(box.Address(), 1); });
    EXPECT_EQ(result, kMailboxOk);
    // The post must take the waiter off the time-out list; an entry left there could still expire
    // after the wait is over.
    EXPECT_EQ(MailboxTable().TimeoutCount(), 0);
    harness.Finish();
    EXPECT_EQ(box.QueuedCount(), 1);
}

TEST(Mailbox, PostToAHigherPriorityWaiterSwitchesAtTheEndOfThePost) {
    tKernelHarness harness;
    tMailbox box;
    tTask* high = harness.Create(200, "High", [&] {
        box.Wait(tMailbox::kNoTimeout);
        harness.Note("high got");
    });
    harness.Start(100, "Low", [&] {
        MakeTaskReady(high);
        // High preempted Low when it was made ready and is already blocked in Wait, so the post
        // below wakes it before Post returns to Low.
        harness.Note("low posts");
        _PostValue(box.Address(), 1);
        harness.Note("low posted");
    });
    harness.Finish();
    EXPECT_EQ(harness.Trace(), "low posts high got low posted");
}

TEST(Mailbox, PostInsideAnInterruptSwitchesOnlyAtIrqLeave) {
    tKernelHarness harness;
    tMailbox box;
    tTask* high = harness.Create(200, "High", [&] {
        box.Wait(tMailbox::kNoTimeout);
        harness.Note("high got");
    });
    harness.Start(100, "Low", [&] {
        MakeTaskReady(high);
        harness.Note("low ends");
    });
    harness.Interrupt([&] {
        EXPECT_EQ(_PostValue(box.Address(), 1), kMailboxOk);
        // High is ready by now and outranks Low, but the switch is held back until the interrupt
        // ends.
        harness.Note("irq posted");
    });
    harness.Finish();
    EXPECT_EQ(harness.Trace(), "low ends irq posted high got");
}

TEST(Mailbox, PostToAnEqualPriorityWaiterDoesNotPreempt) {
    tKernelHarness harness;
    tMailbox box;
    tTask* peer = harness.Create(100, "Peer", [&] {
        box.Wait(tMailbox::kNoTimeout);
        harness.Note("peer got");
    });
    harness.Start(100, "Poster", [&] {
        // Neither making Peer ready, the zero-tick delay nor the post gives the processor to an
        // equal priority; Peer gets it when Poster ends.
        MakeTaskReady(peer);
        TaskDelay(0);
        _PostValue(box.Address(), 1);
        harness.Note("poster posted");
    });
    harness.Finish();
    EXPECT_EQ(harness.Trace(), "poster posted peer got");
}

// A request waits for the reply in the same post; a server that never answers times out
// after the post's ticks.
TEST(Mailbox, SynchronousRequestWaitsForTheReplyOrTimesOut) {
    tKernelHarness harness;
    tMailbox server;
    tMailbox reply;
    int32_t result = -1;
    harness.Start(100, "Client", [&] {
        tRefPtr<tTestRequest> request = MakeRef<tTestRequest>(7, 10000);
        request->mReplyTo = reply.Address();
        tRefPtr<tMessage> message(request);
        tMailboxAddress to = server.Address();
        result = tMailbox::Post(&to, &message, 12000);
    });
    int32_t ticks = 0;
    while (result == -1 && ticks < 200) {
        _KernelTick(harness);
        ++ticks;
    }
    harness.Finish();
    EXPECT_EQ(result, kMailboxTimeout);
    // 12000 ms at 100 ms a tick makes 120 ticks, well under the loop's limit of 200. No task reads
    // the server mailbox, so the request is still queued there after the time-out.
    EXPECT_EQ(ticks, 120);
    EXPECT_EQ(server.QueuedCount(), 1);
}
