#include <gtest/gtest.h>

#include <string>

#include "../fields/FakeDataFieldSource.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "graphics/raster/RasterFixture.h"
#include "plotter/fields/DataFieldItem.h"
#include "plotter/pages/SatellitePage.h"
#include "support/MemorySettings.h"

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
