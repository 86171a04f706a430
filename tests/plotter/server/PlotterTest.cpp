/*
 * Checks which layer messages the plotter sends out, in what order, and how it answers a request.
 * A test adds layers, sends a request through the fixture and compares the recorded strings once
 * the tasks are quiet; with holdJobs set, it can act while a layer is still unanswered. In these
 * tests a finished picture is answered by a 6 message whose last number is one more than the
 * layers drawn, so two layers give 3 and none gives 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlotterFixture.h"

using tStrings = std::vector<std::string>;

TEST_F(PlotterTest, ASecondRequestDuringTheFirstLayerRestartsFromTheLowestKey) {
    mDrawers[0].holdJobs = true;
    mPlotter.AddLayer(100, mDrawers[0].address);
    mPlotter.AddLayer(1000, mDrawers[0].address);
    const tSurfaceHandle target = MakeSurface();
    Request(1, target, {}, false);
    EXPECT_EQ(mDrawers[0].seen, (tStrings{"9:100:0:38"}));
    // Same target as the held request, so this one replaces it: the first request gets no reply of
    // its own, and key 100 is drawn again with the new colour 0.
    Request(2, target, {}, false, 0);
    Release(0);
    EXPECT_EQ(mDrawers[0].seen, (tStrings{"9:100:0:38", "10:100", "9:100:0:0"}));
    Release(0);
    Release(0);
    EXPECT_EQ(mDrawers[0].seen, (tStrings{"9:100:0:38", "10:100", "9:100:0:0", "9:1000:0:0"}));
    EXPECT_EQ(mReplies, (tStrings{"6:2:1:0:3"}));
    EXPECT_EQ(mPlotter.RequestCount(), 0);
}

TEST_F(PlotterTest, WithoutLayersBothTargetsGetTheClearedPictureAtOnce) {
    const tSurfaceHandle target = MakeSurface(), second = MakeSurface();
    Fill(target, 6);
    Fill(second, 6);
    Request(5, target, second, true);
    EXPECT_EQ(mReplies, (tStrings{"6:5:1:0:1"}));
    const int background = BackgroundGrey(38);
    // With a background of grey 6 the checks below would pass on surfaces that were never cleared.
    ASSERT_NE(background, 6);
    for (const tSurfaceHandle& surface : {target, second}) {
        EXPECT_EQ(Pixel(surface, 0, 0), background);
        EXPECT_EQ(Pixel(surface, kWidth - 1, kHeight - 1), background);
    }
}

TEST_F(PlotterTest, PartialPicturesAndTheSecondPictureFollowTheKeys) {
    struct tCase {
        bool firstDraw;
        tStrings replies;
    };
    const tCase cases[] = {
        {true, {"7:7:1:0:2", "7:7:1:0:3", "6:7:1:0:5"}},
        {false, {"6:7:1:0:5"}},
    };
    mPlotter.AddLayer(2100, mDrawers[1].address);
    mPlotter.AddLayer(300, mDrawers[0].address);
    mPlotter.AddLayer(1000, mDrawers[0].address);
    mPlotter.AddLayer(100, mDrawers[0].address);
    const int background = BackgroundGrey(38);
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.firstDraw ? "first drawing" : "later drawing");
        mReplies.clear();
        const tSurfaceHandle target = MakeSurface(), second = MakeSurface();
        Request(7, target, second, c.firstDraw);
        EXPECT_EQ(mReplies, c.replies);
        for (int16_t key : {100, 300, 1000, 2100}) {
            EXPECT_EQ(Pixel(target, MarkColumn(key), 0), MarkGrey(key)) << key;
            // Key 2100 is left out of the second picture, so column 4, its place in the list of
            // keys, shows bare background there.
            EXPECT_EQ(Pixel(second, MarkColumn(key), 0), key < 2000 ? MarkGrey(key) : background)
                << key;
        }
        EXPECT_EQ(Pixel(target, kWidth - 1, kHeight - 1), background);
    }
    // Key 2100 is told colour 0 although both requests pass 38; the number before it is the
    // firstDraw flag, 1 and then 0.
    EXPECT_EQ(mDrawers[1].seen, (tStrings{"9:2100:1:0", "9:2100:0:0"}));
}

TEST_F(PlotterTest, AnEmptyTargetIsAnsweredAtOnce) {
    mPlotter.AddLayer(100, mDrawers[0].address);
    Request(9, tSurfaceHandle(), {}, true);
    EXPECT_EQ(mReplies, (tStrings{"6:9:1:0:0"}));
    EXPECT_TRUE(mDrawers[0].seen.empty());
    EXPECT_EQ(mPlotter.RequestCount(), 0);
}

TEST_F(PlotterTest, AKeyHasOneDrawerAndIsRemovedOnlyByIt) {
    mPlotter.AddLayer(1200, mDrawers[0].address);
    // A second AddLayer for a key replaces its drawer, so the list ends up with two entries,
    // sorted by key.
    mPlotter.AddLayer(1200, mDrawers[1].address);
    mPlotter.AddLayer(900, mDrawers[0].address);
    std::vector<tPlotter::tLayerEntry> layers = mPlotter.Layers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].key, 900);
    EXPECT_EQ(layers[1].key, 1200);
    EXPECT_TRUE(layers[1].drawer == mDrawers[1].address);
    mPlotter.RemoveLayer(1200, mDrawers[0].address);
    EXPECT_EQ(mPlotter.Layers().size(), 2u);
    mPlotter.RemoveLayer(1200, mDrawers[1].address);
    EXPECT_EQ(mPlotter.Layers().size(), 1u);
}

TEST_F(PlotterTest, CancellingAQueuedRequestLeavesItQueued) {
    mDrawers[0].holdJobs = true;
    mPlotter.AddLayer(100, mDrawers[0].address);
    const tSurfaceHandle first = MakeSurface(), second = MakeSurface();
    Request(1, first, {}, false);
    Request(2, second, {}, false);
    // The request still waits behind the first one, so no "10" goes out and it is answered with a
    // 6 in its turn.
    Run([&] { mPlotter.CancelDraw(2, second); });
    EXPECT_EQ(mDrawers[0].seen, (tStrings{"9:100:0:38"}));
    Release(0);
    Release(0);
    EXPECT_EQ(mDrawers[0].seen, (tStrings{"9:100:0:38", "9:100:0:38"}));
    EXPECT_EQ(mReplies, (tStrings{"6:1:1:0:2", "6:2:1:0:2"}));
}

TEST_F(PlotterTest, CancellingADrawingRequestEndsItWithMessageEight) {
    mDrawers[0].holdJobs = true;
    mPlotter.AddLayer(100, mDrawers[0].address);
    mPlotter.AddLayer(300, mDrawers[0].address);
    const tSurfaceHandle target = MakeSurface();
    Request(3, target, {}, false);
    Run([&] { mPlotter.CancelDraw(4, target); });  // another number: not this request
    Run([&] { mPlotter.CancelDraw(3, target); });
    Release(0);
    EXPECT_EQ(mDrawers[0].seen, (tStrings{"9:100:0:38", "10:100"}));
    // Key 300 is never sent out, and the request ends with message 8 alone.
    EXPECT_EQ(mReplies, (tStrings{"8:3:1:0:0"}));
    EXPECT_EQ(mPlotter.RequestCount(), 0);
}

TEST_F(PlotterTest, ThePlottersOwnLayersAreAnsweredByPlotterDrawing) {
    // These two layers go to the fixture's PlotterDrawing task, which must work off the job queue
    // for the request to finish.
    mPlotter.AddLayer(1000, mPlotterAddress);
    mPlotter.AddLayer(1500, mPlotterAddress);
    mPlotter.AddLayer(100, mDrawers[0].address);
    const tSurfaceHandle target = MakeSurface();
    Request(6, target, {}, false);
    EXPECT_EQ(mReplies, (tStrings{"6:6:1:0:4"}));
    EXPECT_EQ(mPlotter.JobCount(), 0);
}

TEST_F(PlotterTest, ALateAnswerMatchingNoRequestIsIgnored) {
    mPlotter.AddLayer(100, mDrawers[0].address);
    // Key 100 has a layer, but no request was made, so job id 77 belongs to nothing.
    Run([&] { mPlotter.LayerDone(77, 100, 1); });
    EXPECT_TRUE(mReplies.empty());
}
