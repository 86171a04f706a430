// The Plotter's cost per layer: one request over 70 layers whose drawer answers each draw-layer
// message at once (the goal is under 50 µs a layer), timed from the request to message 6.
#include <benchmark/benchmark.h>

#include <chrono>
#include <semaphore>
#include <thread>

#include "graphics/engine/Graphics.h"
#include "kernel/messages/MailboxEndpoint.h"
#include "kernel/tasks/KernelEventFlags.h"
#include "kernel/tasks/KernelLock.h"
#include "kernel/tasks/Scheduler.h"
#include "map/plot/DrawLayerMessage.h"
#include "map/plot/LayerDoneMessage.h"
#include "plotter/server/Plotter.h"
#include "plotter/server/PlotterTask.h"

namespace {

constexpr int16_t kLayers = 70;

// State shared by the three tasks and the benchmark thread. It is created once and not freed,
// because the tasks loop for ever and go on using it between runs.
struct tRig {
    tPlotter plotter;
    tKernelEventFlags start{1};
    std::binary_semaphore done{0};
    tMailboxAddress drawer = kNoMailbox;
    tSurfaceHandle target;
};
tRig* gRig = nullptr;

void _Plotter(int32_t) {
    tMailboxEndpoint endpoint;
    gRig->plotter.SetMailboxAddress(endpoint.mAddress);
    tRefPtr<tMessage> message;
    for (;;) {
        endpoint.mMailbox.Wait(tMailbox::kNoTimeout);
        if (endpoint.mMailbox.Get(&message) == 0 && message)
            DispatchPlotterMessage(gRig->plotter, *message);
        // Drops the reference before the next wait, so that a handled message is not kept alive
        // while the task sleeps.
        message = nullptr;
    }
}

void _Drawer(int32_t) {
    tMailboxEndpoint endpoint;
    // Publishing the address ends the polling in the benchmark function, which only then lets the
    // requester start.
    gRig->drawer = endpoint.mAddress;
    tRefPtr<tMessage> message;
    for (;;) {
        endpoint.mMailbox.Wait(tMailbox::kNoTimeout);
        if (endpoint.mMailbox.Get(&message) != 0 || !message) continue;
        if (const auto* draw = dynamic_cast<const tDrawLayerMessage*>(message.Get())) {
            // The reply repeats the job and the layer key of the request, which tell the Plotter
            // which layer of which drawing is done.
            tRefPtr<tMessage> done = MakeRef<tLayerDoneMessage>(draw->mJobId, draw->mLayerKey, 0);
            const tMailboxAddress replyTo = draw->mReplyTo;
            tMailbox::Post(&replyTo, &done, 1000);
        }
        message = nullptr;
    }
}

void _Requester(int32_t) {
    tMailboxEndpoint endpoint;
    // Registers the keys 0, 10, ... 690, all with the same drawer, so one request brings 70
    // messages to a single mailbox.
    for (int16_t key = 0; key < kLayers; ++key) gRig->plotter.AddLayer(key * 10, gRig->drawer);
    GraphicsCreateSurface({240, 160}, false, kSurfaceWindow, &gRig->target);
    tRefPtr<tMessage> message;
    int16_t number = 0;
    for (;;) {
        gRig->start.Wait();
        // The request number is 16 bits wide and goes on from 32767 to -32768 in a long run.
        gRig->plotter.RequestDraw(number++, kNoMailbox, 0, gRig->target, tSurfaceHandle(),
                                  tMercatorPoint(0, 0), tMercatorPoint(1000, 1000), 0,
                                  tMercatorPoint(0, 0), 38, false, false, {}, endpoint.mAddress);
        // Other messages to the requester are taken and dropped until the one with id 6 arrives;
        // only then is the benchmark thread released.
        for (;;) {
            endpoint.mMailbox.Wait(tMailbox::kNoTimeout);
            if (endpoint.mMailbox.Get(&message) == 0 && message && message->mId == 6) break;
        }
        message = nullptr;
        gRig->done.release();
    }
}

void BM_PlotterRequestPerLayer(benchmark::State& state) {
    SetKernelLockActive(true);
    // The library may call this function several times while it looks for an iteration count; the
    // tasks of the first call serve the later ones.
    if (!gRig) {
        gRig = new tRig;
        tTask* plotter = CreateTask(125, &_Plotter, nullptr, 4096, "Plotter");
        tTask* drawer = CreateTask(30, &_Drawer, nullptr, 4096, "Drawer");
        tTask* requester = CreateTask(100, &_Requester, nullptr, 4096, "Requester");
        StartFirstTask(plotter);
        // This thread is not a kernel task, so it enters the kernel as an interrupt would, both to
        // make tasks ready and to set the start flag.
        IrqEnter();
        MakeTaskReady(drawer);
        IrqLeave();
        // The drawer has its mailbox before the requester registers the layers.
        while (gRig->drawer == kNoMailbox)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        IrqEnter();
        MakeTaskReady(requester);
        IrqLeave();
    }
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        IrqEnter();
        gRig->start.Set(1);
        IrqLeave();
        gRig->done.acquire();
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
        // The time reported is that of one layer: a request that takes 3.5 ms in all counts as 50
        // µs.
        state.SetIterationTime(elapsed.count() / kLayers);
    }
    state.SetLabel("per layer");
}
BENCHMARK(BM_PlotterRequestPerLayer)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
