/*
 * Runs a plotter under real tasks and turns what passes between them into strings and pixels that
 * a test can compare. SetUp starts the tasks; those with a mailbox publish its address in the
 * fixture, where tests read it for AddLayer. A step given to Run goes through mStep and mGo to the
 * client task, which calls the plotter; layer messages then reach the drawers, which answer to the
 * address named in the message, and the plotter's replies end in mReplies. TearDown sends the
 * quits through that same client task, and the surfaces are let go only when the harness has
 * finished.
 */
#include "PlotterFixture.h"

#include "events/requests/MapPlotterLinks.h"
#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/DrawingSurface.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/tasks/Scheduler.h"
#include "map/plot/CancelLayerMessage.h"
#include "map/plot/DrawLayerMessage.h"
#include "map/plot/LayerDoneMessage.h"
#include "plotter/server/PlotterDrawing.h"
#include "plotter/server/PlotterTask.h"

namespace {

// Each mailbox loop below ends on this family and id, so a message under test must not carry the
// same pair.
constexpr int32_t kQuitFamily = 0;
constexpr int16_t kQuitId = 999;

bool _IsQuit(const tMessage& message) {
    return message.mFamily == kQuitFamily && message.mId == kQuitId;
}

void _PostQuit(const tMailboxAddress& to) {
    tRefPtr<tMessage> quit = MakeRef<tMessage>(kQuitFamily, kQuitId);
    tMailbox::Post(&to, &quit, 1000);
}

// The keys of the tests and the grey each is marked with.
constexpr int16_t kKeys[] = {100, 300, 1000, 1200, 2100};

}  // namespace

int PlotterTest::MarkColumn(int16_t key) {
    for (int i = 0; i < static_cast<int>(std::size(kKeys)); ++i)
        if (kKeys[i] == key) return i;
    return 20;
}

// Gives 4 for key 100 up to 8 for key 2100. A key outside the list gets 4 + 20 % 10 = 4, the same
// grey as key 100, so only its column tells it apart.
int PlotterTest::MarkGrey(int16_t key) { return 4 + MarkColumn(key) % 10; }

int PlotterTest::Pixel(const tSurfaceHandle& surface, int x, int y) {
    const tDrawingSurface* s = surface.Get();
    return s ? s->GetPixel(s->ToU(y), x) : -1;
}

int PlotterTest::BackgroundGrey(int32_t colour) {
    // Declared before the context, so it is destroyed after the context that is attached to it.
    tSurfaceHandle scratch;
    GraphicsCreateSurface({2, 2}, false, kSurfaceWindow, &scratch);
    tDrawingContext context;
    context.AttachSurface(scratch);
    context.SetPaletteColor(5, colour);
    context.DrawBox(0, 0, 1, 1, 0, 0);
    return Pixel(scratch, 1, 1);
}

void PlotterTest::Fill(const tSurfaceHandle& surface, int grey) {
    tDrawingSurface* s = surface.Get();
    for (int x = 0; x < kWidth; ++x)
        for (int y = 0; y < kHeight; ++y) s->PutPixel(s->ToU(y), x, static_cast<tGreyLevel>(grey));
}

tSurfaceHandle PlotterTest::MakeSurface() {
    tSurfaceHandle handle;
    GraphicsCreateSurface({kWidth, kHeight}, false, kSurfaceWindow, &handle);
    // This copy of the handle stays until TearDown, even when the test's own handle goes out of
    // scope.
    mSurfaces.push_back(handle);
    return handle;
}

void PlotterTest::SetUp() {
    mHarness.Start(250, "Init", [this] {
        MakeTaskReady(mHarness.Create(125, "Plotter", [this] {
            tMailboxEndpoint endpoint;
            mPlotterAddress = endpoint.mAddress;
            mPlotter.SetMailboxAddress(endpoint.mAddress);
            tRefPtr<tMessage> message;
            for (;;) {
                endpoint.mMailbox.Wait(tMailbox::kNoTimeout);
                if (endpoint.mMailbox.Get(&message) != 0 || !message) continue;
                if (_IsQuit(*message)) return;
                DispatchPlotterMessage(mPlotter, *message);
            }
        }));
        MakeTaskReady(mHarness.Create(30, "PlotterDrawing", [this] {
            while (!mQuit) {
                // mQuit is looked at only between waits, so TearDown must set this event after
                // raising mQuit, or the task would stay asleep here.
                mPlotter.JobEvent().Wait();
                DrawQueuedPlotterJobs(mPlotter);
            }
        }));
        for (tDrawer& drawer : mDrawers) {
            // The captured drawer refers to an element of mDrawers, not to a loop copy, so it
            // stays valid after the loop ends.
            MakeTaskReady(mHarness.Create(30, "Drawer", [this, &drawer] {
                tMailboxEndpoint endpoint;
                drawer.address = endpoint.mAddress;
                tRefPtr<tMessage> message;
                for (;;) {
                    endpoint.mMailbox.Wait(tMailbox::kNoTimeout);
                    if (endpoint.mMailbox.Get(&message) != 0 || !message) continue;
                    if (_IsQuit(*message)) return;
                    if (const auto* cancel = dynamic_cast<tCancelLayerMessage*>(message.Get())) {
                        drawer.seen.push_back("10:" + std::to_string(cancel->mLayerKey));
                        continue;
                    }
                    const auto* draw = dynamic_cast<tDrawLayerMessage*>(message.Get());
                    if (!draw) continue;
                    drawer.seen.push_back("9:" + std::to_string(draw->mLayerKey) + ":" +
                                          std::to_string(draw->mFirstDraw) + ":" +
                                          std::to_string(draw->mBackgroundColour));
                    if (tDrawingSurface* work = draw->mWorkA.Get()) {
                        const int x = MarkColumn(draw->mLayerKey);
                        work->PutPixel(work->ToU(0), x,
                                       static_cast<tGreyLevel>(MarkGrey(draw->mLayerKey)));
                    }
                    // Copied out first because draw points into the message, whose reference is
                    // dropped just below.
                    const int16_t jobId = draw->mJobId, key = draw->mLayerKey;
                    const tMailboxAddress replyTo = draw->mReplyTo;
                    message = nullptr;
                    // The drawer reads no mail while it waits here, so a cancel posted meanwhile
                    // is recorded only after the release.
                    if (drawer.holdJobs) drawer.release.Wait();
                    tRefPtr<tMessage> done = MakeRef<tLayerDoneMessage>(jobId, key, 0);
                    tMailbox::Post(&replyTo, &done, 1000);
                }
            }));
        }
        MakeTaskReady(mHarness.Create(140, "Requester", [this] {
            tMailboxEndpoint endpoint;
            mRequester = endpoint.mAddress;
            tRefPtr<tMessage> message;
            for (;;) {
                endpoint.mMailbox.Wait(tMailbox::kNoTimeout);
                if (endpoint.mMailbox.Get(&message) != 0 || !message) continue;
                if (_IsQuit(*message)) return;
                const auto* reply = dynamic_cast<tPlotReplyMessage*>(message.Get());
                if (!reply) continue;
                // For example "6:2:1:0:3" is id 6, number 2, slot 1, result 0 and value 3.
                mReplies.push_back(
                    std::to_string(reply->mId) + ":" + std::to_string(reply->mNumber) + ":" +
                    std::to_string(reply->mSlot) + ":" + std::to_string(reply->mResult) + ":" +
                    std::to_string(reply->mValue));
            }
        }));
        MakeTaskReady(mHarness.Create(100, "Client", [this] {
            while (!mQuit) {
                mGo.Wait();
                if (mStep) mStep();
            }
        }));
    });
}

void PlotterTest::TearDown() {
    Run([this] {
        mQuit = true;
        _PostQuit(mPlotterAddress);
        _PostQuit(mRequester);
        for (tDrawer& drawer : mDrawers) {
            // Cleared before the release, so a drawer stopped on one job answers it and runs
            // through any further ones to its quit message.
            drawer.holdJobs = false;
            drawer.release.Set(1);
            _PostQuit(drawer.address);
        }
        mPlotter.JobEvent().Set(1);
    });
    mHarness.Finish();
    mSurfaces.clear();
}

void PlotterTest::Run(std::function<void()> step) {
    // Stored before the flag is set, because the client calls mStep as soon as it wakes.
    mStep = std::move(step);
    mHarness.Interrupt([this] { mGo.Set(1); });
}

void PlotterTest::Release(int drawer) {
    mHarness.Interrupt([this, drawer] { mDrawers[drawer].release.Set(1); });
}

void PlotterTest::Request(int16_t number, const tSurfaceHandle& target,
                          const tSurfaceHandle& second, bool firstDraw, int32_t background) {
    // Captures the arguments by copy; the copies live in mStep until the next Run replaces it.
    Run([=, this] {
        tMercatorPoint southWest(0, 0), northEast(1000, 1000);
        mPlotter.RequestDraw(number, kNoMailbox, 1, target, second, southWest, northEast, 0,
                             southWest, background, firstDraw, false, {}, mRequester);
    });
}
