// The altitude calibration page: the GPS altitude while a 3-D fix lasts, the altitude kept
// across openings, the entry's editing rules and range, and what "Save Calibration" sends.
#include <gtest/gtest.h>

#include "GpsPageFixture.h"
#include "graphics/controls/CheckBoxControl.h"
#include "graphics/controls/NumberEntryControl.h"
#include "pages/gps/AltitudeCalibrationPage.h"

using namespace gpstest;

namespace {

using P = tAltitudeCalibrationPage;

// The kept altitude is static state of the page class, so it outlives each page object and would
// leak from one test into the next. SetUp and TearDown therefore both put it back to
// kStartAltitude.
class AltitudeCalibrationPageTest : public tGpsPageTest {
protected:
    void SetUp() override {
        tGpsPageTest::SetUp();
        P::SetCalibrationAltitude(P::kStartAltitude);
    }
    void TearDown() override {
        P::SetCalibrationAltitude(P::kStartAltitude);
        tGpsPageTest::TearDown();
    }
    tRefPtr<tWindow> OpenPage() {
        tRefPtr<tWindow> page = P::Make(Args(P::kKey));
        Open(page);
        return page;
    }
    // The cast yields null if the slot holds another kind of control, and Shown dereferences the
    // result unchecked. The pointer is borrowed from the page's control, so use it only while the
    // page is held.
    static tNumberEntryControl* Entry(const tRefPtr<tWindow>& page) {
        return dynamic_cast<tNumberEntryControl*>(page->mControls[P::kAltitude].get());
    }
    static int32_t Shown(const tRefPtr<tWindow>& page) { return Entry(page)->GetIntValue(); }
    static bool UseGps(const tRefPtr<tWindow>& page) {
        return dynamic_cast<P*>(page.Get())->UseGps();
    }
    // One flag drives both mValid and mThreeD, so 0 means no fix at all. The altitude is given in
    // feet whatever unit the page shows.
    void SetFix(uint8_t threeD, double feet) {
        WithMonitor([&](tNavigationMonitor& m) {
            m.mValues.mValid = threeD;
            m.mValues.mThreeD = threeD;
            m.mValues.mAltitude = feet;
        });
    }
    void Paint(const tRefPtr<tWindow>& page) {
        tWindowLock lock(page->Mutex());
        page->Paint();
    }
};

TEST_F(AltitudeCalibrationPageTest, AThreeDFixChecksUseGpsAndIsFollowedOnRepaint) {
    SetFix(1, 1234.0);
    tRefPtr<tWindow> page = OpenPage();
    EXPECT_TRUE(UseGps(page));
    EXPECT_EQ(Shown(page), 1234);
    // The page stays open, so only the repaint can bring in the new altitude. 1500.7 must show as
    // 1500: the fraction is dropped, while rounding would give 1501.
    SetFix(1, 1500.7);
    Paint(page);
    EXPECT_EQ(Shown(page), 1500);
}

TEST_F(AltitudeCalibrationPageTest, TheFixIsShownInMetresWhenTheUnitIsMetres) {
    SetUnits(0, 1);
    // 1000 ft times 0.3048 is 304.8 m, which is cut to 304.
    SetFix(1, 1000.0);
    tRefPtr<tWindow> page = OpenPage();
    EXPECT_EQ(Shown(page), 304);
}

TEST_F(AltitudeCalibrationPageTest, WithoutFixOrBarometerTheKeptAltitudeIsShown) {
    SetFix(0, 0.0);
    {
        tRefPtr<tWindow> page = OpenPage();
        EXPECT_FALSE(UseGps(page));
        // With no fix and barometerValid still false, the value comes from the kStartAltitude that
        // SetUp restored, so this also pins that constant to 700.
        EXPECT_EQ(Shown(page), 700);
        Key(page, kEventEnter);  // edit
        {
            tWindowLock lock(page->Mutex());
            Entry(page)->SetIntValue(1234);
        }
        Key(page, kEventExit);  // ends the editing, keeping the value
        Key(page, kEventExit);  // closes
    }
    // Closing with EXIT keeps the typed altitude but sends no calibration.
    EXPECT_TRUE(mServices.calibrations.empty());
    // This is a newly made page, so 1234 can only have come from the altitude kept outside the
    // first one.
    tRefPtr<tWindow> page = OpenPage();
    EXPECT_EQ(Shown(page), 1234);
}

TEST_F(AltitudeCalibrationPageTest, TheBarometerReplacesTheKeptAltitudeWithoutAFix) {
    mServices.barometerValid = true;
    // 321 differs from the kept 700, so the shown number tells which source was used.
    mServices.barometric = 321;
    tRefPtr<tWindow> page = OpenPage();
    EXPECT_FALSE(UseGps(page));
    EXPECT_EQ(Shown(page), 321);
}

TEST_F(AltitudeCalibrationPageTest, EnterToEditUnchecksAndTheTypedMetresAreSavedInFeet) {
    SetUnits(0, 1);
    SetFix(1, 50.0);
    tRefPtr<tWindow> page = OpenPage();
    ASSERT_TRUE(UseGps(page));
    // One ENTER does two things: it clears the GPS box and starts the editing.
    Key(page, kEventEnter);
    EXPECT_FALSE(UseGps(page));
    EXPECT_TRUE(page->mEditing);
    {
        tWindowLock lock(page->Mutex());
        Entry(page)->SetIntValue(100);
    }
    Key(page, kEventEnter);  // ends the editing as EXIT does
    EXPECT_FALSE(page->mEditing);
    // The kept altitude stays in the shown unit, here 100 metres; the conversion to feet happens
    // only on saving.
    EXPECT_EQ(P::CalibrationAltitude(), 100.0);
    // Empties the mailbox so that the last check sees only what the save button posts.
    mGroupManager->Take();
    {
        tWindowLock lock(page->Mutex());
        page->OnButtonPressed(P::kSave);
    }
    // 100 m divided by 0.3048 is 328.08 ft, sent as the whole number 328.
    EXPECT_EQ(mServices.calibrations, (std::vector<int32_t>{328}));
    EXPECT_EQ(mServices.barometerClears, 1);
    EXPECT_EQ(mGroupManager->Take(), "close 1/2074");
}

TEST_F(AltitudeCalibrationPageTest, TheEntryClampsToTheUnitsRange) {
    // The top is 29999 in feet (unit 0) and 9999 in metres (unit 1). The first two rows go over it
    // and are pulled back; the last two sit exactly on it and must pass unchanged.
    const struct {
        int32_t altitudeUnit, typed, shown;
    } cases[] = {{0, 50000, 29999}, {1, 50000, 9999}, {1, 9999, 9999}, {0, 29999, 29999}};
    for (const auto& c : cases) {
        // The unit is stored before the page is made, so each pass opens a page under its own
        // range.
        SetUnits(0, c.altitudeUnit);
        tRefPtr<tWindow> page = OpenPage();
        {
            tWindowLock lock(page->Mutex());
            Entry(page)->SetIntValue(c.typed);
        }
        EXPECT_EQ(Shown(page), c.shown);
    }
}

TEST_F(AltitudeCalibrationPageTest, ExitWithoutEditingCalibratesNothing) {
    tRefPtr<tWindow> page = OpenPage();
    Key(page, kEventExit);
    EXPECT_TRUE(mServices.calibrations.empty());
    EXPECT_EQ(mGroupManager->Take(), "close 1/2074");
}

}  // namespace
