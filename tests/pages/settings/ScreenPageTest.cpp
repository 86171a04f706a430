// The Screen page: slider keys and their beeps, the display mode applied only when its list
// closes, the light delay and user palette lists, and the brightness read back at each paint.
#include "SettingsPageFixture.h"
#include "graphics/controls/DropDownControl.h"
#include "graphics/controls/SliderControl.h"
#include "pages/settings/ScreenPage.h"

namespace {

using namespace settingstest;

// Puts display settings in the store, opens the page on them, sends keys and reads the settings
// back, so the stored record is the meeting point of test and page. StoreSettings must run before
// OpenPage for the controls to start from the wanted values. SetUp deletes the display and palette
// records, which gives each test the defaults for whatever it does not set.
class ScreenPageTest : public tSettingsPageTest {
protected:
    void SetUp() override {
        tSettingsPageTest::SetUp();
        mStore.DeleteSettingsRecord(kDisplaySettingsRecord);
        mStore.DeleteSettingsRecord(kUserPaletteRecord);
    }
    void TearDown() override {
        mStore.DeleteSettingsRecord(kDisplaySettingsRecord);
        tSettingsPageTest::TearDown();
    }
    void StoreSettings(int16_t contrast, int32_t mode, int16_t delay) {
        tDisplaySettings settings;
        // Fields not given as arguments, such as the backlight level, keep their loaded values.
        LoadDisplaySettings(&settings);
        settings.contrast = contrast;
        settings.displayMode = mode;
        settings.backlightTimeout = delay;
        SaveDisplaySettings(settings);
    }
    void OpenPage() { Open(&tScreenPage::Make, tScreenPage::kKey); }
    // The slot must hold a slider on an open page, since the result of the cast is dereferenced
    // unchecked.
    tSliderControl& Slider(int16_t slot) {
        return *dynamic_cast<tSliderControl*>(mPage->ControlAt(slot));
    }
    tDropDownControl& List(int16_t slot) {
        return *dynamic_cast<tDropDownControl*>(mPage->ControlAt(slot));
    }
    tDisplaySettings Stored() {
        tDisplaySettings settings;
        LoadDisplaySettings(&settings);
        return settings;
    }
};

TEST_F(ScreenPageTest, LeftAtTheEndBeepsOncePerPressAndKeepsTheValue) {
    StoreSettings(0, 1, 30);
    OpenPage();
    struct tStep {
        bool pressed;
        int beeps;
    };
    // Press, two auto-repeats, release, then a fresh press.
    const tStep steps[] = {{true, 1}, {true, 0}, {true, 0}, {false, 0}, {true, 1}};
    for (const tStep& step : steps) {
        Key(kEventLeft, step.pressed);
        // Beeps() empties the command list at each call, so the count belongs to this step alone.
        // The release is what arms the beep again for the last press.
        EXPECT_EQ(Beeps(), step.beeps);
        EXPECT_EQ(Slider(tScreenPage::kContrast).GetValue(), 0);
    }
}

TEST_F(ScreenPageTest, SliderStepsApplyAtOnceAndEnterOnASliderOnlyBeeps) {
    StoreSettings(10, 1, 30);
    OpenPage();
    Tap(kEventRight);
    EXPECT_EQ(Stored().contrast, 11);
    Tap(kEventEnter);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Stored().contrast, 11);
    Tap(kEventDown);  // to Brightness
    // Discards what moving the focus posted, leaving the beep of Enter to be counted by itself.
    mGroupManager->Take();
    Tap(kEventEnter);
    EXPECT_EQ(Beeps(), 1);
    Tap(kEventLeft);
    // StoreSettings does not set the backlight level, so the expected 5 depends on the default
    // that loading gives when no record exists.
    EXPECT_EQ(Stored().backlightLevel, 5);
}

TEST_F(ScreenPageTest, DisplayModeChangesOnlyWhenTheListClosesThenEveryWindowRefreshes) {
    StoreSettings(10, 0, 30);
    OpenPage();
    Tap(kEventDown);
    Tap(kEventDown);
    // Stops the test if the focus is elsewhere, because the keys below would then work another
    // control.
    ASSERT_EQ(mPage->mFocus, tScreenPage::kDisplayMode);
    Tap(kEventEnter);  // opens the list
    Tap(kEventDown);
    // While the list is open, Down moves its selection and leaves the stored mode at 0.
    EXPECT_EQ(Stored().displayMode, 0);
    EXPECT_EQ(mGroupManager->Take().find("refresh"), std::string::npos);
    Tap(kEventEnter);  // closes it
    EXPECT_EQ(Stored().displayMode, 1);
    EXPECT_NE(mGroupManager->Take().find("refresh"), std::string::npos);
}

TEST_F(ScreenPageTest, ListsFollowTheStoredValues) {
    struct tCase {
        int16_t delay;
        int16_t selection;
    };
    // A delay of 0 has a row of its own, row 8, while 45 matches no row and leaves the list
    // without a selection, -1.
    const tCase cases[] = {{5, 0}, {60, 5}, {0, 8}, {45, -1}};
    for (const tCase& c : cases) {
        StoreSettings(10, 2, c.delay);
        OpenPage();
        EXPECT_EQ(List(tScreenPage::kLightDelay).GetSelection(), c.selection) << c.delay;
        // No user palette: Normal, High Contrast and Night Viewing only.
        EXPECT_EQ(List(tScreenPage::kDisplayMode).mPopup.mCount, 3);
        EXPECT_EQ(List(tScreenPage::kDisplayMode).GetSelection(), 2);
    }
}

TEST_F(ScreenPageTest, BrightnessChangedElsewhereShowsAtTheNextPaint) {
    StoreSettings(10, 1, 30);
    OpenPage();
    tDisplaySettings settings = Stored();
    settings.backlightLevel = 2;
    SaveDisplaySettings(settings);
    // Proves that the slider still holds its old value, so the match after Paint can come from
    // nothing but the paint.
    EXPECT_NE(Slider(tScreenPage::kBrightness).GetValue(), 2);
    Paint();
    EXPECT_EQ(Slider(tScreenPage::kBrightness).GetValue(), 2);
}

TEST_F(ScreenPageTest, ClosingKeepsTheRecordAndClosesThePage) {
    StoreSettings(10, 1, 30);
    OpenPage();
    // Contrast has the focus when the page opens, so this lowers it from 10 to 9.
    Tap(kEventLeft);
    Tap(kEventExit);
    EXPECT_NE(mGroupManager->Take().find("close 1/4"), std::string::npos);
    EXPECT_EQ(Stored().contrast, 9);
}

}  // namespace
