// A synchronous request and its reply between two tasks through a server proxy: the client
// posts, the higher-priority server takes the request and replies, the client takes the reply.
// Goal: at least 50 000 round trips per second (under 20 us each).
#include <benchmark/benchmark.h>

#include <semaphore>

#include "kernel/messages/Mailbox.h"
#include "kernel/messages/MailboxEndpoint.h"
#include "kernel/servers/ServerProxy.h"
#include "kernel/servers/ServerRegistry.h"
#include "kernel/tasks/KernelLock.h"
#include "kernel/tasks/Scheduler.h"

namespace {

constexpr int32_t kServerId = 30;
constexpr int16_t kRequestId = 10001;
constexpr int16_t kReplyId = 1;
constexpr int16_t kStopId = 2;

class tEcho : public tRequestMessage {
public:
    explicit tEcho(int32_t value) : tRequestMessage(kServerId, kRequestId), mValue(value) {}
    int32_t mValue;
};

class tEchoReply : public tMessage {
public:
    explicit tEchoReply(int32_t value) : tMessage(kServerId, kReplyId), mValue(value) {}
    int32_t mValue;
};

benchmark::State* gState = nullptr;
tTask* gServer = nullptr;
std::binary_semaphore gDone{0};

// Registers its mailbox under the server id, then answers one request at a time until the stop
// message ends the task.
void _ServerTask(int32_t) {
    tMailboxEndpoint endpoint;
    const tServerInfo info{1, 0};
    RegisterServer(kServerId, kServerPriority, &endpoint.mAddress, &info);
    for (;;) {
        endpoint.mMailbox.Wait(tMailbox::kNoTimeout);
        tRefPtr<tMessage> message;
        endpoint.mMailbox.Get(&message);
        // Tested before the cast below, because the stop message is a plain tMessage and has no
        // value to read.
        if (message->mId == kStopId) return;
        auto* request = static_cast<tEcho*>(message.Get());
        // The reply is the request's value plus one and becomes the next request, so after n round
        // trips the client holds n.
        tRefPtr<tMessage> reply(MakeRef<tEchoReply>(request->mValue + 1));
        tMailbox::Post(&request->mReplyTo, &reply, kPostTimeout);
    }
}

void _ClientTask(int32_t) {
    // The server's priority of 200 is above the client's 100, so it runs first, registers and
    // waits in its mailbox before the proxy below looks for it.
    MakeTaskReady(gServer);
    {
        tServerProxy proxy(kServerId);
        int32_t value = 0;
        // The timing loop runs inside the client task, while the benchmark thread waits on gDone.
        for (auto _ : *gState) {
            tRefPtr<tMessage> reply;
            if (proxy.Call(MakeRef<tEcho>(value), kReplyId, &reply, kPostTimeout) != kMailboxOk) {
                gState->SkipWithError("call failed");
                // Leaves only the loop: the stop message and the release below must still happen,
                // or the server and the benchmark thread would wait for ever.
                break;
            }
            value = static_cast<tEchoReply*>(reply.Get())->mValue;
        }
        benchmark::DoNotOptimize(value);
        tRefPtr<tMessage> stop(MakeRef<tMessage>(kServerId, kStopId));
        const tMailboxAddress server = proxy.ServerMailbox();
        tMailbox::Post(&server, &stop, kPostTimeout);
    }
    gDone.release();
}

void BM_ProxyRoundTrip(benchmark::State& state) {
    SetKernelLockActive(true);
    ServerRegistry().Clear();
    gState = &state;
    gServer = CreateTask(200, &_ServerTask, nullptr, 4096, "Server");
    // Only the client is started here; it makes the server ready itself.
    StartFirstTask(CreateTask(100, &_ClientTask, nullptr, 4096, "Client"));
    gDone.acquire();
    // gDone is released before the client task has returned, so the kernel must come to rest
    // before it is restarted.
    while (!KernelQuiet()) {
    }
    KernelRestart();
    ServerRegistry().Clear();
    state.SetItemsProcessed(state.iterations());
}
// Wall time is used because a round trip includes waiting for the other task.
BENCHMARK(BM_ProxyRoundTrip)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
