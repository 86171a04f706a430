#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../fields/FakeDataFieldSource.h"
#include "graphics/raster/RasterFixture.h"
#include "plotter/pages/DataFieldWindow.h"
#include "support/MemorySettings.h"

namespace {

class DataFieldWindowTest : public tRasterTest {
protected:
    void SetUp() override {
        tRasterTest::SetUp();
        Attach({180, 240});
        tDataFieldWindow::HistoryGraph() = tHistoryGraphState();
    }
    void TearDown() override {
        tDataFieldWindow::HistoryGraph() = tHistoryGraphState();
        tRasterTest::TearDown();
    }

    tRefPtr<tDataFieldWindow> Open(int32_t id, tWindowRect rect = {0, 0, 88, 60}) {
        tWindowArgs args;
        args.key = {kCategoryApplication, id};
        args.rect = rect;
        args.context = mContext;
        auto window = MakeRef<tDataFieldWindow>(args);
        window->InitControls();
        return window;
    }

    // Presses and releases a key of the window.
    static void Key(tDataFieldWindow& window, void (tDataFieldWindow::*key)(bool)) {
        (window.*key)(true);
        (window.*key)(false);
    }

    testsupport::tConnectedMemorySettings mSettings;
    tFakeDataFieldSource mSource;
};

}  // namespace

TEST_F(DataFieldWindowTest, CustomizableUnlessWholeWidthOrAnUnknownDate) {
    EXPECT_EQ(Open(2000)->mCustomizable, 1);
    EXPECT_EQ(Open(2000, {0, 0, 180, 60})->mCustomizable, 0);
    EXPECT_EQ(Open(2016)->mCustomizable, 0);
    mSource.nav.timeValid = 1;
    EXPECT_EQ(Open(2016)->mCustomizable, 1);
}

TEST_F(DataFieldWindowTest, HistoryGraphModesAndTheCursorWrap) {
    auto window = Open(tDataFieldWindow::kPressureHistory, {0, 0, 180, 240});
    mSource.sensors.pressure = 30.0;
    mSource.sensors.pressureCount = 10;
    for (int k = 0; k < 10; ++k) mSource.sensors.pressureSamples[k] = 1000.0 + k;
    window->Paint();
    ASSERT_EQ(window->SampleCount(), 10);
    tHistoryGraphState& graph = tDataFieldWindow::HistoryGraph();

    Key(*window, &tDataFieldWindow::OnRightKey);  // from the newest to the oldest
    EXPECT_EQ(graph.cursor, 9);
    Key(*window, &tDataFieldWindow::OnLeftKey);
    EXPECT_EQ(graph.cursor, 0);
    Key(*window, &tDataFieldWindow::OnLeftKey);
    EXPECT_EQ(graph.cursor, 1);

    Key(*window, &tDataFieldWindow::OnDownKey);  // pressure mode: only a beep
    EXPECT_EQ(graph.mode, 0);
    EXPECT_EQ(graph.cursor, 0);
    Key(*window, &tDataFieldWindow::OnUpKey);
    EXPECT_EQ(graph.mode, 1);
    Key(*window, &tDataFieldWindow::OnUpKey);  // altitude mode: only a beep
    EXPECT_EQ(graph.mode, 1);

    // No barometric altitude: no samples, and the cursor stays.
    window->Paint();
    EXPECT_EQ(window->SampleCount(), 0);
    Key(*window, &tDataFieldWindow::OnLeftKey);
    Key(*window, &tDataFieldWindow::OnRightKey);
    EXPECT_EQ(graph.cursor, 0);
}

TEST_F(DataFieldWindowTest, TheHiddenDetailModeTakesTheWholeSequence) {
    auto window = Open(tDataFieldWindow::kPressureHistory, {0, 0, 180, 240});
    tHistoryGraphState& graph = tDataFieldWindow::HistoryGraph();
    using W = tDataFieldWindow;
    void (W::*const sequence[])(bool) = {&W::OnUpKey,   &W::OnUpKey,    &W::OnDownKey,
                                         &W::OnDownKey, &W::OnLeftKey,  &W::OnRightKey,
                                         &W::OnLeftKey, &W::OnRightKey};
    // One key out of order starts again.
    for (auto key : sequence) {
        if (key == &W::OnLeftKey && graph.sequence == 6) Key(*window, &W::OnUpKey);
        Key(*window, key);
    }
    EXPECT_FALSE(graph.detail);
    for (auto key : sequence) Key(*window, key);
    EXPECT_TRUE(graph.detail);
}

TEST_F(DataFieldWindowTest, SteerArrowTitleWhileNavigating) {
    mSource.nav.values.mNavigating = 1;
    mSource.nav.values.mValid = 1;
    mSource.nav.values.mDistance = 2.0;
    auto window = Open(2021);
    window->Paint();
    EXPECT_EQ(PlainText(window->mTitle), "Going To: (mi)");
}

// The title bar holds one line: a title too wide for it in every font stays on that line (the
// bar cuts its end) instead of wrapping its first words above the bar.
TEST_F(DataFieldWindowTest, TheTitleStaysOnTheTitleBarsLine) {
    for (const int16_t width : {180, 90, 60}) {
        auto window = Open(2029, {0, 0, width, 60});
        window->Paint();
        EXPECT_EQ(PlainText(window->mTitle), "Compass Heading") << width;
    }
}

TEST_F(DataFieldWindowTest, NoValueStartsFromTheLargestFont) {
    // Not navigating: the CDI field shows "---" in the largest font that fits.
    auto window = Open(2018, {0, 0, 180, 80});
    window->Paint();
    EXPECT_EQ(PlainText(window->Item().value), "---");
    EXPECT_GT(CountNotBackground(), 0);
}

class BatteryGaugeTest : public tRasterTest {};

TEST_F(BatteryGaugeTest, FillFollowsTheLevelAndTheTerminalFillsWhenFull) {
    // A 60 x 24 box: the body takes 54 pixels, the terminal 6 at the right.
    const auto draw = [&](int32_t level) {
        Attach({60, 24});
        DrawBatteryGauge(mContext, level, {0, 0}, {59, 23});
    };
    const auto filledAlong = [&](int y, int from = 0) {
        int n = 0;
        for (int x = from; x < 60; ++x) n += Pixel(x, y) != kBackground && Pixel(x, y) != 0;
        return n;
    };
    draw(200);  // 2.00 V: empty
    EXPECT_EQ(filledAlong(3), 0);
    draw(245);  // 2.45 V: half the body
    EXPECT_EQ(filledAlong(3), 26);
    EXPECT_EQ(filledAlong(7), 26);
    draw(300);  // 3.00 V: the whole body, and the terminal filled too
    EXPECT_EQ(filledAlong(3), 52);
    // The terminal's 4 inner pixels (the "+" drawn near the body's end is left out).
    EXPECT_EQ(filledAlong(7, 54), 4);
}

namespace {

std::vector<uint8_t> _ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Three fields as the unit shows them while navigating, compared with PGM goldens (with
// UPDATE_GOLDENS set the pictures are written into the source tree instead).
TEST_F(DataFieldWindowTest, GoldenPicturesOfDistanceCdiAndPressureHistory) {
    mSource.nav.blinkPhase = 0;
    mSource.nav.values.mValid = 1;
    mSource.nav.values.mNavigating = 1;
    mSource.nav.values.mDistance = 1.75;
    mSource.nav.values.mCrossTrack = -0.05;
    mSource.nav.offCourseLimit = 0.2;
    mSource.sensors.pressure = 29.92;
    mSource.sensors.pressureCount = 12;
    for (int k = 0; k < 12; ++k) mSource.sensors.pressureSamples[k] = 1013.0 - 1.5 * k + (k % 3);
    const struct {
        const char* name;
        int32_t id;
        tWindowRect rect;
    } cases[] = {{"field_distance", 2003, {0, 0, 90, 43}},
                 {"field_cdi", 2018, {0, 0, 180, 66}},
                 {"field_pressure_history", tDataFieldWindow::kPressureHistory, {0, 0, 180, 109}}};
    for (const auto& c : cases) {
        Attach({180, 240});
        auto window = Open(c.id, c.rect);
        window->Paint();
        std::string picture = "P5\n" + std::to_string(c.rect.w) + " " + std::to_string(c.rect.h) +
                              "\n15\n";
        for (int y = 0; y < c.rect.h; ++y)
            for (int x = 0; x < c.rect.w; ++x) picture += static_cast<char>(Pixel(x, y));
        const std::string path = std::string(PLOTTER_GOLDEN_DIR) + "/" + c.name + ".pgm";
        if (std::getenv("UPDATE_GOLDENS")) {
            std::ofstream(path, std::ios::binary) << picture;
        } else {
            EXPECT_TRUE(_ReadFile(path) == std::vector<uint8_t>(picture.begin(), picture.end()))
                << c.name;
        }
    }
}
