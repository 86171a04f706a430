// The Average Waypoint dialog: the running sums (also across the date line), the rounding of
// the altitude, the samples counted, "Save" with and without samples, Position Pinning held off
// while the dialog is open and restored once however it goes, and the plot after a walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "pages/create/AverageWaypointPage.h"
#include "pages/create/CreatePagesFixture.h"
#include "pages/create/PositionAverage.h"
#include "pages/waypoints/WaypointInfoPage.h"

using namespace createtest;

namespace {

TEST(PositionAverageTest, MeansOfPositionsAndAltitudes) {
    constexpr int32_t kMaxX = tMercatorPoint::kMaxX;
    struct tCase {
        const char* name;
        std::vector<tMercatorPoint> points;
        tMercatorPoint mean;
    };
    const tCase cases[] = {
        {"one", {{1234567, -7654321}}, {1234567, -7654321}},
        {"three", {{100, 200}, {110, 230}, {120, 260}}, {110, 230}},
        {"rounded half away", {{0, 0}, {1, -1}}, {1, -1}},
        // Raw eastings would average to 0, the far side of the globe.
        {"across the date line", {{5000, kMaxX - 100}, {5002, -kMaxX + 100}}, {5001, kMaxX}},
        {"across, the other way", {{0, -kMaxX + 10}, {0, kMaxX - 30}}, {0, kMaxX - 10}},
    };
    for (const tCase& c : cases) {
        tPositionAverage sums;
        for (const tMercatorPoint& point : c.points) sums.AddPosition(point);
        EXPECT_EQ(sums.Count(), static_cast<int32_t>(c.points.size())) << c.name;
        EXPECT_EQ(sums.Average(), c.mean) << c.name;
    }

    tPositionAverage altitudes;
    EXPECT_EQ(altitudes.Altitude(), tPositionAverage::kNoAltitude);
    altitudes.AddAltitude(1000.4);
    altitudes.AddAltitude(1001.0);
    EXPECT_EQ(altitudes.Altitude(), 1001);
    // Receiver data that is no altitude is no sample.
    altitudes.AddAltitude(std::numeric_limits<double>::quiet_NaN());
    altitudes.AddAltitude(std::numeric_limits<double>::infinity());
    altitudes.AddAltitude(5.0e9);
    EXPECT_EQ(altitudes.AltitudeCount(), 2);
    EXPECT_EQ(altitudes.Altitude(), 1001);
}

class AverageWaypointPageTest : public tCreatePagesTest {
protected:
    void TearDown() override {
        mPage = nullptr;
        tCreatePagesTest::TearDown();
    }
    void OpenPage() {
        mPage = MakeRef<tAverageWaypointPage>(mParent, tPointRequest());
        mPage->HandleEvent(kEventOpen);
        Drain();
    }
    // One navigation update with these values.
    void Update(const tPosition& position, double altitude, bool valid, bool altitudeValid) {
        SetFix(position, altitude, valid, altitudeValid);
        mPage->DeliverEvent(tAverageWaypointPage::kNavigationEvent);
    }
    void Save() {
        tWindowLock lock(mPage->Mutex());
        mPage->OnButtonPressed(tAverageWaypointPage::kSave);
    }
    std::string Label(int16_t slot) { return PlainText(mPage->ControlAt(slot)->mCaption); }

    tRefPtr<tAverageWaypointPage> mPage;
};

TEST_F(AverageWaypointPageTest, OneFixGivesExactlyItsPosition) {
    OpenPage();
    EXPECT_EQ(Label(tAverageWaypointPage::kCount), "0");
    const tPosition fix(0.7, -1.4);
    Update(fix, 250.0, true, true);
    EXPECT_EQ(Label(tAverageWaypointPage::kCount), "1");
    Save();
    EXPECT_NE(Commands().find("close 1/2007"), std::string::npos);
    ASSERT_EQ(WaypointCount(), 1);
    EXPECT_EQ(Stored(0).mPosition, tMercatorPoint(fix));
    EXPECT_EQ(Stored(0).mAltitude, 250);
    tWaypointInfoPage* info = LastPushed<tWaypointInfoPage>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Parent().Get(), mPage.Get());
    // Only the Create Waypoint page announces its waypoints.
    EXPECT_TRUE(mMarking.events.empty());
}

TEST_F(AverageWaypointPageTest, FixesOnBothSidesOfTheDateLineAverageBetweenThem) {
    OpenPage();
    const double east = 3.14159 - 1e-5, west = -3.14159 + 1e-5;
    Update(tPosition(0.1, east), 0.0, true, false);
    Update(tPosition(0.1, west), 0.0, true, false);
    Save();
    ASSERT_EQ(WaypointCount(), 1);
    const tMercatorPoint made = Stored(0).mPosition;
    // On the date line between them, not on the far side of the globe.
    EXPECT_GE(std::abs(made.mX), tMercatorPoint::kMaxX - 1);
    EXPECT_EQ(made.mY, tMercatorPoint(tPosition(0.1, east)).mY);
}

TEST_F(AverageWaypointPageTest, SamplesAndAltitudesAreCountedApart) {
    OpenPage();
    Update(tPosition(0.2, 0.2), 1000.4, true, true);
    // An invalid position still gives its altitude; a valid one without altitude only its
    // position.
    Update(tPosition(0.9, 0.9), 1001.0, false, true);
    Update(tPosition(0.2, 0.2), 9999.0, true, false);
    EXPECT_EQ(mPage->Sums().Count(), 2);
    EXPECT_EQ(mPage->Sums().AltitudeCount(), 2);
    EXPECT_EQ(Label(tAverageWaypointPage::kCount), "2");
    Save();
    ASSERT_EQ(WaypointCount(), 1);
    EXPECT_EQ(Stored(0).mPosition, tMercatorPoint(tPosition(0.2, 0.2)));
    EXPECT_EQ(Stored(0).mAltitude, 1001);
}

TEST_F(AverageWaypointPageTest, WithoutAltitudeSamplesTheWaypointHasNoAltitude) {
    OpenPage();
    Update(tPosition(0.3, 0.3), 500.0, true, false);
    Save();
    ASSERT_EQ(WaypointCount(), 1);
    EXPECT_EQ(Stored(0).mAltitude, -10000);
}

TEST_F(AverageWaypointPageTest, SaveWithoutASampleSaysSoAndStays) {
    OpenPage();
    Update(tPosition(0.3, 0.3), 500.0, false, true);
    Save();
    EXPECT_EQ(BoxText(), "Error: No points have been taken.");
    EXPECT_EQ(Commands().find("close 1/2007"), std::string::npos);
    EXPECT_EQ(WaypointCount(), 0);
    EXPECT_TRUE(mPage->PinningHeld());
}

TEST_F(AverageWaypointPageTest, StoreRefusalsShowTheirBoxes) {
    const std::pair<int32_t, const char*> cases[] = {
        {2,
         "Error: Out of data storage space. Delete waypoints, routes, icons, or trails to free "
         "storage."},
        {3,
         "Error: No more waypoints are allowed. You must delete an existing waypoint before "
         "another can be added."},
    };
    for (const auto& [refusal, text] : cases) {
        mUserData.refusal = refusal;
        mPushed.clear();
        OpenPage();
        Update(tPosition(0.3, 0.3), 500.0, true, true);
        Save();
        EXPECT_EQ(BoxText(), text);
        EXPECT_EQ(LastPushed<tWaypointInfoPage>(), nullptr);
    }
}

TEST_F(AverageWaypointPageTest, PinningIsOffWhileOpenAndRestoredOnceHoweverItCloses) {
    enum tHow { kExit, kSave, kForced };
    for (tHow how : {kExit, kSave, kForced}) {
        tGpsClient().SetPositionPinning(true);
        OpenPage();
        EXPECT_FALSE(Pinning()) << how;
        Update(tPosition(0.3, 0.3), 0.0, true, true);
        switch (how) {
            case kExit:
                Key(*mPage, kEventExit);
                break;
            case kSave:
                Save();
                break;
            case kForced:
                // An interface restart drops the window without its own Close.
                mPage->Detach();
                break;
        }
        EXPECT_TRUE(Pinning()) << how;
        // The user's later choice is not overwritten when the window finally goes.
        tGpsClient().SetPositionPinning(false);
        mPage->Detach();
        EXPECT_FALSE(Pinning()) << how;
        mStore.DeleteAllWaypoints();
    }
}

// The plot after a walk north and then east: the track's ends lie where the samples are
// relative to the final average, and the picture matches the golden.
TEST_F(AverageWaypointPageTest, PlotFollowsTheAverage) {
    OpenPage();
    std::vector<tMercatorPoint> walk;
    tMercatorPoint at(1000, 2000);
    for (int i = 0; i < 6; ++i, at.mY += 17) walk.push_back(at);
    for (int i = 0; i < 6; ++i, at.mX += 13) walk.push_back(at);
    for (const tMercatorPoint& point : walk) {
        tWindowLock lock(mPage->Mutex());
        mPage->AddSample(point, 0.0, true, false);
    }
    const tDrawingSurface* surface = mPage->PlotSurface().Get();
    ASSERT_NE(surface, nullptr);
    const int background = Get(surface, 0, 0);
    const tMercatorPoint average = mPage->Sums().Average();
    const double scale = 158.0 / 161.0;  // pixels per map unit at latitude 0
    const auto lit = [&](const tMercatorPoint& point) {
        const int x = static_cast<int>(std::lround(79 + (point.mX - average.mX) * scale));
        const int y = static_cast<int>(std::lround(79 - (point.mY - average.mY) * scale));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (Get(surface, x + dx, y + dy) != background) return true;
        return false;
    };
    EXPECT_TRUE(lit(walk.front()));
    EXPECT_TRUE(lit(walk[5]));
    EXPECT_TRUE(lit(walk.back()));

    std::string picture;
    for (int y = 0; y < tAverageWaypointPage::kPlotSize; y += 1) {
        std::string row;
        for (int x = 0; x < tAverageWaypointPage::kPlotSize; ++x)
            row += Get(surface, x, y) == background ? '.' : '#';
        if (row.find('#') != std::string::npos)
            picture += std::to_string(y) + ":" + std::to_string(row.find('#')) + "-" +
                       std::to_string(row.rfind('#')) + "/" +
                       std::to_string(std::count(row.begin(), row.end(), '#')) + " ";
    }
    // Rows with lit pixels, their first and last lit column and the number lit: the track
    // north two pixels wide, then east along the top.
    std::string golden = "49:63-127/65 50:63-127/65 ";
    for (int y = 51; y <= 150; ++y) golden += std::to_string(y) + ":63-64/2 ";
    EXPECT_EQ(picture, golden);
}

}  // namespace

namespace {

// The dialog's paint shows the plot's middle part in its box, whatever was on the screen.
TEST_F(AverageWaypointPageTest, PaintShowsThePlotInItsBox) {
    OpenPage();
    for (int i = 0; i < 6; ++i) {
        tWindowLock lock(mPage->Mutex());
        mPage->AddSample(tMercatorPoint(1000 + 17 * i, 2000), 0.0, true, false);
    }
    const tDrawingSurface* plot = mPage->PlotSurface().Get();
    ASSERT_NE(plot, nullptr);
    tDrawingSurface* screen = mHandle.Get();
    for (int pass = 0; pass < 2; ++pass) {
        // Whatever an earlier painter left behind does not show through.
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 180; ++x) Put(screen, x, y, static_cast<tGreyLevel>(pass * 7));
        mPage->HandleEvent(kEventPaintActive);
        int differing = 0;
        for (int y = 17; y <= 125; ++y)
            for (int x = 13; x <= 133; ++x) {
                const int wx = mPage->mX + 10 + x - 13, wy = mPage->mY + 26 + y - 17;
                // The average's symbol is drawn over the middle.
                if (std::abs(wx - (mPage->mX + 76)) < 12 && std::abs(wy - (mPage->mY + 88)) < 12)
                    continue;
                differing += Get(screen, wx, wy) != Get(plot, x, y);
            }
        EXPECT_EQ(differing, 0) << pass;
    }
}

}  // namespace
