// The GPS alarms page: record 24 written on every close, distances in the shown unit within
// 0.01 to 9, the anchor re-anchoring rule and the arrival box's second flag.
#include <gtest/gtest.h>

#include <cmath>

#include "GpsPageFixture.h"
#include "events/generator/EventGeneratorClient.h"
#include "graphics/controls/CheckBoxControl.h"
#include "graphics/controls/NumberEntryControl.h"
#include "pages/gps/GpsAlarmsPage.h"

using namespace gpstest;

namespace {

// Store and Stored go through the event generator client to the record store, so the tests compare
// what the page really wrote, not its controls. Record 24 is deleted before each test by the base
// fixture, which makes unset fields start from their defaults.
class GpsAlarmsPageTest : public tGpsPageTest {
protected:
    tRefPtr<tWindow> OpenPage() {
        tRefPtr<tWindow> page = tGpsAlarmsPage::Make(Args(tGpsAlarmsPage::kKey));
        Open(page);
        return page;
    }
    tGpsAlarmSettings Stored() {
        tGpsAlarmSettings settings;
        tEventGeneratorClient(&mOwner).LoadGpsAlarmSettings(&settings);
        return settings;
    }
    void Store(const tGpsAlarmSettings& settings) {
        tEventGeneratorClient(&mOwner).SaveGpsAlarmSettings(settings);
    }
    // Returns the text as displayed, so the comparisons also cover the number of decimals, as in
    // "1.00".
    static std::string Entry(const tRefPtr<tWindow>& page, int16_t slot) {
        tString text;
        dynamic_cast<tNumberEntryControl*>(page->mControls[slot].get())->GetText(&text);
        return Text(text);
    }
    // ENTER acts on the focused control, so the focus is moved first. The inner block releases the
    // page's mutex before the key events are sent.
    void Toggle(const tRefPtr<tWindow>& page, int16_t slot) {
        {
            tWindowLock lock(page->Mutex());
            page->mFocus = slot;
        }
        Key(page, kEventEnter);
    }
};

TEST_F(GpsAlarmsPageTest, LeavingUnchangedStoresTheRecordWithSmallValuesRaised) {
    tGpsAlarmSettings settings;
    // Both values lie below the smallest entry value, 0.01, and must come back raised to it
    // although nothing was edited.
    settings.arrivalDistance = 0.001;
    settings.offCourseLimit = 0.0;
    Store(settings);
    SetUnits(1, 0);  // nautical miles: the factor is 1
    tRefPtr<tWindow> page = OpenPage();
    Key(page, kEventExit);
    EXPECT_EQ(mGroupManager->Take(), "close 1/2000");
    const tGpsAlarmSettings stored = Stored();
    EXPECT_NEAR(stored.arrivalDistance, 0.01, 1e-9);
    EXPECT_NEAR(stored.offCourseLimit, 0.01, 1e-9);
    // The test never sets the radius: the default 0.17 has to survive the trip through the entry
    // and back.
    EXPECT_NEAR(stored.anchorRadius, 0.17, 1e-6);
    EXPECT_TRUE(stored.arrivalOn);
    EXPECT_EQ(mServices.anchors, 0);
}

TEST_F(GpsAlarmsPageTest, DistancesShowInTheUnitAndClampAtNine) {
    tGpsAlarmSettings settings;
    // One nautical mile is about 1.151 miles or 1.852 km, hence the 1.15 and 1.85 below. The 20.0
    // exceeds 9 in all three units, so the off-course entry reads 9.00 each time.
    settings.arrivalDistance = 1.0;
    settings.offCourseLimit = 20.0;
    Store(settings);
    const struct {
        int32_t unit;
        const char* arrival;
        const char* unitText;
    } cases[] = {{0, "1.15", "mi"}, {1, "1.00", "nm"}, {2, "1.85", "km"}};
    for (const auto& c : cases) {
        SetUnits(c.unit, 0);
        tRefPtr<tWindow> page = OpenPage();
        EXPECT_EQ(Entry(page, tGpsAlarmsPage::kArrival), c.arrival);
        EXPECT_EQ(Entry(page, tGpsAlarmsPage::kOffCourse), "9.00");
        EXPECT_EQ(Text(page->mControls[tGpsAlarmsPage::kAnchorUnit]->mCaption), c.unitText);
        page->Close();
        // The clamp applies to the shown number, so the stored limit depends on the unit: 9.00 km
        // is about 4.86 nautical miles, while 9.00 nm stays 9.
        EXPECT_NEAR(Stored().offCourseLimit, 9.0 / tGpsAlarmsPage::DistanceFactor(c.unit), 1e-6);
        // Closing overwrote the record with the clamped limit, so the original 20.0 is put back
        // for the next unit.
        Store(settings);
    }
}

TEST_F(GpsAlarmsPageTest, OnlyATouchedAnchorSwitchedOnReanchors) {
    tGpsAlarmSettings settings;
    settings.anchorOn = true;
    Store(settings);
    {
        tRefPtr<tWindow> page = OpenPage();
        // The alarm is on at opening and at closing but was not touched, so the anchor stays where
        // it was.
        page->Close();
        EXPECT_EQ(mServices.anchors, 0);
    }
    {
        tRefPtr<tWindow> page = OpenPage();
        // Off and on again ends in the state the page opened with, yet it re-anchors: being
        // touched counts, not a difference from the stored flag.
        Toggle(page, tGpsAlarmsPage::kAnchorOn);
        Toggle(page, tGpsAlarmsPage::kAnchorOn);
        page->Close();
        EXPECT_EQ(mServices.anchors, 1);
        EXPECT_TRUE(Stored().anchorOn);
    }
    {
        tRefPtr<tWindow> page = OpenPage();
        Toggle(page, tGpsAlarmsPage::kAnchorOn);
        page->Close();
        // The counter runs on through all three blocks, so 1 here means that switching the alarm
        // off added no call.
        EXPECT_EQ(mServices.anchors, 1);
        EXPECT_FALSE(Stored().anchorOn);
    }
}

TEST_F(GpsAlarmsPageTest, TheArrivalBoxAlsoSetsTheDestinationPassedAlarm) {
    for (bool on : {false, true}) {
        tGpsAlarmSettings settings;
        // Both flags start opposite to the expected result, so a single toggle of the arrival box
        // must flip the two of them together.
        settings.arrivalOn = !on;
        settings.destinationPassedOn = !on;
        Store(settings);
        tRefPtr<tWindow> page = OpenPage();
        Toggle(page, tGpsAlarmsPage::kArrivalOn);
        page->Close();
        EXPECT_EQ(Stored().arrivalOn, on);
        EXPECT_EQ(Stored().destinationPassedOn, on);
    }
}

}  // namespace
