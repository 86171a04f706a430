#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/requests/PlotTracker.h"
#include "graphics/engine/Graphics.h"

namespace {

std::vector<int32_t> gEvents;
void RecordEvent(int32_t event) { gEvents.push_back(event); }

class tFakePlotter : public tMapPlotterLinks {
public:
    void RequestDraw(uint16_t number, int32_t, tScreenSize, const tSurfaceHandle&,
                     const tSurfaceHandle&, const tRefPtr<tObject>&, const tDrawParameters&,
                     const tMailboxAddress&) override {
        draws.push_back(number);
    }
    void BeginMapDraw() override { ++begins; }
    void DrawPendingOnSurface(const tRefPtr<tObject>& view,
                              const tSurfaceHandle& surface) override {
        flushes.push_back(!view && surface.Empty());
        flushedOn.push_back(surface);
    }
    void LoadMapObjectOptions(int32_t, uint8_t flags[9]) override {
        for (int32_t i = 0; i < 9; ++i) flags[i] = options[i];
    }
    std::vector<uint16_t> draws;
    int32_t begins = 0;
    std::vector<bool> flushes;  // true: dropped without drawing
    std::vector<tSurfaceHandle> flushedOn;
    uint8_t options[9] = {};  // record 31 of every slot
};

tSurfaceHandle Surface() {
    tSurfaceHandle handle;
    GraphicsCreateSurface(tScreenSize{16, 16}, false, 0, &handle);
    return handle;
}

class PlotTrackerTest : public testing::Test {
protected:
    void SetUp() override {
        gEvents.clear();
        RegisterMapPlotterLinks(&plotter);
    }
    void TearDown() override { RegisterMapPlotterLinks(nullptr); }

    uint16_t Submit(const tSurfaceHandle& surface) {
        return tracker.SubmitPlot(0, tScreenSize{16, 16}, surface, surface, {}, {});
    }

    tFakePlotter plotter;
    tPlotRequestTracker tracker{RecordEvent};
};

TEST_F(PlotTrackerTest, SecondDrawOfASurfaceReplacesTheFirst) {
    const tSurfaceHandle surface = Surface();
    ASSERT_FALSE(surface.Empty());
    const uint16_t first = Submit(surface);
    const uint16_t second = Submit(surface);
    EXPECT_EQ(plotter.begins, 2);
    EXPECT_EQ(tracker.PendingCount(), 1);
    tracker.OnPlotDone(first, 0, 1, 0);
    EXPECT_EQ(tracker.PendingCount(), 1);
    EXPECT_TRUE(gEvents.empty());
    tracker.OnPlotDone(second, 0, 1, 0);
    EXPECT_EQ(gEvents, (std::vector<int32_t>{13, 14}));
}

TEST_F(PlotTrackerTest, OnlyTheLastFiveFinishedDrawsAreKept) {
    const tSurfaceHandle surface = Surface();
    std::vector<uint16_t> numbers;
    for (int32_t i = 0; i < 6; ++i) {
        numbers.push_back(Submit(surface));
        tracker.OnPlotDone(numbers.back(), 0, 1, 0);
    }
    EXPECT_FALSE(tracker.IsResultKept(numbers[0]));
    for (int32_t i = 1; i < 6; ++i) EXPECT_TRUE(tracker.IsResultKept(numbers[i]));
}

TEST_F(PlotTrackerTest, FrameEndingWithADrawPendingDropsItsResult) {
    const tSurfaceHandle surface = Surface();
    tracker.BeginFrame();
    const uint16_t number = Submit(surface);
    tracker.EndFrame();
    EXPECT_FALSE(tracker.KeepResults());
    tracker.OnPlotDone(number, 0, 1, 0);
    EXPECT_EQ(gEvents, std::vector<int32_t>{14});
    EXPECT_TRUE(tracker.KeepResults());
}

TEST_F(PlotTrackerTest, FinishedDrawTakesTheHeldTrailPointsByTheTrailOptions) {
    // Record 31: 0 waypoints, 1 icons (which must not matter), 4 trails shown, 5 trails flash.
    const struct {
        uint8_t waypoints, icons, trails, flash;
        int expected;  // -1 not drawn, 0 on the map picture, 1 on the companion
    } cases[] = {
        {1, 1, 0, 0, -1}, {1, 1, 0, 1, -1}, {0, 0, 1, 0, 0}, {0, 0, 1, 1, 1}, {1, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.waypoints) + std::to_string(c.icons) +
                     std::to_string(c.trails) + std::to_string(c.flash));
        plotter.flushedOn.clear();
        plotter.options[0] = c.waypoints;
        plotter.options[1] = c.icons;
        plotter.options[4] = c.trails;
        plotter.options[5] = c.flash;
        const tSurfaceHandle map = Surface(), companion = Surface();
        const uint16_t number = tracker.SubmitPlot(0, tScreenSize{16, 16}, map, companion, {}, {});
        tracker.OnPlotDone(number, 0, 1, 0);
        if (c.expected < 0) {
            EXPECT_TRUE(plotter.flushedOn.empty());
        } else {
            ASSERT_EQ(plotter.flushedOn.size(), 1u);
            EXPECT_TRUE(plotter.flushedOn[0] == (c.expected ? companion : map));
        }
    }
}

TEST_F(PlotTrackerTest, CancelOfTheOnlyDrawFlushesTheTrailRecorder) {
    const uint16_t number = Submit(Surface());
    tracker.OnPlotCancelled(number);
    EXPECT_EQ(plotter.flushes, std::vector<bool>{true});
    EXPECT_EQ(gEvents, std::vector<int32_t>{14});
}

}  // namespace
