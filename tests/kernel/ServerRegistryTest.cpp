/*
 * Exercises the server registry, the located notices it sends to clients, and the request and
 * reply exchange of a proxy. The registry is reached through one global accessor, so the fixture
 * empties it around the tests. The notice test drains a client mailbox after a step and compares
 * the text with the expected "id:slot" items. The proxy tests register a local mailbox, run a
 * server task and a client task on the kernel harness, and compare the harness trace, so the order
 * in which the two tasks write their notes is part of the expected result.
 */
#include <gtest/gtest.h>

#include <string>

#include "kernel/TestMessages.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ComponentServer.h"
#include "kernel/servers/ServerLocatedMessage.h"
#include "kernel/servers/ServerProxy.h"
#include "kernel/servers/ServerRegistry.h"
#include "kernel/tasks/HostTick.h"
#include "support/KernelHarness.h"

namespace {

constexpr int32_t kTestServerId = 30;
constexpr int16_t kTestRequestId = 10005;
constexpr int16_t kTestReplyId = 5;
// The first value is the one read back as mKind, so an entry made with kInfo gives kind 1.
const tServerInfo kInfo{1, 0};

// Entries hold addresses of mailboxes that are locals of a test body, so they must not be left for
// the next test. Clearing in SetUp as well covers entries made before the fixture ran.
class ServerRegistryTest : public testing::Test {
protected:
    void SetUp() override { ServerRegistry().Clear(); }
    void TearDown() override { ServerRegistry().Clear(); }
};

// The located notices queued at a client's reply mailbox, as "id:slot" items.
std::string _TakeNotices(tMailbox& reply) {
    std::string text;
    tRefPtr<tMessage> message;
    // Getting a message removes it, so a second call reports just the notices that arrived since
    // the first. An empty mailbox gives an empty string.
    while (reply.Get(&message) == kMailboxOk) {
        // The cast is unchecked, so a mailbox passed here must have received located notices and
        // nothing else.
        auto* notice = static_cast<tServerLocatedMessage*>(message.Get());
        EXPECT_EQ(notice->mFamily, kComponentServerId);
        EXPECT_EQ(notice->mId, tServerLocatedMessage::kId);
        // The space goes between items: two notices for server 30 at slot 4 read "30:4 30:4".
        text += (text.empty() ? "" : " ") + std::to_string(notice->mServerId) + ":" +
                std::to_string(notice->mMailbox.mSlot);
    }
    return text;
}

std::string _Notice(int32_t id, const tMailbox& server) {
    return std::to_string(id) + ":" + std::to_string(server.Address().mSlot);
}

// Serves requests of the test family: replies with replyId to each request's reply address
// and notes the result of that post.
void _Serve(tKernelHarness& harness, tMailbox& mailbox, int32_t requests, int16_t replyId) {
    // The count bounds the loop, so the task function returns after its last reply instead of
    // waiting for another request.
    for (int32_t i = 0; i < requests; ++i) {
        mailbox.Wait(tMailbox::kNoTimeout);
        tRefPtr<tMessage> message;
        mailbox.Get(&message);
        auto* request = static_cast<tTestRequest*>(message.Get());
        // Adding one ties a reply to its request: 41 comes back as 42, and 20 as 21.
        tRefPtr<tMessage> reply = NewTestMessage(kTestServerId, replyId, request->mValue + 1);
        int32_t result = tMailbox::Post(&request->mReplyTo, &reply, 12000);
        // The note is written after the post, so its place in the trace depends on priority: a
        // server at 150 writes it before a client at 100 goes on, a server at 50 after the
        // client's notes.
        harness.Note("replied:" + std::to_string(result));
    }
}

// Needs a non-null reference to a message built by NewTestMessage; callers test the reply first.
int32_t _Value(const tRefPtr<tMessage>& message) {
    return static_cast<tTestMessage*>(message.Get())->mValue;
}

}  // namespace

TEST_F(ServerRegistryTest, FindServerGivesTheHighestPriorityNewestFirstEntry) {
    tMailbox low, equalOld, equalNew;
    tMailboxAddress address;
    tServerInfo info{7, 7};
    EXPECT_EQ(ServerRegistry().FindServer(kTestServerId, &address, &info), 1);
    EXPECT_EQ(address, kNoMailbox);

    const tMailboxAddress lowAddress = low.Address();
    const tMailboxAddress oldAddress = equalOld.Address();
    const tMailboxAddress newAddress = equalNew.Address();
    const tServerInfo audioInfo{2, 0};
    EXPECT_EQ(RegisterServer(kTestServerId, 100, &lowAddress, &kInfo), 0);
    // This entry and the next tie at 128 and both beat 100. The later one wins, which its own
    // mKind of 2 confirms.
    EXPECT_EQ(RegisterServer(kTestServerId, 128, &oldAddress, &kInfo), 0);
    EXPECT_EQ(RegisterServer(kTestServerId, 128, &newAddress, &audioInfo), 0);
    EXPECT_EQ(ServerRegistry().FindServer(kTestServerId, &address, &info), 0);
    EXPECT_EQ(address, newAddress);
    EXPECT_EQ(info.mKind, 2);

    // Both ids are refused with 1. On the first pass the address still holds newAddress from the
    // successful lookup, so the check shows that a failed lookup overwrites it.
    for (int32_t id : {-1, 40}) {
        EXPECT_EQ(RegisterServer(id, 128, &lowAddress, &kInfo), 1);
        // Sevens are put back so that the zero expected below must have been written by
        // FindServer.
        info = {7, 7};
        EXPECT_EQ(ServerRegistry().FindServer(id, &address, &info), 1);
        EXPECT_EQ(address, kNoMailbox);
        EXPECT_EQ(info.mKind, 0);
    }
}

TEST_F(ServerRegistryTest, LocatedNoticesFollowTheFirstEntry) {
    tMailbox client, first, second, lower;
    const tMailboxAddress reply = client.Address();
    const tMailboxAddress firstAddress = first.Address();
    const tMailboxAddress secondAddress = second.Address();
    const tMailboxAddress lowerAddress = lower.Address();

    // The lookup stays in force although no server is known yet; the registration below answers
    // it.
    LookupServer(kTestServerId, &reply);
    EXPECT_EQ(_TakeNotices(client), "") << "nothing before the server registers";
    RegisterServer(kTestServerId, 128, &firstAddress, &kInfo);
    EXPECT_EQ(_TakeNotices(client), _Notice(kTestServerId, first))
        << "exactly one at the registration";
    // Registering the same address again and adding a lower priority both leave the first entry in
    // place, so no notice is due.
    RegisterServer(kTestServerId, 128, &firstAddress, &kInfo);
    RegisterServer(kTestServerId, 100, &lowerAddress, &kInfo);
    EXPECT_EQ(_TakeNotices(client), "") << "the first entry did not change";
    // At equal priority the newer entry goes first, so the client is told without asking again.
    RegisterServer(kTestServerId, 128, &secondAddress, &kInfo);
    EXPECT_EQ(_TakeNotices(client), _Notice(kTestServerId, second));

    // A lookup of a registered server is answered at once; asking twice means two notices.
    LookupServer(kTestServerId, &reply);
    EXPECT_EQ(_TakeNotices(client), _Notice(kTestServerId, second));
    tMailbox third;
    const tMailboxAddress thirdAddress = third.Address();
    // The client has now looked the server up twice, and both lookups are still in force, so one
    // change of the first entry yields two identical notices.
    RegisterServer(kTestServerId, 200, &thirdAddress, &kInfo);
    EXPECT_EQ(_TakeNotices(client),
              _Notice(kTestServerId, third) + " " + _Notice(kTestServerId, third));

    LookupServer(40, &reply);
    LookupServer(-1, &reply);
    EXPECT_EQ(_TakeNotices(client), "");
}

TEST_F(ServerRegistryTest, ComponentServerRegistersAsServerOneAndDrainsItsMailbox) {
    tKernelHarness harness;
    harness.Start(kComponentServerPriority, "ComponentServer", [] { RunComponentServer(1); });
    tMailboxAddress address;
    tServerInfo info;
    // An assertion, because the address found here is the destination of the post below. It also
    // shows that the server has registered itself by the time Start returns.
    ASSERT_EQ(ServerRegistry().FindServer(kComponentServerId, &address, &info), 0);
    EXPECT_EQ(info.mKind, 1);
    harness.Interrupt([&] {
        tRefPtr<tMessage> message = NewTestMessage(kComponentServerId, 3);
        EXPECT_EQ(tMailbox::Post(&address, &message, 12000), kMailboxOk);
    });
    harness.Finish();
    EXPECT_EQ(tMailbox::MessageCount(&address), 0);
}

TEST_F(ServerRegistryTest, ProxyCallGetsTheServersReply) {
    tKernelHarness harness;
    tMailbox server;
    const tMailboxAddress serverAddress = server.Address();
    RegisterServer(kTestServerId, 128, &serverAddress, &kInfo);
    // Create leaves the task idle until the client makes it ready. At 150 it runs ahead of the
    // client at 100 and is already waiting when the request arrives.
    tTask* serverTask =
        harness.Create(150, "Server", [&] { _Serve(harness, server, 1, kTestReplyId); });
    harness.Start(100, "Client", [&] {
        MakeTaskReady(serverTask);
        tServerProxy proxy(kTestServerId);
        EXPECT_EQ(proxy.ServerMailbox(), serverAddress);
        tRefPtr<tMessage> reply;
        int32_t result = proxy.Call(MakeRef<tTestRequest>(kTestServerId, kTestRequestId, 41),
                                    kTestReplyId, &reply, 12000);
        harness.Note("call:" + std::to_string(result));
        if (reply) harness.Note("value:" + std::to_string(_Value(reply)));
    });
    harness.Finish();
    EXPECT_EQ(harness.Trace(), "replied:0 call:0 value:42");
}

TEST_F(ServerRegistryTest, ProxyRenewsItsReplyMailboxWhenTheReplyIsOfAnotherId) {
    tKernelHarness harness;
    tMailbox server;
    const tMailboxAddress serverAddress = server.Address();
    RegisterServer(kTestServerId, 128, &serverAddress, &kInfo);
    // The server replies with id 6 where the client expects 5. The post itself succeeds, hence
    // "replied:0", while the call ends with 10300 and no reply.
    tTask* serverTask =
        harness.Create(150, "Server", [&] { _Serve(harness, server, 1, kTestReplyId + 1); });
    harness.Start(100, "Client", [&] {
        MakeTaskReady(serverTask);
        tServerProxy proxy(kTestServerId);
        const tMailboxAddress before = proxy.ReplyAddress();
        tRefPtr<tMessage> reply;
        int32_t result = proxy.Call(MakeRef<tTestRequest>(kTestServerId, kTestRequestId),
                                    kTestReplyId, &reply, 12000);
        harness.Note("call:" + std::to_string(result));
        EXPECT_FALSE(reply);
        // A fresh reply address keeps anything sent to the old one from reaching a later call.
        EXPECT_NE(proxy.ReplyAddress(), before);
        EXPECT_EQ(proxy.ReplyAddress(), proxy.ReplyMailbox().Address());
    });
    harness.Finish();
    EXPECT_EQ(harness.Trace(), "replied:0 call:10300");
}

// After a time-out the late reply must not be taken for the answer to the next request.
TEST_F(ServerRegistryTest, LateReplyAfterATimeoutIsRefusedAndTheNextCallGetsItsOwn) {
    tKernelHarness harness;
    tMailbox server;
    const tMailboxAddress serverAddress = server.Address();
    RegisterServer(kTestServerId, 128, &serverAddress, &kInfo);
    // The delays set the order: the first call gives up at 200, the late reply is posted at 300,
    // and the client calls again at 400, after a further delay of 200.
    tTask* serverTask = harness.Create(50, "Server", [&] {
        server.Wait(tMailbox::kNoTimeout);
        tRefPtr<tMessage> message;
        server.Get(&message);
        TaskDelay(300);
        auto* request = static_cast<tTestRequest*>(message.Get());
        // It has the id the client expects, so the id could not tell it from a proper answer; the
        // value 1 would show up in the trace instead of 21.
        tRefPtr<tMessage> late = NewTestMessage(kTestServerId, kTestReplyId, 1);
        // The first call's reply address is no longer valid after the time-out, so this post gives
        // 10000.
        harness.Note("late:" + std::to_string(tMailbox::Post(&request->mReplyTo, &late, 12000)));
        _Serve(harness, server, 1, kTestReplyId);
    });
    harness.Start(100, "Client", [&] {
        MakeTaskReady(serverTask);
        tServerProxy proxy(kTestServerId);
        tRefPtr<tMessage> reply;
        int32_t result = proxy.Call(MakeRef<tTestRequest>(kTestServerId, kTestRequestId, 10),
                                    kTestReplyId, &reply, 200);
        harness.Note("first:" + std::to_string(result));
        TaskDelay(200);
        result = proxy.Call(MakeRef<tTestRequest>(kTestServerId, kTestRequestId, 20), kTestReplyId,
                            &reply, 12000);
        harness.Note("second:" + std::to_string(result));
        if (reply) harness.Note("value:" + std::to_string(_Value(reply)));
    });
    // The delays run on ticks made here by hand. At 100 a tick the client's second call falls on
    // the fourth, so five are enough.
    for (int32_t tick = 0; tick < 5; ++tick) harness.Interrupt([] { KernelTick(); });
    harness.Finish();
    EXPECT_EQ(harness.Trace(), "first:10002 late:10000 second:0 value:21 replied:0");
}

TEST_F(ServerRegistryTest, ProxyBuiltBeforeItsServerRegisteredPostsWithBadDestination) {
    // The proxy looks up its server when it is built, and here nothing is registered. The call
    // fails at the post, so no task or harness is needed to wait for a reply.
    tServerProxy proxy(kTestServerId);
    EXPECT_EQ(proxy.ServerMailbox(), kNoMailbox);
    const tMailboxAddress before = proxy.ReplyAddress();
    tRefPtr<tMessage> reply;
    EXPECT_EQ(proxy.Call(MakeRef<tTestRequest>(kTestServerId, kTestRequestId), kTestReplyId, &reply,
                         12000),
              kMailboxBadDestination);
    // A failed post renews the reply address too, just as a wrong reply does.
    EXPECT_NE(proxy.ReplyAddress(), before);
}
