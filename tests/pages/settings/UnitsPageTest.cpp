// The Units of Measure page: every choice stored when the page closes, the LCD refreshed, and
// the pressure value of products that hide its list.
#include "SettingsPageFixture.h"
#include "base/settings/BaseSettings.h"
#include "graphics/controls/DropDownControl.h"
#include "pages/settings/UnitsPage.h"

namespace {

using namespace settingstest;

// Drives the page through product flags and key taps, with the settings records as its input and
// its output. SetUp stores 0 for each unit value except the last, pressure, which starts at 1 so
// that a 0 stored on closing can be told from a value left alone. Each test picks its product
// before it opens the page, and reads the records back after the exit key, since that is when the
// page writes them.
class UnitsPageTest : public tSettingsPageTest {
protected:
    void SetUp() override {
        tSettingsPageTest::SetUp();
        const int32_t units[kUnitChoices] = {0, 0, 0, 0, 0, 1};
        SaveUnitsSettings(nullptr, units);
        SaveDateTimeFormats(nullptr, {0, 0});
    }
    void TearDown() override {
        mStore.DeleteSettingsRecord(kUnitsRecord);
        mStore.DeleteSettingsRecord(kDateTimeFormatsRecord);
        tSettingsPageTest::TearDown();
    }
    void OpenPage() { Open(&tUnitsPage::Make, tUnitsPage::kKey); }
    tDropDownControl* List(int16_t slot) {
        return dynamic_cast<tDropDownControl*>(mPage->ControlAt(slot));
    }
};

TEST_F(UnitsPageTest, EveryChoiceIsStoredOnClosingAndTheLcdRefreshed) {
    const tProductFlags compass{0, true};
    UseProduct(compass);
    OpenPage();
    struct tCase {
        int16_t slot;
        int16_t choice;
    };
    const tCase choices[] = {
        {tUnitsPage::kSpeedDistance, 1}, {tUnitsPage::kDepth, 2},    {tUnitsPage::kAltitude, 1},
        {tUnitsPage::kHeading, 1},       {tUnitsPage::kPressure, 0}, {tUnitsPage::kTime, 1},
        {tUnitsPage::kDate, 2},
    };
    // The test sends no change event for these lists, so their selections have to be picked up
    // when the page closes.
    for (const tCase& c : choices) List(c.slot)->SetSelection(c.choice);
    // Nothing is stored while the page is open.
    int32_t units[kUnitChoices] = {};
    LoadUnitsSettings(nullptr, units);
    EXPECT_EQ(units[0], 0);

    Tap(kEventExit);
    LoadUnitsSettings(nullptr, units);
    // This is the order of the stored values, not of the page's slots: five values turn non-zero
    // although four unit lists were given a non-zero choice. The last one is pressure, taken from
    // 1 to 0.
    const int32_t expected[kUnitChoices] = {1, 2, 1, 1, 1, 0};
    for (int32_t i = 0; i < kUnitChoices; ++i) EXPECT_EQ(units[i], expected[i]) << i;
    tDateTimeFormats formats{0, 0};
    LoadDateTimeFormats(nullptr, &formats);
    EXPECT_EQ(formats.timeFormat, 1);
    EXPECT_EQ(formats.dateFormat, 2);
    EXPECT_NE(mGroupManager->Take().find("refresh"), std::string::npos);
}

TEST_F(UnitsPageTest, PressureListShownOnlyWithACompassOrOnKindFour) {
    struct tCase {
        int32_t kind;
        bool sensors;
        bool shown;
        int32_t stored;  // value 5 after closing, from a stored 1
    };
    const tCase cases[] = {
        {0, false, false, 0},
        {0, true, true, 1},
        {4, false, true, 1},
    };
    for (const tCase& c : cases) {
        // Seeded again in each pass, because the first product leaves a 0 behind and the later
        // ones expect their 1 to survive.
        const int32_t units[kUnitChoices] = {0, 0, 0, 0, 0, 1};
        SaveUnitsSettings(nullptr, units);
        const tProductFlags product{c.kind, c.sensors};
        UseProduct(product);
        OpenPage();
        EXPECT_EQ(mPage->ControlAt(tUnitsPage::kPressure)->mVisible, c.shown) << c.kind;
        // A hidden list is left without entries as well, and closing then stores 0 for it.
        EXPECT_EQ(List(tUnitsPage::kPressure)->mPopup.mCount, c.shown ? 2 : 0);
        EXPECT_FALSE(mPage->ControlAt(tUnitsPage::kTemperature)->mVisible);
        EXPECT_FALSE(mPage->ControlAt(tUnitsPage::kObstruction)->mVisible);
        Tap(kEventExit);
        int32_t stored[kUnitChoices] = {};
        LoadUnitsSettings(nullptr, stored);
        EXPECT_EQ(stored[tUnitsPage::kUnitPressure], c.stored) << c.kind << c.sensors;
    }
}

}  // namespace
