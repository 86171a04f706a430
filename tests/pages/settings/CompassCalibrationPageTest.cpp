// The Compass Calibration page in both forms: the status and instructions, the sweep drawn only
// while calibrating or at start-up, its 12-degree steps, the read-out of the sensor values and
// EXIT ending a calibration.
#include "SettingsPageFixture.h"
#include "events/generator/CompassCalibrationState.h"
#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorClient.h"
#include "graphics/engine/DisplaySettings.h"
#include "graphics/engine/Graphics.h"
#include "pages/settings/CompassCalibrationPage.h"
#include "pages/settings/StartupWindow.h"

namespace {

using namespace settingstest;

// Builds the calibration page in one of two forms, the factory form through Open or the start-up
// form under a tStartupWindow parent, then judges it by its captions, its sweep angle and single
// pixels of the frame. Sensor values go into the process-wide event generator before the page
// opens, and the page is driven by key and paint events. The generator's calibration, the
// calibration state, the backlight and the display settings outlive a test, so SetUp saves or sets
// them and TearDown puts them back.
class CompassCalibrationPageTest : public tSettingsPageTest {
protected:
    void SetUp() override {
        tSettingsPageTest::SetUp();
        // Must come before SetSensors, which overwrites the generator's values; TearDown hands
        // this copy back.
        mSaved = EventGenerator().SensorCalibration();
        SetSensors(false);
        // A user palette in which each logical colour is its own grey, so that they differ.
        uint8_t values[kPaletteColors];
        // The modulo keeps each value in 0 to 15, so indices 16 apart share a grey.
        for (int32_t i = 0; i < kPaletteColors; ++i) values[i] = static_cast<uint8_t>(i % 16);
        Graphics().SetUserPaletteColors(values, kPaletteColors);
        tDisplaySettings display;
        // Loading first keeps the other display fields as stored; the display mode alone changes.
        LoadDisplaySettings(&display);
        display.displayMode = kUserPalette;
        SaveDisplaySettings(display);
    }
    void TearDown() override {
        EventGenerator().ApplySensorCalibration(mSaved);
        CompassCalibrationState() = {};
        mParent = nullptr;
        // The start-up form turns the backlight off, which would otherwise carry over into the
        // next test.
        GraphicsSetBacklight(true);
        // Saving the defaults comes before the delete, as a save afterwards would write the record
        // again.
        SaveDisplaySettings(tDisplaySettings());
        mStore.DeleteSettingsRecord(kDisplaySettingsRecord);
        tSettingsPageTest::TearDown();
    }
    // The four compass fields get different numbers (11, 22, 33, 44), so a read-out that takes the
    // wrong field shows the wrong text. The values go both to the running generator and, through
    // the client, to storage.
    void SetSensors(bool calibrated) {
        tSensorCalibration sensors;
        sensors.calibrated = calibrated ? 1 : 0;
        sensors.compassHeading = 123;
        sensors.compassOffset = 11;
        sensors.compassScale = 22;
        sensors.compassX = 33;
        sensors.compassY = 44;
        sensors.presentPressure = 29.92;
        sensors.temperature = 21.7;
        EventGenerator().ApplySensorCalibration(sensors);
        tEventGeneratorClient().SaveSensorCalibration(sensors);
    }
    // The parent is made but never sent an open event, so its own sequence of steps does not
    // start. The page is constructed directly with that parent instead of going through Open, and
    // it is the parent that makes it the start-up form.
    void OpenStartupForm() {
        tWindowArgs args;
        args.key = tStartupWindow::kKey;
        args.mutex = &mMutex;
        args.context = mContext;
        mParent = tStartupWindow::Make(args);
        mPage = MakeRef<tCompassCalibrationPage>(mParent);
        mPage->HandleEvent(kEventOpen);
        mGroupManager->Take();
    }
    // Valid once a test has opened the page in either form, since both put a
    // tCompassCalibrationPage in mPage.
    tCompassCalibrationPage& Page() { return static_cast<tCompassCalibrationPage&>(*mPage); }
    // A pixel of the circle's top differs from the page background.
    // The circle's leftmost and topmost pixels differ from the page's background.
    bool CircleDrawn() {
        // With the centre at (90, 134) and the radius 60, the point (40, 100) lies about 60.5
        // pixels from the centre, just outside the circle, and so gives the background.
        const int background = Pixel(40, 100);
        return Pixel(30, 134) != background && Pixel(90, 74) != background;
    }

    tSensorCalibration mSaved;
    tRefPtr<tWindow> mParent;
};

TEST_F(CompassCalibrationPageTest, SetUpFormUncalibratedNeedsCalibrationAndDrawsNoCircle) {
    Open(&tCompassCalibrationPage::Make, tCompassCalibrationPage::kKey);
    EXPECT_TRUE(Shows(tCompassCalibrationPage::kStatus, "Needs Calibration"));
    EXPECT_TRUE(mPage->ControlAt(tCompassCalibrationPage::kInstructions)->mVisible);
    Paint();
    EXPECT_FALSE(CircleDrawn());
    EXPECT_EQ(Page().Angle(), 0);
    Tap(kEventEnter);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(CompassCalibrationState().calibrating, 0);
}

TEST_F(CompassCalibrationPageTest, CalibratedSetUpFormSaysDone) {
    SetSensors(true);
    Open(&tCompassCalibrationPage::Make, tCompassCalibrationPage::kKey);
    EXPECT_TRUE(Shows(tCompassCalibrationPage::kStatus, "Calibration is Done"));
}

TEST_F(CompassCalibrationPageTest, StartupFormSweepsTwelveDegreesPerPaintWithTheBacklightOff) {
    OpenStartupForm();
    bool backlight = true;
    GraphicsGetBacklight(&backlight);
    EXPECT_FALSE(backlight);
    EXPECT_EQ(Page().CentreX(), 90);
    EXPECT_EQ(Page().CentreY(), 134);
    const int32_t expected[] = {12, 24, 36};
    for (int32_t angle : expected) {
        Paint();
        EXPECT_EQ(Page().Angle(), angle);
    }
    EXPECT_TRUE(CircleDrawn());
    // 0, 12, ... 360, then 0 again: the top is drawn on two paints in a row.
    for (int i = 3; i <= 30; ++i) Paint();
    EXPECT_EQ(Page().Angle(), 372);
    Paint();
    EXPECT_EQ(Page().Angle(), 12);
}

TEST_F(CompassCalibrationPageTest, StartupReadOutShowsTheBarometerOrTheCalibration) {
    using P = tCompassCalibrationPage;
    OpenStartupForm();
    Paint();
    EXPECT_TRUE(mPage->ControlAt(P::kMinX)->mVisible);
    EXPECT_FALSE(mPage->ControlAt(P::kMinY)->mVisible);
    // The temperature was set to 21.7, so the read-out drops the fraction and does not round to
    // 22.
    EXPECT_TRUE(Shows(P::kMaxX, "Temp: 21"));
    EXPECT_EQ(mPage->ControlAt(P::kMinX)->mCaption.Length() > 4, true);

    SetSensors(true);
    // Replaces both the parent and the page, so the second read-out comes from a page opened with
    // calibrated sensors.
    OpenStartupForm();
    Paint();
    EXPECT_TRUE(Shows(P::kMinX, "SpanX: 11"));
    EXPECT_TRUE(Shows(P::kMaxX, "SpanY: 22"));
    // The middle values cross over: MidX shows 44, which was set as compassY, and MidY shows 33,
    // set as compassX.
    EXPECT_TRUE(Shows(P::kMinY, "MidX: 44"));
    EXPECT_TRUE(Shows(P::kMaxY, "MidY: 33"));
    EXPECT_TRUE(Shows(P::kStatus, "CH: 123"));
}

TEST_F(CompassCalibrationPageTest, ExitEndsARunningCalibrationAndCloses) {
    Open(&tCompassCalibrationPage::Make, tCompassCalibrationPage::kKey);
    {
        // The lock covers the direct call alone and is released at the end of the block, before
        // Paint and Tap send further events.
        tWindowLock lock(mPage->Mutex());
        // The button is disabled, so only a direct call starts a calibration.
        mPage->OnButtonPressed(tCompassCalibrationPage::kStart);
    }
    EXPECT_EQ(CompassCalibrationState().calibrating, 1);
    EXPECT_EQ(EventGenerator().SensorCalibration().calibrated, 0);
    Paint();
    EXPECT_TRUE(CircleDrawn());
    Tap(kEventExit);
    EXPECT_EQ(CompassCalibrationState().calibrating, 0);
    // A search, not an exact match, because EXIT may post other commands beside the close.
    EXPECT_NE(mGroupManager->Take().find("close 1/2068"), std::string::npos);
}

}  // namespace
