/*
 * Runs KeyServer through a small kernel harness and checks its registration, its subscriber list
 * and the delivery of key messages. The fixture starts the server before each test, and the tests
 * then subscribe mailboxes through tKeyServerClient, raise key events and read the mailboxes back
 * as text. Subscriptions and the activity flag belong to the server rather than the fixture, so
 * set-up and tear-down have to clear them between tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/servers/KeyMessages.h"
#include "base/servers/KeyServer.h"
#include "base/servers/KeyServerClient.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerRegistry.h"
#include "support/KernelHarness.h"

namespace {

// Starts KeyServer with a registration record of its own, as the Initialization task would.
class KeyServerTest : public testing::Test {
protected:
    // The record needs its shared mailbox before the entry runs, as the server's address forwards
    // to it. Taking the key activity at the end drops a flag left over from an earlier test.
    void SetUp() override {
        ServerRegistry().Clear();
        mRecord.mSharedMailbox = MakeRef<tMailbox>();
        tKernelHarness harness;
        harness.Start(250, "Initialization", [this] { KeyServerEntry(&mRecord); });
        harness.Finish();
        TakeKeyActivity();
    }
    void TearDown() override {
        // Removes each mailbox under every key the tests use, before the mailboxes are destroyed
        // with the fixture. Pairs that were never subscribed do nothing. A test that subscribes
        // with a new key must add it to this list.
        for (tMailbox* mailbox : {&mFirst, &mSecond, &mThird}) {
            const tMailboxAddress address = mailbox->Address();
            for (uint16_t key : {1, 2, 3, 9}) tKeyServerClient().Unsubscribe(key, &address);
        }
        ServerRegistry().Clear();
    }

    // The key messages queued at a mailbox, as "press:key:code" items.
    static std::string Take(tMailbox& mailbox) {
        std::string text;
        tRefPtr<tMessage> message;
        // Empties the mailbox, so a second call shows only what arrived in between.
        while (mailbox.Get(&message) == kMailboxOk) {
            auto* key = static_cast<tKeyMessage*>(message.Get());
            EXPECT_EQ(key->mFamily, kKeyServerId);
            // Anything that is not a press is written as a release.
            text += std::string(text.empty() ? "" : " ") +
                    (key->mId == tKeyPressMessage::kId ? "press:" : "release:") +
                    std::to_string(key->mSubscriberKey) + ":" + std::to_string(key->mKeyCode);
        }
        return text;
    }

    void Subscribe(uint16_t key, tMailbox& mailbox) {
        const tMailboxAddress address = mailbox.Address();
        tKeyServerClient().Subscribe(key, &address);
    }

    tStacklessServerRecord mRecord;
    tMailbox mFirst, mSecond, mThird;
};

}  // namespace

TEST_F(KeyServerTest, EntryRegistersAForwardedMailboxAndFillsTheRecord) {
    const tMailboxAddress address = KeyServer().Address();
    EXPECT_EQ(mRecord.mSlot, address.mSlot);
    EXPECT_NE(mRecord.mHandler, nullptr);
    tMailboxAddress found;
    tServerInfo info;
    ASSERT_EQ(ServerRegistry().FindServer(kKeyServerId, &found, &info), 0);
    EXPECT_EQ(found, address);
    EXPECT_EQ(info.mKind, 1);

    tRefPtr<tMessage> message(MakeRef<tKeyPressMessage>(0, 0));
    EXPECT_EQ(tMailbox::Post(&address, &message, 12000), kMailboxOk);
    tRefPtr<tMessage> received;
    // The message was posted to the server's address but arrives in the shared mailbox. The
    // destination slot tells which server it is for, and the record holds the handler to pass it
    // to.
    ASSERT_EQ(mRecord.mSharedMailbox->Get(&received), kMailboxOk);
    EXPECT_EQ(received->mDestinationSlot, mRecord.mSlot);
    mRecord.mHandler(&received);
}

TEST_F(KeyServerTest, WithoutSubscribersAPressOnlySetsTheActivityFlag) {
    tKernelHarness harness;
    harness.Interrupt([] { KeyServer().KeyPress(kKeyEnter); });
    // KeyActivity only looks at the flag, while TakeKeyActivity also clears it, hence the order of
    // these three checks.
    EXPECT_TRUE(KeyActivity());
    EXPECT_TRUE(TakeKeyActivity());
    EXPECT_FALSE(KeyActivity());
    EXPECT_EQ(mRecord.mSharedMailbox->QueuedCount(), 0);
}

TEST_F(KeyServerTest, EachSubscriberGetsItsOwnKeyAndAThirdIsIgnored) {
    Subscribe(1, mFirst);
    Subscribe(2, mSecond);
    Subscribe(3, mThird);
    // The list holds two subscribers; the third call is dropped without an error, and mThird stays
    // empty below.
    EXPECT_EQ(KeyServer().SubscriberCount(), 2);
    tKernelHarness harness;
    harness.Interrupt([] {
        KeyServer().KeyPress(kKeyPages);
        KeyServer().KeyRelease(kKeyPages);
    });
    EXPECT_TRUE(TakeKeyActivity());
    // The middle number is the key the subscriber chose, the last one the key code. Both mailboxes
    // see code 8, each under its own key.
    EXPECT_EQ(Take(mFirst), "press:1:8 release:1:8");
    EXPECT_EQ(Take(mSecond), "press:2:8 release:2:8");
    EXPECT_EQ(Take(mThird), "");

    const tMailboxAddress first = mFirst.Address();
    // Key 2 belongs to mSecond and mFirst holds key 1, so this pair matches no entry.
    tKeyServerClient().Unsubscribe(2, &first);
    EXPECT_EQ(KeyServer().SubscriberCount(), 2) << "the key must match too";
    tKeyServerClient().Unsubscribe(1, &first);
    KeyServer().KeyPress(kKeyUp);
    EXPECT_EQ(Take(mFirst), "");
    EXPECT_EQ(Take(mSecond), "press:2:0");
}

TEST_F(KeyServerTest, APressWakesTheSubscriberTaskAtIrqLeave) {
    tKernelHarness harness;
    std::string got;
    harness.Start(100, "GroupManager", [&] {
        Subscribe(9, mFirst);
        // The task has to be subscribed and waiting here before the interrupt comes. Waiting does
        // not fetch the message; Take does that afterwards.
        mFirst.Wait(tMailbox::kNoTimeout);
        got = Take(mFirst);
        harness.Note("task");
    });
    harness.Interrupt([&] {
        KeyServer().KeyPress(kKeyPower);
        harness.Note("irq");
    });
    harness.Finish();
    // The press makes the task ready, but it may run only once the interrupt handler has returned,
    // so "irq" is noted first.
    EXPECT_EQ(harness.Trace(), "irq task");
    EXPECT_EQ(got, "press:9:11");
}
