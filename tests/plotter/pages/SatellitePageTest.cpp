#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "../fields/FakeDataFieldSource.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "graphics/controls/DrawnTexts.h"
#include "graphics/raster/RasterFixture.h"
#include "plotter/fields/DataFieldItem.h"
#include "plotter/pages/SatellitePage.h"
#include "support/MemorySettings.h"

namespace {

constexpr double kDegree = 0.017453292519943295;
// The greys of the raster fixture: a strong and a weak signal bar, and inside a bar's frame.
constexpr int kStrongGrey = 0;
constexpr int kWeakGrey = 4;
constexpr int kFrameInside = 15;
// The page's background, as the fixture's palette shows it, and the glyph pixels of
// "Simulating" in the page's message font.
constexpr int kMessageBackground = 11;
constexpr int kSimulatingInk = 606;

}  // namespace

TEST(SatellitePage, TheSkyShowsTheSameTwelveSatellites) {
    struct tRow {
        int16_t prn;
        int32_t elevation, azimuth, signal;
        bool strong;
    };
    // PRN 9 works out at 24 and shows as 0; PRN 8 at 29 is weak.
    const tRow rows[tSatellitePage::kSkyCount] = {
        {1, 31, 149, 41, true},  {20, 60, 100, 38, true}, {10, 70, 50, 42, true},
        {29, 19, 1, 39, true},   {19, 29, 311, 43, true}, {9, 39, 261, 0, false},
        {28, 68, 212, 44, true}, {18, 78, 162, 0, false}, {8, 8, 112, 29, false},
        {27, 37, 63, 0, false},  {17, 47, 13, 30, false}, {7, 57, 323, 34, true},
    };
    for (int32_t i = 0; i < tSatellitePage::kSkyCount; ++i) {
        SCOPED_TRACE(i);
        const tSkySatellite s = tSatellitePage::SkySatellite(i);
        EXPECT_EQ(s.prn, rows[i].prn);
        EXPECT_EQ(s.elevation, rows[i].elevation);
        EXPECT_EQ(s.azimuth, rows[i].azimuth);
        EXPECT_EQ(s.signal, rows[i].signal);
        EXPECT_EQ(s.strong, rows[i].strong);
    }
}

TEST(SatellitePage, BarHeights) {
    EXPECT_LT(tSatellitePage::BarHeight(0), 0);    // PRN 9: no bar
    EXPECT_EQ(tSatellitePage::BarHeight(29), 15);  // PRN 8
    EXPECT_EQ(tSatellitePage::BarHeight(41), 28);
    EXPECT_EQ(tSatellitePage::BarHeight(99), 39);
}

// The page painted into a screen-sized surface.
class SatellitePagePaint : public tRasterTest {
protected:
    void SetUp() override {
        tRasterTest::SetUp();
        Attach({180, 240});
    }

    std::string Paint(int32_t distanceUnit) {
        int32_t units[kUnitChoices] = {distanceUnit, distanceUnit, distanceUnit == 2, 0, 0, 0};
        SaveUnitsSettings(nullptr, units);
        Attach({180, 240});
        tWindowArgs args;
        args.key = tSatellitePage::kPopupKey;
        args.context = mContext;
        tSatellitePage page(args);
        page.InitControls();
        page.ReloadSettings();
        page.Paint();
        return Grid(120, 20 + 55, 179, 20 + 70);
    }

    testsupport::tConnectedMemorySettings mSettings;
};

TEST_F(SatellitePagePaint, EpeLineIsTheSameInEveryUnitSystem) {
    tFakeDataFieldSource source;
    source.nav.values.mValid = 1;
    source.nav.values.mThreeD = 1;
    const std::string statute = Paint(0);
    EXPECT_NE(statute.find_first_not_of(".\n"), std::string::npos);
    EXPECT_EQ(Paint(1), statute);
    EXPECT_EQ(Paint(2), statute);
    source.nav.values.mValid = 0;
    EXPECT_EQ(Paint(2), statute);
}

TEST_F(SatellitePagePaint, PaintLeavesTheReceiversSatelliteTableAlone) {
    tNavigationMonitor& monitor = NavigationMonitor();
    tGpsSatelliteData before;
    for (int32_t i = 0; i < tGpsSatelliteData::kCount; ++i) {
        before.mSatellites[i].mNumber = static_cast<int16_t>(100 + i);
        before.mSatellites[i].mElevation = 0.25 * i;
        before.mSatellites[i].mAzimuth = 0.5 * i;
    }
    monitor.mSatellites = before;
    Paint(0);
    for (int32_t i = 0; i < tGpsSatelliteData::kCount; ++i) {
        EXPECT_EQ(monitor.mSatellites.mSatellites[i].mNumber, 100 + i);
        EXPECT_EQ(monitor.mSatellites.mSatellites[i].mElevation, 0.25 * i);
        EXPECT_EQ(monitor.mSatellites.mSatellites[i].mAzimuth, 0.5 * i);
    }
}

// The receiver's satellites in the page's columns: the sky table's satellites in view with the
// signal of their channel, then the tracked channels the table lacks (no place in the sky).
TEST(SatellitePage, ReceiverSkyTakesTheTableThenTheTrackedChannels) {
    tGpsSatelliteData data;
    data.mInView = 3;
    data.mSatellites[0] = {5, 200.0 * kDegree, 40.0 * kDegree};
    data.mSatellites[1] = {12, -30.0 * kDegree, 0.0};
    data.mSatellites[2] = {122, 180.0 * kDegree, 25.4 * kDegree};
    data.mSatellites[3] = {30, 10.0 * kDegree, 10.0 * kDegree};  // beyond the count in view
    data.mChannels[0] = {1, 1, 1, 12, 38};                       // used, corrected
    data.mChannels[1] = {0, 1, 0, 5, 22};                        // tracked only
    data.mChannels[2] = {0, 1, 0, 17, 30};                       // not in the table
    data.mChannels[3] = {0, 0, 0, 19, 0};                        // idle channel
    tSkySatellite sky[tSatellitePage::kSkyCount];
    tSatellitePage::ReceiverSky(data, sky);
    struct tRow {
        int16_t prn;
        int32_t elevation, azimuth, signal;
        bool strong, corrected;
    } const rows[] = {
        {5, 40, 200, 22, false, false},  {12, 0, 330, 38, true, true},
        {122, 25, 180, 0, false, false}, {17, 0, 0, 30, false, false},
        {0, 0, 0, 0, false, false},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sky[i].prn, rows[i].prn);
        EXPECT_EQ(sky[i].elevation, rows[i].elevation);
        EXPECT_EQ(sky[i].azimuth, rows[i].azimuth);
        EXPECT_EQ(sky[i].signal, rows[i].signal);
        EXPECT_EQ(sky[i].strong, rows[i].strong);
        EXPECT_EQ(sky[i].corrected, rows[i].corrected);
    }
}

// Once a receiver reports, its satellites are drawn: PRN 12 used with signal 50 fills its bar
// to the top in the strong grey, PRN 5 tracked with 22 shows a weak bar of 7 pixels, and the
// columns after the last satellite are empty frames. The simulator's sky stays while the unit
// simulates.
TEST_F(SatellitePagePaint, TheReceiversSatellitesOnceItReports) {
    tFakeDataFieldSource source;
    source.nav.values.mPresent = 1;
    source.nav.values.mValid = source.nav.values.mThreeD = 1;
    tGpsSatelliteData& data = source.nav.satellites;
    data.mInView = 2;
    data.mSatellites[0] = {12, 90.0 * kDegree, 45.0 * kDegree};
    data.mSatellites[1] = {5, 270.0 * kDegree, 60.0 * kDegree};
    data.mChannels[0] = {1, 1, 0, 12, 50};
    data.mChannels[1] = {0, 1, 0, 5, 22};
    Paint(0);
    // Window top 20; column c's bar spans x c + 7 to c + 15 and rises from y 170.
    const int32_t top = 20;
    EXPECT_EQ(Pixel(11, top + 131), kStrongGrey);
    EXPECT_EQ(Pixel(11, top + 170), kStrongGrey);
    EXPECT_EQ(Pixel(14 + 11, top + 163), kWeakGrey);
    EXPECT_EQ(Pixel(14 + 11, top + 162), kFrameInside);
    EXPECT_EQ(Pixel(2 * 14 + 11, top + 165), kFrameInside);

    source.nav.values.mSimulated = 1;
    Paint(0);
    // The simulator's first satellite, PRN 1 at signal 41: a strong bar of 28 pixels.
    EXPECT_EQ(Pixel(11, top + 170 - 28), kStrongGrey);
    EXPECT_EQ(Pixel(11, top + 170 - 29), kFrameInside);
}

// "Simulating" stands where the signal bars are: it is drawn after them, on the page's
// background, so that no bar shows inside its glyphs' box and its glyphs are all there.
TEST_F(SatellitePagePaint, SimulatingStandsWholeOverTheSignalBars) {
    tFakeDataFieldSource source;
    source.nav.values.mSimulated = 1;
    tDrawnTexts drawn;
    Paint(0);
    const tDrawnText* message = nullptr;
    for (const tDrawnText& text : drawn.texts)
        if (text.text == tString("Simulating")) message = &text;
    ASSERT_TRUE(message);
    ASSERT_EQ(message->lines.size(), 1u);
    const tScreenRect box = message->lines.front();
    int ink = 0, other = 0;
    for (int y = box.top; y <= box.bottom; ++y) {
        for (int x = box.left; x <= box.right; ++x) {
            const int grey = Pixel(x, y);
            ink += grey == kStrongGrey;
            other += grey != kStrongGrey && grey != kMessageBackground;
        }
    }
    EXPECT_EQ(other, 0);
    EXPECT_EQ(ink, kSimulatingInk);
}
