// Trail Options: which fields each criteria shows, the distance in the units' system and back
// in nautical miles, and "Flash Trails" written into each map window's own display options.
#include <gtest/gtest.h>

#include <cmath>

#include "base/settings/BaseSettings.h"
#include "graphics/controls/CheckBoxControl.h"
#include "graphics/controls/DropDownControl.h"
#include "graphics/controls/NumberEntryControl.h"
#include "map/settings/MapSettingsRecords.h"
#include "pages/trails/TrailOptionsPage.h"
#include "pages/trails/TrailPagesFixture.h"

using namespace trailtest;

namespace {

// Works the page through its control slots on the shared trail fixture. A case puts the recorder
// options, the units or the map records in place, calls Open(), changes a control and calls
// Close(). The page picks the settings up when it opens and the cases look for the changes after
// it has closed, so the order is stored values first, then Open(), then Close(), then the checks.
class TrailOptionsPageTest : public tTrailPagesTest {
protected:
    void TearDown() override {
        // Released ahead of the base tear-down, which drops the parent window the page was made
        // with and takes the recorder links away.
        mPage = nullptr;
        tTrailPagesTest::TearDown();
    }
    void Open() {
        mPage = MakeRef<tTrailOptionsPage>(mParent);
        mPage->HandleEvent(kEventOpen);
    }
    void Close() {
        // Close() is called directly here, not by way of an event, so the test takes the page's
        // lock itself.
        tWindowLock lock(mPage->Mutex());
        mPage->Close();
    }
    bool Shown(int16_t slot) { return mPage->ControlAt(slot)->mVisible; }
    void SetDistanceUnit(int32_t unit) {
        // The units are loaded first and only entry 0, the distance, is replaced; the others are
        // saved back as they were.
        int32_t units[kUnitChoices] = {};
        LoadUnitsSettings(nullptr, units);
        units[0] = unit;
        SaveUnitsSettings(nullptr, units);
    }

    tRefPtr<tTrailOptionsPage> mPage;
};

TEST_F(TrailOptionsPageTest, EachCriteriaShowsItsOwnField) {
    const struct {
        int32_t criteria;
        bool rate, distance;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}};
    for (const auto& c : cases) {
        mTrails.options.recordingMode = c.criteria;
        Open();
        EXPECT_EQ(Shown(tTrailOptionsPage::kRate), c.rate) << c.criteria;
        EXPECT_EQ(Shown(tTrailOptionsPage::kSeconds), c.rate) << c.criteria;
        EXPECT_EQ(Shown(tTrailOptionsPage::kDistance), c.distance) << c.criteria;
        EXPECT_EQ(Shown(tTrailOptionsPage::kDistanceUnit), c.distance) << c.criteria;
        // Dropped each round, so the next Open() builds a page that reads the new criteria.
        mPage = nullptr;
    }
}

TEST_F(TrailOptionsPageTest, ChangingTheCriteriaSwapsTheFields) {
    Open();
    auto* drop = dynamic_cast<tDropDownControl*>(mPage->ControlAt(tTrailOptionsPage::kCriteria));
    ASSERT_NE(drop, nullptr);
    drop->SetSelection(2);
    {
        tWindowLock lock(mPage->Mutex());
        // The test delivers the change notice itself; the fields are expected to swap at once,
        // before anything is saved.
        mPage->OnControlChanged(tTrailOptionsPage::kCriteria);
    }
    EXPECT_TRUE(Shown(tTrailOptionsPage::kDistance));
    EXPECT_FALSE(Shown(tTrailOptionsPage::kRate));
    Close();
    EXPECT_EQ(mTrails.options.recordingMode, 2);
}

TEST_F(TrailOptionsPageTest, KilometresShownAndStoredInNauticalMiles) {
    SetDistanceUnit(2);
    mTrails.options.recordingMode = 2;
    mTrails.options.distanceInterval = 0.0868976241903323;
    Open();
    auto* entry =
        dynamic_cast<tNumberEntryControl*>(mPage->ControlAt(tTrailOptionsPage::kDistance));
    ASSERT_NE(entry, nullptr);
    // Two decimals: 0.0868976 nm is 0.1609 km.
    EXPECT_FLOAT_EQ(entry->GetFloatValue(), 0.16f);
    EXPECT_EQ(PlainText(mPage->ControlAt(tTrailOptionsPage::kDistanceUnit)->mCaption), "km");
    entry->SetFloatValue(0.50f);
    Close();
    // 0.50 km / 1.852 is 0.26998 nm, so the tolerance of 0.005 takes in the rounding.
    EXPECT_NEAR(mTrails.options.distanceInterval, 0.27, 0.005);
    // The whole session may ask the recorder for one thing only, a single save of the options.
    EXPECT_EQ(windowtest::Join(mTrails.calls), "options");
}

TEST_F(TrailOptionsPageTest, FlashTrailsReachesBothWindowsWhichKeepTheirOwnFlags) {
    tMapObjectOptions first, second;
    first.options[kShowWaypoints] = false;
    second.options[kShowIcons] = false;
    // Cleared in both windows, so the box must open unchecked and a flag found set later can only
    // come from the page.
    first.options[kTrailsOnSecondPicture] = second.options[kTrailsOnSecondPicture] = false;
    SaveMapObjectOptions(nullptr, 0, first);
    SaveMapObjectOptions(nullptr, 1, second);
    Open();
    auto* box = dynamic_cast<tCheckBoxControl*>(mPage->ControlAt(tTrailOptionsPage::kFlashTrails));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->mChecked);
    box->mChecked = true;
    Close();
    tMapObjectOptions read;
    LoadMapObjectOptions(nullptr, 0, &read);
    EXPECT_TRUE(read.options[kTrailsOnSecondPicture]);
    EXPECT_FALSE(read.options[kShowWaypoints]);
    EXPECT_TRUE(read.options[kShowIcons]);
    // The same record variable is read into again: waypoints go from false to true and icons from
    // true to false, which shows that neither window received a copy of the other's flags.
    LoadMapObjectOptions(nullptr, 1, &read);
    EXPECT_TRUE(read.options[kTrailsOnSecondPicture]);
    EXPECT_TRUE(read.options[kShowWaypoints]);
    EXPECT_FALSE(read.options[kShowIcons]);
}

}  // namespace
