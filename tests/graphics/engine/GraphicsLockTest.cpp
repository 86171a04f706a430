#include <gtest/gtest.h>

#include "FakeDisplayHost.h"
#include "graphics/engine/Graphics.h"
#include "kernel/tasks/Scheduler.h"
#include "support/KernelHarness.h"

namespace {

struct tScenario {
    tKernelHarness* harness = nullptr;
    tGraphics* graphics = nullptr;
    tTask* high = nullptr;
};
tScenario* gScenario = nullptr;

}  // namespace

// The frame hand-over runs under the Graphics lock: a task that wants a surface meanwhile waits
// until the frame is handed over, then gets its surface.
TEST(GraphicsLock, SurfaceCreationWaitsForAFrameHandOver) {
    tKernelHarness h;
    tGraphics graphics;
    tScenario scenario{&h, &graphics, nullptr};
    gScenario = &scenario;

    tDisplayHost host;
    host.update = [](void*, const tLcdFrame&) {
        gScenario->harness->Note("update-begins");
        MakeTaskReady(gScenario->high);  // preempts the presenting task
        gScenario->harness->Note("update-ends");
    };
    graphics.SetDisplayHost(host);

    h.Start(50, "Presenter", [&] {
        tSurfaceHandle screen;
        ASSERT_EQ(graphics.CreateSurface({180, 240}, false, kSurfaceMainScreen, &screen), 0);
        scenario.high = h.Create(150, "Creator", [&] {
            h.Note("wants-surface");
            tSurfaceHandle mine;
            int32_t result = graphics.CreateSurface({50, 50}, true, kSurfaceWindow, &mine);
            h.Note(result == 0 ? "created" : "refused");
        });
        graphics.Present(screen);
        h.Note("presented");
    });
    h.Finish();
    gScenario = nullptr;
    EXPECT_EQ(h.Trace(), "update-begins wants-surface update-ends created presented");
    EXPECT_EQ(graphics.BytesInUse(), 0);
}
