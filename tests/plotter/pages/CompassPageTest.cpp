/*
 * Tests the compass page in two ways: its angle and distance text functions directly, and the page
 * itself opened on a raster surface with settings in memory and a fake source of sensor values. A
 * page reads its settings when it is opened, so the tests write a record first and then call Open.
 * The alarms, the event generator and the note that the calibration warning was given are shared
 * by the whole program, so the fixture resets what it touches around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../fields/FakeDataFieldSource.h"
#include "events/alarms/Alarms.h"
#include "events/generator/EventGenerator.h"
#include "graphics/raster/RasterFixture.h"
#include "kernel/tasks/KernelMutex.h"
#include "plotter/fields/DataBoxSet.h"
#include "plotter/fields/DataFieldItem.h"
#include "plotter/pages/CompassPage.h"
#include "plotter/view/CompassSettings.h"
#include "support/MemorySettings.h"

TEST(CompassPage, AnglesByOrientation) {
    // With a heading of 30 and a bearing of 90, heading up turns the rose by 360 - 30 = 330 and
    // puts the marker at 90 - 30 = 60. Bearing up turns the rose by 360 - 90 = 270 and the pointer
    // to 30 - 90 = -60, which is kept as 300.
    struct {
        int32_t orientation;
        tCompassAngles expected;
    } rows[] = {
        {kCompassHeadingUp, {330, 0, 60}},
        {kCompassNorthUp, {0, 30, 90}},
        {kCompassBearingUp, {270, 300, 0}},
        {7, {330, 0, 60}},  // an unknown orientation turns like heading up
    };
    for (const auto& row : rows) {
        const tCompassAngles a = tCompassPage::Angles(row.orientation, 90.0, 30);
        EXPECT_EQ(a.rose, row.expected.rose) << row.orientation;
        EXPECT_EQ(a.pointer, row.expected.pointer) << row.orientation;
        EXPECT_EQ(a.marker, row.expected.marker) << row.orientation;
    }
}

TEST(CompassPage, DistanceTextTakesShortUnitsBelowHalfAUnit) {
    constexpr double kMilesPerNm = 1.15077944802;
    // 0.3 mi is 0.3 x 5280 = 1584 ft. Larger distances show three digits, so the decimals shrink
    // as the value grows. 2.5 nm in statute miles is 2.877, shown as 2.88.
    struct {
        double nm;
        int32_t system;
        const char* text;
    } rows[] = {
        {0.3 / kMilesPerNm, 0, "1584 ft"},
        {0.2 / 1.852, 2, "200 m"},
        {2.5, 1, "2.50 nm"},
        {25.0, 1, "25.0 nm"},
        {250.0, 1, "250 nm"},
        {2.5, 9, "2.88 mi"},  // a stored system outside the table counts as statute
    };
    for (const auto& row : rows)
        EXPECT_EQ(PlainText(tCompassPage::DistanceText(row.nm, row.system, 0)), row.text)
            << row.nm << " " << row.system;
}

class CompassPageTest : public tRasterTest {
protected:
    void SetUp() override {
        tRasterTest::SetUp();
        Attach({180, 195});
        // The warning is given once per run, so without this only the first test to open a page
        // could see it.
        tCompassPage::ForgetCalibrationWarning();
        Alarms().Reset();
        // StoreBoxes writes to the record of this set, so the index has to be known before the
        // call below.
        mSetIndex = CurrentDataBoxSet(kNoMailbox);
        StoreBoxes({});
    }
    void TearDown() override {
        // A test may end with the keys locked, and the lock would carry over into later tests.
        SetKeysLocked(false);
        Alarms().Reset();
        tRasterTest::TearDown();
    }

    // Writes the record as the page will read it: three leading bytes with the count in the
    // middle, then each id with its low byte first, so 2000 (0x07D0) becomes D0 07. An empty list
    // leaves the page without a box strip.
    void StoreBoxes(std::initializer_list<int16_t> ids) {
        std::vector<uint8_t>& bytes = mSettings.Record(kDataBoxSetRecord, mSetIndex);
        bytes = {0, static_cast<uint8_t>(ids.size()), 0};
        for (int16_t id : ids) {
            bytes.push_back(static_cast<uint8_t>(id));
            bytes.push_back(static_cast<uint8_t>(id >> 8));
        }
    }

    static void SetKeysLocked(bool locked) {
        // The flag belongs to the shared event generator, so it is changed under the generator's
        // mutex, held until the function returns.
        tMutexLock lock(EventGenerator().Mutex());
        EventGenerator().mKeyInputLocked = locked ? 1 : 0;
    }

    tRefPtr<tCompassPage> Open() {
        tWindowArgs args;
        args.key = tCompassPage::kKey;
        args.rect = {0, 0, 180, 195};
        args.context = mContext;
        auto page = MakeRef<tCompassPage>(args);
        page->InitControls();
        page->ReloadSettings();
        return page;
    }

    int32_t SensorPeriod() { return EventGenerator().SensorCalibration().compassRefreshMs; }

    testsupport::tConnectedMemorySettings mSettings;
    tFakeDataFieldSource mSource;
    int16_t mSetIndex = 0;
};

TEST_F(CompassPageTest, TheCalibrationWarningIsGivenOncePerRunAndNotWhileKeysAreLocked) {
    SetKeysLocked(true);
    // The page is released at once; only the effect of opening it matters. The warning held back
    // by the lock does not count as given, so the next opening still raises it.
    Open();
    EXPECT_EQ(Alarms().Count(), 0);
    SetKeysLocked(false);
    Open();
    ASSERT_EQ(Alarms().Count(), 1);
    EXPECT_EQ(Alarms().IdAt(0), tCompassPage::kCalibrationAlarm);
    EXPECT_NE(PlainText(Alarms().FrontText()).find(" needs calibration"), std::string::npos);
    Alarms().Reset();
    Open();
    EXPECT_EQ(Alarms().Count(), 0);

    tCompassPage::ForgetCalibrationWarning();
    // Even with the warning forgotten, a calibrated compass raises none.
    mSource.sensors.compassCalibrated = 1;
    Open();
    EXPECT_EQ(Alarms().Count(), 0);
}

TEST_F(CompassPageTest, TheSensorIsSampledFasterWhileThePageIsOpen) {
    auto page = Open();
    EXPECT_EQ(SensorPeriod(), tCompassPage::kOpenSensorPeriod);
    page->Close();
    EXPECT_EQ(SensorPeriod(), tCompassPage::kClosedSensorPeriod);
    page = Open();
    // Close is not called on this path, so the slower period must be restored by Detach as well.
    page->Detach();  // released with its screen group
    EXPECT_EQ(SensorPeriod(), tCompassPage::kClosedSensorPeriod);
}

TEST_F(CompassPageTest, TheRoseKeepsClearOfTheBoxStrip) {
    auto page = Open();
    // Without boxes the page is 195 high and (195 - 30) / 2 = 82 would fit, so the limit of 70
    // wins. The centre is (195 - 1) / 2 = 97, moved down by 6.
    EXPECT_EQ(page->RoseRadius(), 70);  // the page's width decides
    EXPECT_EQ(page->RoseCentreY(), 97 + 6);
    StoreBoxes({2000, 2001, 2002, 2003});
    page = Open();
    EXPECT_LT(page->mH, 195);
    EXPECT_EQ(page->RoseRadius(), std::min(70, (page->mH - 30) / 2));
    EXPECT_EQ(page->RoseCentreY(), (page->mH - 1) / 2 + 6);
}

TEST_F(CompassPageTest, OrientationRecordIsCreatedAndAnUnknownOneDrawsHeadingUp) {
    Open();
    // Opening the page without a record writes one that holds orientation 0.
    ASSERT_EQ(mSettings.Record(kCompassSettingsRecord), (std::vector<uint8_t>{0, 0}));
    mSettings.Record(kCompassSettingsRecord) = {7, 0};
    EXPECT_EQ(Open()->Orientation(), kCompassHeadingUp);
    mSettings.Record(kCompassSettingsRecord) = {1, 0};
    EXPECT_EQ(Open()->Orientation(), kCompassNorthUp);
}

TEST_F(CompassPageTest, ThePointerFollowsTheHeadingNorthUp) {
    // North up keeps the rose still, so between the two paints the pointer is what moves.
    mSettings.Record(kCompassSettingsRecord) = {1, 0};
    mSource.sensors.compassCalibrated = 1;
    auto page = Open();
    const int cx = page->RoseCentreX(), cy = page->RoseCentreY(), r = page->RoseRadius();
    // Pixels unlike the disc within a few pixels of the pointer's middle, r - 25 from the centre
    // (away from the letters and ticks).
    const auto pointerAt = [&](int degrees) {
        const double a = degrees * 3.14159265358979 / 180;
        // Degrees run clockwise from the top and y grows downwards, hence sine for x and minus
        // cosine for y. With a radius of 70 the distance is 45, so 45 degrees lies 32 right and 32
        // up.
        const int px = cx + static_cast<int>(std::lround(std::sin(a) * (r - 25)));
        const int py = cy - static_cast<int>(std::lround(std::cos(a) * (r - 25)));
        int n = 0;
        for (int y = py - 4; y <= py + 4; ++y)
            for (int x = px - 4; x <= px + 4; ++x) n += Pixel(x, y) != Pixel(cx, cy + 8);
        return n;
    };
    mSource.sensors.compassHeading = 45;
    page->Paint();
    EXPECT_GT(pointerAt(45), 20);
    EXPECT_EQ(pointerAt(135), 0);
    mSource.sensors.compassHeading = 135;
    page->Paint();
    // The second paint must also wipe the pointer of the first, or its pixels would still be
    // counted here.
    EXPECT_EQ(pointerAt(45), 0);
    EXPECT_GT(pointerAt(135), 20);
}
