// The Internal System Info. page: its counters' labels, the bar heights of the sample graph,
// the empty graph, and the accounting switched by either control.
#include "SettingsPageFixture.h"
#include "kernel/tasks/CpuTime.h"
#include "pages/settings/SystemInfoPage.h"

namespace {

using namespace settingstest;

class SystemInfoPageTest : public tSettingsPageTest {
protected:
    void TearDown() override {
        SetCpuAccounting(false);
        tSettingsPageTest::TearDown();
    }
    void OpenPage() { Open(&tSystemInfoPage::Make, tSystemInfoPage::kKey); }
};

TEST_F(SystemInfoPageTest, LabelsShowTheCountersUsedAndPeak) {
    OpenPage();
    Paint();
    using P = tSystemInfoPage;
    EXPECT_TRUE(Shows(P::kMailUsed, "0 Used"));
    EXPECT_TRUE(Shows(P::kMailPeak, "0 Peak"));
    EXPECT_TRUE(Shows(P::kResUsed, "0 Used"));
    EXPECT_TRUE(Shows(P::kResPeak, "0 Peak"));
    EXPECT_TRUE(Shows(P::kSpare, "2"));
    EXPECT_TRUE(Shows(P::kDebug, "Debug"));
    tControl* heap = mPage->ControlAt(P::kHeapUsed);
    ASSERT_TRUE(heap);
    EXPECT_GT(heap->mCaption.Length(), 5);
}

TEST_F(SystemInfoPageTest, BarHeightsTruncateTowardZero) {
    struct tCase {
        int32_t sample, scale, height, bar;
    };
    // The graph frame's usable height is 67 - 1 - 11 = 55.
    const tCase cases[] = {
        {15, 200, 55, 0},    // sample / 16 is 0
        {16, 200, 55, 4},    // 1 * 55 / 12
        {200, 200, 55, 55},  // full scale
        {300, 200, 55, 0},   // above the graph: no bar
        {100, 15, 55, 0},    // a scale under 16 draws nothing
        {50, 100, 55, 27},   // 3 * 55 / 6
    };
    for (const tCase& c : cases)
        EXPECT_EQ(tSystemInfoPage::BarHeight(c.sample, c.scale, c.height), c.bar) << c.sample;
}

TEST_F(SystemInfoPageTest, EmptyRingDrawsNoBar) {
    OpenPage();
    Paint();
    const tScreenRect graph = mPage->ControlAt(tSystemInfoPage::kGraphFrame)->GetRect();
    // The bars would rise from the base line two pixels above the frame's bottom.
    const int background = Pixel(graph.right - 2, graph.top + 20);
    for (int x = graph.left + 2; x <= graph.right - 2; ++x)
        EXPECT_EQ(Pixel(x, graph.bottom - 3), background) << x;
}

TEST_F(SystemInfoPageTest, EitherControlTogglesTheAccounting) {
    OpenPage();
    SetCpuAccounting(false);
    for (int16_t slot : {tSystemInfoPage::kCpuClock, tSystemInfoPage::kThread}) {
        const bool before = CpuAccounting();
        mPage->OnControlChanged(slot);
        EXPECT_NE(CpuAccounting(), before) << slot;
    }
}

}  // namespace
