// The Initialize GPS page: its lists, the hemisphere list only for UTM, sending only after a
// change, the error boxes and the UTC estimate.
#include <gtest/gtest.h>

#include <cmath>

#include "GpsPageFixture.h"
#include "graphics/controls/CoordinateEntryControl.h"
#include "graphics/controls/DropDownControl.h"
#include "graphics/controls/TimeEntryControl.h"
#include "pages/gps/InitializeGpsPage.h"

using namespace gpstest;

namespace {

using P = tInitializeGpsPage;

// Puts a known local time and position into the monitor, opens the page, edits its controls and
// checks what closing sends to the recorded services. An edit has two steps, changing the control
// and then calling OnControlChanged, because the page sends only after a reported change. Closing
// with usable entries sends one clock setting and one start position; an unusable entry pushes a
// message box and keeps the page open. The monitor's own local time is saved and put back around
// each test.
class InitializeGpsPageTest : public tGpsPageTest {
protected:
    void SetUp() override {
        tGpsPageTest::SetUp();
        WithMonitor([this](tNavigationMonitor& m) {
            // Latitude and longitude in radians, about 40.1 degrees north and 68.8 west. The
            // northern preselection and the UTC offset expected below both follow from these
            // values.
            m.mValues.mPosition = tPosition(0.7, -1.2);
            tDateTime local;
            local.mYear = 2024;
            local.mMonth = 2;
            local.mDay = 10;
            local.mHour = 13;
            local.mMinute = 5;
            local.mSecond = 6;
            // Must come before the overwrite, or TearDown would put back the test's date instead
            // of the monitor's.
            mSavedLocal = m.mLocalTime;
            m.mLocalTime = local;
        });
    }
    void TearDown() override {
        WithMonitor([this](tNavigationMonitor& m) { m.mLocalTime = mSavedLocal; });
        tGpsPageTest::TearDown();
    }
    tRefPtr<tWindow> OpenPage() {
        tRefPtr<tWindow> page = P::Make(Args(P::kKey));
        Open(page);
        return page;
    }
    // Gives null when the slot holds another kind of control. The callers use the result
    // unchecked, so pass only list slots.
    static tDropDownControl* List(const tRefPtr<tWindow>& page, int16_t slot) {
        return dynamic_cast<tDropDownControl*>(page->mControls[slot].get());
    }
    // Both steps run under the page's lock. The second reports the edit, without which leaving
    // would send nothing.
    void Select(const tRefPtr<tWindow>& page, int16_t slot, int16_t index) {
        tWindowLock lock(page->Mutex());
        List(page, slot)->SetSelection(index);
        page->OnControlChanged(slot);
    }

    // Filled by SetUp and written back by TearDown.
    tDateTime mSavedLocal;
};

TEST_F(InitializeGpsPageTest, TheListsShowTheUnitsDateWith31Days) {
    tRefPtr<tWindow> page = OpenPage();
    EXPECT_EQ(List(page, P::kMonth)->mPopup.mCount, 12);
    // The day list keeps 31 entries even though February 2024 has 29 days; a surplus day is
    // resolved on leaving. Selections count from zero, so 1 is February and 9 is the 10th.
    EXPECT_EQ(List(page, P::kDay)->mPopup.mCount, 31);
    EXPECT_EQ(List(page, P::kYear)->mPopup.mCount, 65);
    EXPECT_EQ(List(page, P::kMonth)->GetSelection(), 1);
    EXPECT_EQ(List(page, P::kDay)->GetSelection(), 9);
    // Index 24 stands for 2024, so the list begins at 2000 and its 65 entries end at 2064.
    EXPECT_EQ(List(page, P::kYear)->GetSelection(), 24);
    EXPECT_EQ(Text(List(page, P::kMonth)->GetSelectedText()), "February");
}

TEST_F(InitializeGpsPageTest, TheHemisphereListIsShownAndReachedOnlyForUtm) {
    {
        tRefPtr<tWindow> page = OpenPage();
        EXPECT_FALSE(page->mControls[P::kHemisphere]->mVisible);
        {
            tWindowLock lock(page->Mutex());
            // Starts the Right key from the time entry, so that the move would show if a hidden
            // list could still take the focus.
            page->mFocus = P::kTime;
        }
        Key(page, kEventRight);
        EXPECT_NE(page->mFocus, P::kHemisphere);
    }
    // The inner block has released the first page. A second one is opened so that it is built
    // under format 3, which shows the list.
    SetPrimaryFormat(3);
    tRefPtr<tWindow> page = OpenPage();
    EXPECT_TRUE(page->mControls[P::kHemisphere]->mVisible);
    EXPECT_EQ(List(page, P::kHemisphere)->GetSelection(), 0);
    EXPECT_EQ(Text(List(page, P::kHemisphere)->GetSelectedText()), "Northern");
}

TEST_F(InitializeGpsPageTest, LeavingUntouchedSendsNothing) {
    tRefPtr<tWindow> page = OpenPage();
    Key(page, kEventExit);
    EXPECT_EQ(mGroupManager->Take(), "close 1/2032");
    EXPECT_TRUE(mServices.initPositions.empty());
    EXPECT_TRUE(mServices.clockSets.empty());
}

TEST_F(InitializeGpsPageTest, ADayPastTheMonthCountsOn) {
    tRefPtr<tWindow> page = OpenPage();
    // Index 30 is day 31. February 2024 ends on the 29th, so the two surplus days lead to 2 March,
    // with the time of day kept.
    Select(page, P::kDay, 30);  // 31 February 2024
    page->Close();
    ASSERT_EQ(mServices.clockSets.size(), 1u);
    const tDateTime& local = mServices.clockSets[0];
    EXPECT_EQ(local.mMonth, 3);
    EXPECT_EQ(local.mDay, 2);
    EXPECT_EQ(local.mHour, 13);
    ASSERT_EQ(mServices.initPositions.size(), 1u);
    EXPECT_NEAR(mServices.initPositions[0].mLatitude, 0.7, 1e-4);
    // West of Greenwich UTC runs ahead of the local solar time.
    const int32_t offset = mServices.initTimes[0].ToSeconds() - local.ToSeconds();
    // 1.2 radians of a full turn is 0.191 of a day, about 16501 seconds or 4 h 35 min. The check
    // allows 30 seconds either way.
    EXPECT_NEAR(offset, std::lround(1.2 * 86400 / (2 * 3.141592653589793)), 30);
}

TEST_F(InitializeGpsPageTest, TheUtcEstimateTakesTheLongitudesSolarOffset) {
    // The estimate is local time minus longitude / 2 pi x 86400. A quarter turn east takes off
    // 21600 seconds, a half turn west adds 43200.
    EXPECT_EQ(P::EstimatedUtcSeconds(100000, 0.0), 100000);
    EXPECT_EQ(P::EstimatedUtcSeconds(100000, 3.141592653589793 / 2), 100000 - 21600);
    EXPECT_EQ(P::EstimatedUtcSeconds(100000, -3.141592653589793), 100000 + 43200);
}

TEST_F(InitializeGpsPageTest, ABadTimeGivesItsBoxAndCancelClosesWithoutSending) {
    tRefPtr<tWindow> page = OpenPage();
    {
        tWindowLock lock(page->Mutex());
        // Has the layout of a time, but its hour, minutes and seconds are all out of range.
        dynamic_cast<tCharacterEntryControl*>(page->mControls[P::kTime].get())
            ->SetText(tString("29:99:99"));
        page->OnControlChanged(P::kTime);
    }
    mLinks.Take();
    page->Close();
    EXPECT_NE(mGroupManager->Take().find("push"), std::string::npos);  // the message box
    EXPECT_FALSE(page->mCloseRequested);
    // "Change" only dismisses the box so that the entry can be corrected. "Cancel" leaves the page
    // and drops the edits, so neither service may see a call.
    page->DeliverMessageBoxAnswer(1);  // "Change"
    EXPECT_FALSE(page->mCloseRequested);
    page->DeliverMessageBoxAnswer(2);  // "Cancel"
    EXPECT_TRUE(page->mCloseRequested);
    EXPECT_NE(mGroupManager->Take().find("close 1/2032"), std::string::npos);
    EXPECT_TRUE(mServices.initPositions.empty());
    EXPECT_TRUE(mServices.clockSets.empty());
}

TEST_F(InitializeGpsPageTest, ABadPositionGivesItsBox) {
    tRefPtr<tWindow> page = OpenPage();
    {
        tWindowLock lock(page->Mutex());
        auto* part = dynamic_cast<tCharacterEntryControl*>(page->mControls[P::kPart0].get());
        // Starting from the control's own text keeps its signs and separators in place, so only
        // the values become wrong and not the layout.
        tString line;
        part->GetText(&line);
        // Every digit 9: out of range in every field.
        tString broken;
        for (int32_t i = 0; i < line.Length(); ++i) {
            const uint16_t cell = line.At(i);
            // At() gives a character cell, not a char, so the bounds are taken from tStrings too
            // and the comparison stays within one coding.
            if (cell >= tString("0").At(0) && cell <= tString("9").At(0))
                broken.AppendChar('9');
            else
                broken += cell;
        }
        part->SetText(broken);
        page->OnControlChanged(P::kPart0);
    }
    page->Close();
    EXPECT_FALSE(page->mCloseRequested);
    EXPECT_NE(mGroupManager->Take().find("push"), std::string::npos);
    EXPECT_TRUE(mServices.initPositions.empty());
}

}  // namespace
