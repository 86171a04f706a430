// The Database task's messages and the drawing of the queued jobs on the real kernel: every
// 17/9 is answered by one 17/11, in the order sent; a view draws its blank colour after a
// rebuild until its layer 0 has run; unknown class-4 ids do nothing; the client clears its
// outputs on errors.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/DrawingSurface.h"
#include "graphics/engine/Graphics.h"
#include "graphics/pictures/BuiltinPictures.h"
#include "graphics/pictures/SymbolSet.h"
#include "kernel/messages/MailboxEndpoint.h"
#include "kernel/servers/ServerIds.h"
#include "map/catalogue/MapChangeNotice.h"
#include "map/catalogue/MapDatabase.h"
#include "map/client/DatabaseMessages.h"
#include "map/client/MapDatabaseClient.h"
#include "map/plot/CancelLayerMessage.h"
#include "map/plot/DrawLayerMessage.h"
#include "map/plot/LayerDoneMessage.h"
#include "map/server/DatabaseTask.h"
#include "support/KernelHarness.h"
#include "support/MemorySettings.h"
#include "support/map/MapFileRig.h"

namespace {

// The tests read pixels at 1, 3 and kSize - 1, so the side must stay above 3.
constexpr int16_t kSize = 8;

// The view defaults to 0, the one whose state the tests read with ViewReset(0).
tRefPtr<tMessage> _Draw(int16_t job, int16_t layer, const tMailboxAddress& plotter,
                        const tSurfaceHandle& surface, int16_t view = 0) {
    tRefPtr<tDrawLayerMessage> message = MakeRef<tDrawLayerMessage>();
    message->mJobId = job;
    message->mLayerKey = layer;
    message->mMapIndex = view;
    message->mWorkA = surface;
    message->mReplyTo = plotter;
    return message;
}

// Empties the mailbox and returns the job and layer pairs in order of arrival. Messages of other
// types are taken out and dropped.
std::vector<std::pair<int16_t, int16_t>> _Answers(tMailbox& mailbox) {
    std::vector<std::pair<int16_t, int16_t>> answers;
    tRefPtr<tMessage> message;
    while (mailbox.Get(&message) == 0 && message) {
        if (const auto* done = dynamic_cast<const tLayerDoneMessage*>(message.Get()))
            answers.push_back({done->mJobId, done->mLayerKey});
        // Releases the message before the next Get, so the loop condition cannot see the previous
        // one again.
        message = nullptr;
    }
    return answers;
}

tSurfaceHandle _Surface() {
    tSurfaceHandle surface;
    GraphicsCreateSurface({kSize, kSize}, false, kSurfaceWindow, &surface);
    return surface;
}

// An empty handle gives -1 instead of a pixel. The row goes through ToU and is passed before the
// column.
int _Pixel(const tSurfaceHandle& surface, int x, int y) {
    const tDrawingSurface* s = surface.Get();
    return s ? s->GetPixel(s->ToU(y), x) : -1;
}

// Finds the grey of a logical colour by drawing a box over a scratch surface and reading a pixel
// inside it, so the expected value comes from the same drawing code and not from a fixed number.
int _Grey(tLogicalColor colour) {
    tSurfaceHandle scratch = _Surface();
    tDrawingContext context;
    context.AttachSurface(scratch);
    context.SetPaletteColor(5, colour);
    context.DrawBox(0, 0, kSize - 1, kSize - 1, 0, 0);
    return _Pixel(scratch, 1, 1);
}

// Puts a view into the state it has after a rebuild: its layer 0 has not run.
void _Rebuild(tMapDatabase& database) {
    // No map file is added, so the rescan runs on an empty rig. The rig and the settings end with
    // this function, which is why tests that draw afterwards create settings of their own.
    tMapFileRig files;
    testsupport::tConnectedMemorySettings settings;
    database.Rescan();
}

}  // namespace

TEST(DatabaseTask, EveryDrawRequestIsAnsweredOnceInTheOrderSent) {
    RunInTask([] {
        testsupport::tConnectedMemorySettings settings;
        tMapDatabase database;
        tMailboxEndpoint plotter;
        tSurfaceHandle surface = _Surface();
        const int16_t layers[] = {0, 1400, 278, 398, 900, 901, 902, 279, 399, 55};
        int16_t job = 1;
        // Jobs are numbered from 1 in sending order, so the answers show both a missing job and a
        // swapped pair.
        for (int16_t layer : layers)
            DispatchDatabaseMessage(database, *_Draw(job++, layer, plotter.mAddress, surface));
        // Job 2 is the one for layer 1400. Cancelling it leaves the count at 10 and its answer in
        // place: a cancelled job stays queued until the drawing pass answers it.
        tRefPtr<tMessage> cancel = MakeRef<tCancelLayerMessage>(2, 1400);
        DispatchDatabaseMessage(database, *cancel);
        EXPECT_EQ(database.PendingJobs(), 10);
        EXPECT_TRUE(database.DrawQueuedJobs());
        std::vector<std::pair<int16_t, int16_t>> expected;
        job = 1;
        for (int16_t layer : layers) expected.push_back({job++, layer});
        EXPECT_EQ(_Answers(plotter.mMailbox), expected);
        EXPECT_EQ(database.PendingJobs(), 0);
        // The result tells whether there was anything to draw; the queue is empty by now.
        EXPECT_FALSE(database.DrawQueuedJobs());
    });
}

TEST(DatabaseTask, AJobAlreadyTakenIsNotCancelledAndStillAnswered) {
    RunInTask([] {
        testsupport::tConnectedMemorySettings settings;
        tMapDatabase database;
        tMailboxEndpoint plotter;
        database.QueueDrawJob(7, 55, kNoMailbox, 0, _Surface(), tMapView(), plotter.mAddress, 0,
                              0);
        // The drawing task has taken the job: a cancel finds nothing queued.
        EXPECT_EQ(database.QueuedJobs(), 1);
        EXPECT_TRUE(database.DrawQueuedJobs());
        // The job has already been drawn and answered, so the cancel must neither remove that
        // answer nor add a second one.
        database.CancelDrawJob(7, 55);
        EXPECT_EQ(_Answers(plotter.mMailbox), (std::vector<std::pair<int16_t, int16_t>>{{7, 55}}));
    });
}

TEST(DatabaseTask, AfterARebuildALayerFillsTheBlankColourUntilLayerZeroHasRun) {
    RunInTask([] {
        tMapDatabase database;
        // The rebuild comes first because it uses settings of its own, which are gone before the
        // ones below are made.
        _Rebuild(database);
        testsupport::tConnectedMemorySettings settings;
        tMailboxEndpoint plotter;
        const int blank = _Grey(38);
        tSurfaceHandle before = _Surface();
        tSurfaceHandle after = _Surface();
        for (tSurfaceHandle* surface : {&before, &after}) {
            tDrawingSurface* s = surface->Get();
            // Both surfaces start with a grey that differs from the blank one: 1 if blank is 0,
            // otherwise 0. Without that, a blank fill could not be told from an untouched surface.
            for (int x = 0; x < kSize; ++x)
                for (int y = 0; y < kSize; ++y)
                    s->PutPixel(s->ToU(y), x, static_cast<tGreyLevel>(blank == 0 ? 1 : 0));
        }
        const int clear = _Pixel(before, 3, 3);
        ASSERT_NE(clear, blank);
        // The order of the three jobs is the point: layer 1400 runs once before layer 0 and once
        // after it. Layer 0 gets its own surface, so it cannot change the two that are checked.
        DispatchDatabaseMessage(database, *_Draw(1, 1400, plotter.mAddress, before));
        DispatchDatabaseMessage(database, *_Draw(2, 0, plotter.mAddress, _Surface()));
        DispatchDatabaseMessage(database, *_Draw(3, 1400, plotter.mAddress, after));
        database.DrawQueuedJobs();
        EXPECT_EQ(_Pixel(before, 3, 3), blank);
        // The far corner shows that the fill covers more than the middle of the surface.
        EXPECT_EQ(_Pixel(before, kSize - 1, kSize - 1), blank);
        // With layer 0 done, layer 1400 no longer fills, and the starting grey is still there.
        EXPECT_EQ(_Pixel(after, 3, 3), clear);
        EXPECT_EQ(database.ViewReset(0), 1);
        EXPECT_EQ(_Answers(plotter.mMailbox).size(), 3u);
    });
}

TEST(DatabaseTask, ARebuildCancelsTheQueuedJobsWhichAreStillAnswered) {
    RunInTask([] {
        tMapDatabase database;
        tMailboxEndpoint plotter;
        tSurfaceHandle surface = _Surface();
        // These jobs are queued before the rebuild and not drawn until after it, so the rebuild
        // finds both still waiting.
        DispatchDatabaseMessage(database, *_Draw(1, 0, plotter.mAddress, surface));
        DispatchDatabaseMessage(database, *_Draw(2, 55, plotter.mAddress, surface));
        _Rebuild(database);
        testsupport::tConnectedMemorySettings settings;
        database.DrawQueuedJobs();
        // Cancelling does not free the task from answering, so a plotter that counts its requests
        // still gets two replies.
        EXPECT_EQ(_Answers(plotter.mMailbox).size(), 2u);
        // Both were cancelled: layer 0 did not run, so the view is still blank.
        EXPECT_EQ(database.ViewReset(0), 0);
    });
}

TEST(DatabaseTask, TheTwoNoticesOfARebuildShareTheGeneration) {
    RunInTask([] {
        tMapDatabase database;
        tMailboxEndpoint subscriber;
        // Subscribing has to come before the rebuilds, or their notices would have nowhere to go.
        database.Subscribe(3, subscriber.mAddress);
        _Rebuild(database);
        _Rebuild(database);
        std::vector<std::pair<int32_t, uint8_t>> notices;
        tRefPtr<tMessage> message;
        while (subscriber.mMailbox.Get(&message) == 0 && message) {
            // Messages of other types are skipped, so the count below covers change notices alone.
            if (const auto* notice = dynamic_cast<const tMapChangeNotice*>(message.Get()))
                notices.push_back({notice->mGeneration, notice->mPhase});
            message = nullptr;
        }
        // Stops the test before notices[0] is read from an empty list.
        ASSERT_EQ(notices.size(), 4u);
        // The first generation is taken as the base, so the starting number does not matter. With
        // 1 the expected list is {1,1}, {1,0}, {2,1}, {2,0}: phase 1 comes before phase 0, and the
        // number rises by one per rebuild.
        const int32_t g = notices[0].first;
        EXPECT_EQ(notices, (std::vector<std::pair<int32_t, uint8_t>>{
                               {g, 1}, {g, 0}, {g + 1, 1}, {g + 1, 0}}));
    });
}

TEST(DatabaseTask, ClassFourIdsOutsideBothTablesDoNothing) {
    RunInTask([] {
        tMapDatabase database;
        tMailboxEndpoint subscriber;
        database.Subscribe(3, subscriber.mAddress);
        for (int16_t id : {int16_t{0}, int16_t{13}, int16_t{22}, int16_t{9999}, int16_t{10000},
                           int16_t{10014}, int16_t{-1}}) {
            tRefPtr<tMessage> message = MakeRef<tDatabaseCommand>(id);
            DispatchDatabaseMessage(database, *message);
        }
        tRefPtr<tMessage> message;
        // A rebuild would post a notice to this subscriber, so a Get that fails shows that none of
        // the ids started one.
        EXPECT_NE(subscriber.mMailbox.Get(&message), 0);
        EXPECT_EQ(database.PendingJobs(), 0);
    });
}

TEST(MapDatabaseClient, ErrorsClearTheOutputs) {
    RunInTask([] {
        tMapDatabaseClient client;
        // The outputs start with values other than the cleared ones, so a call that failed without
        // writing them would be noticed.
        int32_t kind = 5;
        EXPECT_NE(client.GetItemKind(tCountedHandle(), &kind), 0);
        EXPECT_EQ(kind, 0);
        tString text("x");
        EXPECT_NE(client.GetItemText1(tCountedHandle(), &text), 0);
        EXPECT_EQ(text.Length(), 0);
        // No Database server here: the request fails and the record is cleared.
        tStationInfo info;
        info.mValues[0] = info.mValues[1] = info.mValues[2] = 4;
        EXPECT_NE(client.GetChartStationInfo(tCountedHandle(), &info), 0);
        EXPECT_EQ(info.mValues[2], 0);
        // True and 2.0 are the opposite of the cleared state; both must be reset although the
        // query fails.
        bool found = true;
        double value = 2.0;
        EXPECT_NE(client.QueryChartAt(tMercatorPoint(), 1.0, 2.0, 0, &found, &value), 0);
        EXPECT_FALSE(found);
        EXPECT_EQ(value, 0.0);
    });
}

TEST(DatabaseTask, AStationRequestWithAnEmptyHandleIsAnsweredWithTheError) {
    tKernelHarness harness;
    harness.Start(100, "Client", [&] {
        tMapDatabase database;
        tMailboxEndpoint server;
        // No handle is set on the request, so it goes out with an empty one.
        tRefPtr<tChartInfoMessage> request = MakeRef<tChartInfoMessage>(kChartStationRequest);
        tMailboxEndpoint reply;
        request->mReplyTo = reply.mAddress;
        DispatchDatabaseMessage(database, *request);
        tRefPtr<tMessage> message;
        // The message is dispatched directly in this task, so the answer is already queued and no
        // wait is needed. A failed assertion leaves just the lambda, and Finish still runs.
        ASSERT_EQ(reply.mMailbox.Get(&message), 0);
        const auto* answer = dynamic_cast<const tChartInfoReplyMessage*>(message.Get());
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->mId, kChartStationReply);
        // The error travels inside a normal reply: the id is the usual one, mResult is 1 and the
        // record is cleared, so a client is not left waiting.
        EXPECT_EQ(answer->mResult, 1);
        EXPECT_EQ(answer->mInfo.mValues[2], 0);
    });
    harness.Finish();
}

TEST(DatabaseTask, GraphicsLocatedStoresTheMapIconsWithTheirHotSpots) {
    RunInTask([] {
        tMapDatabase database;
        database.OnServerLocated(kGraphicsId);
        const tSymbolSet* set = Graphics().SymbolSet(2);
        ASSERT_NE(set, nullptr);
        // The checks below index items up to 26, so the set must hold all 27 before they run.
        ASSERT_EQ(set->itemCount, 27);
        struct tCase {
            int32_t item;
            tScreenPoint hotSpot;
        };
        for (const tCase& c : {tCase{3, {8, 19}}, tCase{9, {8, 19}}, tCase{10, {5, 11}},
                               tCase{15, {3, 9}}, tCase{16, {7, 11}}, tCase{17, {3, 3}},
                               tCase{18, {7, 7}}, tCase{19, {5, 9}}, tCase{24, {2, 12}}}) {
            EXPECT_EQ(set->items[c.item].hotSpot.x, c.hotSpot.x) << c.item;
            EXPECT_EQ(set->items[c.item].hotSpot.y, c.hotSpot.y) << c.item;
        }
        // These items are compared with MapIconHotSpot instead of written-out numbers, and in x
        // alone.
        for (int32_t item : {0, 1, 2, 25, 26}) {
            EXPECT_EQ(set->items[item].hotSpot.x, MapIconHotSpot(item).x) << item;
        }
    });
}
