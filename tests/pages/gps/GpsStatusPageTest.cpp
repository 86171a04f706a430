// The GPS status page: the channel table, the fix state and error texts, the pass-through
// toggle and the Down key.
#include <gtest/gtest.h>

#include "GpsPageFixture.h"
#include "graphics/controls/ColumnList.h"
#include "pages/gps/GpsStatusPage.h"

using namespace gpstest;

namespace {

// Opens the status page over the fixture's recorded services and the navigation monitor, then
// reads back the cell and caption texts it produced. Most tests fill the monitor before opening
// the page; one changes it afterwards and delivers the satellite event by hand. The pass-through
// flag is static to the page class, so it outlives a window, and the fixture clears it on both
// sides of each test. The monitor holds angles in radians while the table shows degrees, hence
// this factor.
constexpr double kRadiansPerDegree = 0.017453292519943295;

class GpsStatusPageTest : public tGpsPageTest {
protected:
    void SetUp() override {
        tGpsPageTest::SetUp();
        // A flag left on by an earlier test would turn the first Waypoint press into a switch-off.
        tGpsStatusPage::SetPassThroughFlag(false);
    }
    void TearDown() override {
        tGpsStatusPage::SetPassThroughFlag(false);
        tGpsPageTest::TearDown();
    }
    tRefPtr<tWindow> OpenPage() {
        tRefPtr<tWindow> page = tGpsStatusPage::Make(Args(tGpsStatusPage::kKey));
        Open(page);
        return page;
    }
    // The cast is dereferenced directly, so `page` must hold a tGpsStatusPage.
    static tGpsStatusPage& Status(const tRefPtr<tWindow>& page) {
        return *dynamic_cast<tGpsStatusPage*>(page.Get());
    }
    // `row` counts the rows of the table, not receiver channels: channel 3 can be row 1.
    static std::string Cell(const tRefPtr<tWindow>& page, int32_t column, int32_t row) {
        return Text(Status(page).Channels()->mColumns[column].textCells[row].text);
    }
    static std::string Label(const tRefPtr<tWindow>& page, int16_t slot) {
        return Text(page->mControls[slot]->mCaption);
    }
};

TEST_F(GpsStatusPageTest, NoSatelliteGivesTheHeaderAndOneEmptyRow) {
    tRefPtr<tWindow> page = OpenPage();
    tColumnList* list = Status(page).Channels();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->mColumns.size(), 5u);
    EXPECT_EQ(list->mRowCount, 1);
    const char* titles[] = {"PRN", "Elv", "Azm", "Trk", "SNR"};
    for (int32_t c = 0; c < 5; ++c) {
        EXPECT_EQ(Text(list->mColumns[c].title), titles[c]);
        EXPECT_EQ(Cell(page, c, 0), "");
    }
    EXPECT_FALSE(list->mSelectionShown);
}

TEST_F(GpsStatusPageTest, ChannelsShowMatchedAnglesBareAndPlaceholdersWithDegreeSigns) {
    WithMonitor([](tNavigationMonitor& m) {
        // The fourth value is the satellite number and the fifth the signal figure, as the PRN and
        // SNR cells show. Channels 0 and 3 come out as rows 0 and 1, so the unused ones between
        // them take no row.
        m.mSatellites.mChannels[0] = {1, 1, 0, 7, 42};
        m.mSatellites.mChannels[3] = {0, 0, 0, 12, 30};
        m.mSatellites.mInView = 2;
        // The angles are azimuth, then elevation. 370 degrees must wrap to "10" and 45.4 must
        // round to "45".
        m.mSatellites.mSatellites[0] = {7, 370.0 * kRadiansPerDegree, 45.4 * kRadiansPerDegree};
        // Satellite 9 has no channel and so gets no row, while channel 3 tracks number 12, which
        // has no satellite entry and so gets the placeholders.
        m.mSatellites.mSatellites[1] = {9, 10.0 * kRadiansPerDegree, 10.0 * kRadiansPerDegree};
    });
    tRefPtr<tWindow> page = OpenPage();
    ASSERT_EQ(Status(page).Channels()->mRowCount, 2);
    const struct {
        int32_t row;
        const char* cells[5];
    } rows[] = {
        {0, {"7", "45", "10", "Yes", "42"}},
        {1, {"12", "--\xB0", "---\xB0", "No", "30"}},
    };
    for (const auto& row : rows)
        for (int32_t c = 0; c < 5; ++c)
            EXPECT_EQ(Cell(page, c, row.row), row.cells[c]) << "row " << row.row << " col " << c;
}

TEST_F(GpsStatusPageTest, ErrorNumbersFollowTheirRanges) {
    // Below 100 one decimal is kept, and from there whole numbers. The upper bound lies where
    // rounding would need a fifth digit: 9999.49 gives "9999", 9999.5 gives "---". Zero counts as
    // no estimate.
    const struct {
        double error;
        const char* text;
    } cases[] = {{0.0, "---"},   {9999.5, "---"}, {9999.49, "9999"}, {99.9, "99.9"},
                 {100.2, "100"}, {5.0, "5.0"},    {12.34, "12.3"}};
    for (const auto& c : cases)
        EXPECT_EQ(Text(tGpsStatusPage::ErrorNumberText(c.error)), c.text) << c.error;
}

TEST_F(GpsStatusPageTest, FixStateAndErrorFollowTheFixFlagsAndUnits) {
    // Differential wins over 3D, and a simulated or invalid fix reads "No Fix" whatever the other
    // flags say. The stored error is in feet: 10.0 shows as is for units 0 and 1, and as 10 x
    // 0.3048 = 3.0 for unit 2. The unit stays even behind the dashes.
    const struct {
        uint8_t valid, threeD, differential, simulated;
        int32_t distanceUnit;
        const char* state;
        const char* error;
    } cases[] = {
        {1, 1, 0, 0, 0, "3D Fix", "10.0 ft"}, {1, 0, 0, 0, 1, "2D Fix", "10.0 ft"},
        {1, 1, 1, 0, 0, "DGPS", "10.0 ft"},   {1, 1, 1, 1, 0, "No Fix", "--- ft"},
        {0, 1, 0, 0, 2, "No Fix", "--- m"},   {1, 1, 0, 0, 2, "3D Fix", "3.0 m"},
    };
    for (const auto& c : cases) {
        SetUnits(c.distanceUnit, 0);
        WithMonitor([&](tNavigationMonitor& m) {
            m.mValues.mValid = c.valid;
            m.mValues.mThreeD = c.threeD;
            m.mValues.mDifferential = c.differential;
            m.mValues.mSimulated = c.simulated;
            m.mValues.mPositionError = 10.0;
        });
        // A new page for each case builds its texts from the values just set, so no event is
        // needed.
        tRefPtr<tWindow> page = OpenPage();
        EXPECT_EQ(Label(page, tGpsStatusPage::kFixState), c.state);
        EXPECT_EQ(Label(page, tGpsStatusPage::kError), c.error);
    }
}

TEST_F(GpsStatusPageTest, ASatelliteUpdateRefreshesTheTable) {
    tRefPtr<tWindow> page = OpenPage();
    WithMonitor([](tNavigationMonitor& m) { m.mSatellites.mChannels[2] = {1, 1, 0, 5, 40}; });
    // The page opened with one blank row. The event makes it take up the changed channels, and
    // channel 2 lands in row 0 as the only one in use.
    page->DeliverEvent(tGpsStatusPage::kSatelliteEvent);
    EXPECT_EQ(Cell(page, 0, 0), "5");
}

TEST_F(GpsStatusPageTest, WaypointTwiceLeavesEveryNmeaAndDgpsChoiceOff) {
    // The baud index is a marker that must survive both presses. The three options start on to
    // show that switching off clears them instead of restoring them.
    mServices.port.mBaudIndex = 5;
    mServices.port.mNmeaOutput = true;
    mServices.port.mMagnavoxDgps = true;
    mServices.port.mStarlinkDgps = true;
    tRefPtr<tWindow> page = OpenPage();
    Key(page, kEventWaypoint);
    EXPECT_TRUE(tGpsStatusPage::PassThrough());
    EXPECT_TRUE(mServices.port.mNmeaGpsInput);
    EXPECT_TRUE(mServices.port.mNmeaInput);
    Key(page, kEventWaypoint);
    EXPECT_FALSE(tGpsStatusPage::PassThrough());
    EXPECT_EQ(mServices.passThrough, (std::vector<bool>{true, false}));
    EXPECT_EQ(mServices.passThroughPort, 1);
    const tSerialPortSettings& port = mServices.port;
    EXPECT_EQ(port.mBaudIndex, 5);
    EXPECT_FALSE(port.mNmeaGpsInput || port.mNmeaInput || port.mNmeaOutput || port.mMagnavoxDgps ||
                 port.mStarlinkDgps);
}

TEST_F(GpsStatusPageTest, PassThroughOutlivesThePage) {
    tRefPtr<tWindow> page = OpenPage();
    Key(page, kEventWaypoint);
    // Drops the test's hold on the first page before a second is made. The second page's first
    // press must switch off, because the flag is still on.
    page = tRefPtr<tWindow>();
    tRefPtr<tWindow> again = OpenPage();
    Key(again, kEventWaypoint);
    EXPECT_EQ(mServices.passThrough, (std::vector<bool>{true, false}));
}

TEST_F(GpsStatusPageTest, OnlyTheDownReleaseCloses) {
    tRefPtr<tWindow> page = OpenPage();
    // The press alone must queue nothing; closing waits for the release.
    page->HandleEvent(kEventDown);
    EXPECT_EQ(mGroupManager->Take(), "");
    page->HandleEvent(ReleaseEvent(kEventDown));
    EXPECT_EQ(mGroupManager->Take(), "close 1/2031");
}

TEST_F(GpsStatusPageTest, PaintShowsTheReceiverVersion) {
    mServices.version = tString("GSW2 2.05");
    tRefPtr<tWindow> page = OpenPage();
    // The caption is checked only after this paint event, which the test sends itself.
    page->HandleEvent(kEventPaintActive);
    EXPECT_EQ(Label(page, tGpsStatusPage::kVersion), "GSW2 2.05");
}

}  // namespace
