// The position and power status windows: the gauge, the title, and what the position window
// draws with and without a usable position, in its short and tall forms.
#include <gtest/gtest.h>

#include <set>

#include "GpsPageFixture.h"
#include "pages/gps/PositionPopup.h"
#include "pages/gps/PowerStatusPopup.h"

using namespace gpstest;

namespace {

// Paints the two status windows onto the fixture's surface and judges the picture by counting grey
// levels in rectangles: a single level means an even area, more mean that text or edges were
// drawn. Titles, captions and the bar width are read directly. Paint is called by hand after each
// change, since a test sees only what the last paint left on the surface.
class StatusWindowsTest : public tGpsPageTest {
protected:
    // The height selects the form: the tests use 120 for the short one and 240 for the tall one.
    tRefPtr<tWindow> OpenPosition(int16_t height) {
        tRefPtr<tWindow> window =
            tPositionPopup::Make(Args(tPositionPopup::kKey, tWindowRect{0, 0, 180, height}));
        Open(window);
        return window;
    }
    // How many grey levels the rectangle holds.
    size_t Greys(int x1, int y1, int x2, int y2) {
        // The set keeps each level once, so an evenly filled rectangle gives 1. Both corner points
        // belong to the rectangle.
        std::set<int> greys;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) greys.insert(Get(mContext.Surface(), x, y));
        return greys.size();
    }
    void Paint(const tRefPtr<tWindow>& window) {
        tWindowLock lock(window->Mutex());
        window->Paint();
    }
};

TEST_F(StatusWindowsTest, TheGaugeBarFollowsTheSupplyLevel) {
    const struct {
        // 120 pixels span the levels 200 to 290, with the fraction dropped: 245 gives 45 / 90 x
        // 120 = 60, and 201 gives 1.33, so 1. Levels outside the span are held at 0 or 120.
        int32_t level, bar;
    } cases[] = {{245, 60}, {190, 0}, {200, 0}, {290, 120}, {300, 120}, {201, 1}};
    for (const auto& c : cases) EXPECT_EQ(tPowerStatusPopup::BarWidth(c.level), c.bar) << c.level;
}

TEST_F(StatusWindowsTest, ThePowerTitleNamesTheUpdatePeriodOutsideNormalMode) {
    const struct {
        // The period is in milliseconds and is cut to whole seconds, so 1500 reads as 1. Mode 0
        // leaves the period out of the title.
        int32_t mode, period;
        const char* title;
    } cases[] = {{2, 6000, "Power - 6 second updates"},
                 {0, 6000, "Power"},
                 {2, 1500, "Power - 1 second updates"}};
    for (const auto& c : cases) {
        mServices.power = tGpsPowerSettings{{c.mode, c.period, 400, 0, 0, 10}};
        tRefPtr<tWindow> window =
            tPowerStatusPopup::Make(Args(tPowerStatusPopup::kKey, tWindowRect{0, 100, 180, 44}));
        Open(window);
        Paint(window);
        EXPECT_EQ(Text(window->mTitle), c.title);
    }
}

TEST_F(StatusWindowsTest, TheGaugeDrawsItsBarOnlyWithoutExternalPower) {
    tRefPtr<tWindow> window =
        tPowerStatusPopup::Make(Args(tPowerStatusPopup::kKey, tWindowRect{0, 100, 180, 44}));
    Open(window);
    // The surface is shared by the whole screen, so the rows checked below are counted from the
    // window's own top.
    const int top = window->mY;
    // Level 290 gives the full 120 pixels, enough to fill the sampled area evenly.
    mServices.supply = 290;
    Paint(window);
    EXPECT_EQ(Greys(22, top + 22, 130, top + 36), 1u);  // one full bar
    const int bar = Get(mContext.Surface(), 60, top + 30);
    // Level 200 gives a width of 0, so the point that lay inside the bar must now show another
    // grey.
    mServices.supply = 200;
    Paint(window);
    EXPECT_NE(Get(mContext.Surface(), 60, top + 30), bar);
}

TEST_F(StatusWindowsTest, WithoutAUsablePositionOnlyTheCaptionAndBoxAreDrawn) {
    // Gives a position without setting the valid flag; coordinates alone must not be drawn.
    WithMonitor([](tNavigationMonitor& m) { m.mValues.mPosition = tPosition(0.8, 0.2); });
    tRefPtr<tWindow> window = OpenPosition(120);
    EXPECT_FALSE(dynamic_cast<tPositionPopup*>(window.Get())->Tall());
    Paint(window);
    EXPECT_EQ(Text(window->mTitle), "Position");
    EXPECT_GT(Greys(7, 20, 170, 30), 1u);  // the caption
    EXPECT_EQ(Greys(7, 34, 170, 60), 1u);  // no lines inside the box
    WithMonitor([](tNavigationMonitor& m) { m.mValues.mValid = 1; });
    // Setting the flag changes only the monitor. The event has the window take up the new state
    // before the next paint.
    window->DeliverEvent(tPositionPopup::kNavigationEvent);
    Paint(window);
    EXPECT_GT(Greys(7, 34, 170, 60), 1u);
}

TEST_F(StatusWindowsTest, TheTallFormAlsoDrawsTheSecondFormat) {
    WithMonitor([](tNavigationMonitor& m) {
        m.mValues.mPosition = tPosition(0.8, 0.2);
        m.mValues.mValid = 1;
    });
    tRefPtr<tWindow> window = OpenPosition(240);
    auto* popup = dynamic_cast<tPositionPopup*>(window.Get());
    ASSERT_TRUE(popup->Tall());
    EXPECT_EQ(Text(popup->Caption()), "Degrees/Minutes:");
    EXPECT_EQ(Text(popup->SecondCaption()), "UTM:");
    EXPECT_FALSE(popup->SecondLine(0).IsEmpty());
    Paint(window);
    // These two bands lie below the box of the short form: first the second caption, then the
    // lines of the second format.
    EXPECT_GT(Greys(7, 65, 170, 75), 1u);
    EXPECT_GT(Greys(7, 79, 170, 105), 1u);
}

}  // namespace
