// A Plotter under real tasks: the Plotter task's loop on a test plotter, fake drawer tasks
// that record each draw-layer and cancel-layer message and mark the work surface with their
// layer's grey, a requester task that records messages 6, 7 and 8, and a client task that
// runs the test's steps (RequestDraw, CancelDraw ...) one at a time.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/engine/Graphics.h"
#include "graphics/engine/SurfaceHandle.h"
#include "kernel/messages/MailboxEndpoint.h"
#include "kernel/tasks/KernelEventFlags.h"
#include "plotter/server/Plotter.h"
#include "support/KernelHarness.h"

class PlotterTest : public testing::Test {
protected:
    static constexpr int kDrawers = 2;
    static constexpr int16_t kWidth = 24;
    static constexpr int16_t kHeight = 16;

    struct tDrawer {
        tMailboxAddress address = kNoMailbox;
        bool holdJobs = false;  // answer only when released
        tKernelEventFlags release{1};
        std::vector<std::string> seen;  // "9:<key>:<first>:<colour>" and "10:<key>"
        std::vector<tMailboxAddress> replyTo;
    };

    void SetUp() override;
    void TearDown() override;

    // Runs the step in the client task and waits until every task is quiet again.
    void Run(std::function<void()> step);
    // Lets a holding drawer answer its oldest held job.
    void Release(int drawer);

    tSurfaceHandle MakeSurface();
    // The grey of a screen pixel of a surface.
    static int Pixel(const tSurfaceHandle& surface, int x, int y);
    // The grey a drawer marks its layer with; column = the layer's place in the test's keys.
    static int MarkGrey(int16_t key);
    static int MarkColumn(int16_t key);
    // The grey of the cleared picture for a logical background colour.
    static int BackgroundGrey(int32_t colour);
    // Fills a surface with one grey.
    static void Fill(const tSurfaceHandle& surface, int grey);

    // A RequestDraw of the whole test surface as the map page makes it.
    void Request(int16_t number, const tSurfaceHandle& target, const tSurfaceHandle& second,
                 bool firstDraw, int32_t background = 38);

    tKernelHarness mHarness;
    tPlotter mPlotter;
    tDrawer mDrawers[kDrawers];
    tMailboxAddress mRequester = kNoMailbox;
    std::vector<std::string> mReplies;  // "<id>:<number>:<mapIndex>:<flags>:<layersSent>"
    std::vector<tSurfaceHandle> mSurfaces;
    tMailboxAddress mPlotterAddress = kNoMailbox;  // the test's Plotter task

private:
    tKernelEventFlags mGo{1};
    std::function<void()> mStep;
    bool mQuit = false;
};
