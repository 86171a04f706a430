// The port pages: the Communication Port page's exclusions and immediate stores, the NMEA
// sentence mask, the DGPS beacon tuning and the DGPS status fields.
#include <gtest/gtest.h>

#include "SetupPageFixture.h"
#include "graphics/controls/CheckBoxControl.h"
#include "graphics/controls/DropDownControl.h"
#include "graphics/controls/NumberEntryControl.h"
#include "pages/setup/ComPortPage.h"
#include "pages/setup/ConfigureDgpsPage.h"
#include "pages/setup/ConfigureNmeaPage.h"
#include "pages/setup/DgpsStatusPage.h"

using namespace setuptest;

namespace {

// Checks what the port pages write and when. The pages read their settings from the fake services,
// so a test fills mServices.port or mServices.beacon before it opens a page, and afterwards looks
// at portStores and beaconStores, where each store leaves one entry. Key events go to the page
// without the window lock, while methods called directly on it run with the lock held. The DGPS
// status page takes its values from the navigation monitor instead, through a fixture of its own.
class PortPagesTest : public tSetupPageTest {
protected:
    tRefPtr<tWindow> OpenComPort() {
        tRefPtr<tWindow> page = tComPortPage::Make(Args(tComPortPage::kKey));
        Open(page);
        mGroupManager->Take();
        return page;
    }
    static tCheckBoxControl& Box(const tRefPtr<tWindow>& page, int16_t slot) {
        return *dynamic_cast<tCheckBoxControl*>(page->mControls[slot].get());
    }
};

TEST_F(PortPagesTest, ComPortShowsFiveControlsOnAShortenedPage) {
    tRefPtr<tWindow> page = OpenComPort();
    int shown = 0;
    for (int16_t slot = 0; slot < tComPortPage::kSlotCount; ++slot) {
        // A slot may hold no control at all, and labels are left out of the count.
        const tControl* control = page->mControls[slot].get();
        if (control && control->mVisible && control->GetType() != kLayoutLabel) ++shown;
    }
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(page->mH, 173);
    // The bottom is the last row inside the page, so it lies at the top plus the height less one:
    // 173 rows end at mY + 172.
    EXPECT_EQ(page->mBottom, page->mY + 172);
    // The focus walk from "Configure NMEA" goes nowhere below it.
    page->mFocus = tComPortPage::kConfigureNmea;
    Key(page, kEventDown);
    EXPECT_EQ(page->mFocus, tComPortPage::kConfigureNmea);
}

TEST_F(PortPagesTest, CheckingNmeaInputClearsTheHiddenDgpsChoicesInTheStoredRecord) {
    mServices.port.mMagnavoxDgps = true;
    mServices.port.mStarlinkDgps = true;
    tRefPtr<tWindow> page = OpenComPort();
    {
        tWindowLock lock(page->Mutex());
        // Enter acts on the control that has the focus, so the focus is placed first, and the lock
        // is released before the key is sent.
        page->mFocus = tComPortPage::kNmeaInput;
    }
    Key(page, kEventEnter);
    // Exactly one store: the checked box and both cleared choices have to arrive in the same
    // record. The fatal form also guards the index 0 below.
    ASSERT_EQ(mServices.portStores.size(), 1u);
    EXPECT_TRUE(mServices.portStores[0].mNmeaInput);
    EXPECT_FALSE(mServices.portStores[0].mMagnavoxDgps);
    EXPECT_FALSE(mServices.portStores[0].mStarlinkDgps);
}

TEST_F(PortPagesTest, CheckingNmeaOutputClearsMagnavoxEvenWhileItIsHidden) {
    mServices.port.mMagnavoxDgps = true;
    tRefPtr<tWindow> page = OpenComPort();
    {
        tWindowLock lock(page->Mutex());
        // Writing the flag tells the page nothing, so the change is reported by hand on the next
        // line.
        Box(page, tComPortPage::kNmeaOutput).mChecked = true;
        page->OnControlChanged(tComPortPage::kNmeaOutput);
    }
    ASSERT_EQ(mServices.portStores.size(), 1u);
    EXPECT_TRUE(mServices.portStores[0].mNmeaOutput);
    EXPECT_FALSE(mServices.portStores[0].mMagnavoxDgps);
}

TEST_F(PortPagesTest, ABaudChangeIsStoredAtOnce) {
    tRefPtr<tWindow> page = OpenComPort();
    {
        tWindowLock lock(page->Mutex());
        auto* baud =
            dynamic_cast<tDropDownControl*>(page->mControls[tComPortPage::kBaudRate].get());
        ASSERT_NE(baud, nullptr);
        // Index 2 is what untouched port settings give.
        EXPECT_EQ(baud->GetSelection(), 2);
        baud->SetSelection(5);
        page->OnControlChanged(tComPortPage::kBaudRate);
    }
    // The store is there although the page was never closed. Index 5 stands for 38400 baud.
    ASSERT_EQ(mServices.portStores.size(), 1u);
    EXPECT_EQ(mServices.portStores[0].mBaudIndex, 5);
    EXPECT_EQ(mServices.portStores[0].Baud(), 38400);
}

TEST_F(PortPagesTest, ConfigureNmeaOpensOverTheComPortPage) {
    tRefPtr<tWindow> page = OpenComPort();
    {
        tWindowLock lock(page->Mutex());
        page->OnButtonPressed(tComPortPage::kConfigureNmea);
    }
    EXPECT_EQ(mGroupManager->Take().rfind("push 1/2008", 0), 0u);
}

TEST_F(PortPagesTest, NmeaBoxesFollowTheMaskAndClosingRebuildsIt) {
    struct tCase {
        int32_t stored;
        bool checked[5];
        int32_t closed;
    };
    // A box is checked as soon as one of its bits is set, and closing writes all the bits of each
    // checked box. Stored 0x04 checks the second box, which closes as 0x06. Stored 0x48 checks the
    // third and fifth boxes, which close as 0x68. With 0x01 for the first box, that leaves 0x10 of
    // the full 0x7f to the fourth. Bits above 0x7f have no box, so 0x180 closes as 0, and -1, with
    // every bit set, closes as 0x7f.
    const tCase cases[] = {
        {-1, {true, true, true, true, true}, 0x7f},
        {0x01, {true, false, false, false, false}, 0x01},
        {0x04, {false, true, false, false, false}, 0x06},
        {0x40 | 0x08, {false, false, true, false, true}, 0x68},
        {0x180, {false, false, false, false, false}, 0x00},
    };
    tRefPtr<tWindow> parent = OpenComPort();
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.stored);
        mServices.beacon.mNmeaSentences = c.stored;
        mServices.beacon.mFrequency = 301.5f;
        tRefPtr<tWindow> page = MakeRef<tConfigureNmeaPage>(parent);
        Open(page);
        for (int16_t slot = 0; slot < 5; ++slot)
            EXPECT_EQ(Box(page, slot).mChecked, c.checked[slot]) << slot;
        {
            tWindowLock lock(page->Mutex());
            page->Close();
        }
        EXPECT_EQ(mServices.beacon.mNmeaSentences, c.closed);
        // The mask and the frequency share one record, so closing this page must carry the
        // frequency over unchanged.
        EXPECT_FLOAT_EQ(mServices.beacon.mFrequency, 301.5f);
        mGroupManager->Take();
    }
}

TEST(BeaconFrequencyTest, RoundsToHalfKilohertzWithinTheBand) {
    // Values go to the nearest half: 300.3 becomes 300.5 and 300.2 becomes 300.0, while 299.75,
    // midway between two steps, goes up to 300.0. The result stays from 283.5 to 325.0, so 283.2,
    // whose nearest half would be 283.0, ends at 283.5.
    const std::pair<float, float> cases[] = {
        {280.2f, 283.5f}, {330.0f, 325.0f}, {300.3f, 300.5f},  {300.2f, 300.0f},
        {283.2f, 283.5f}, {325.2f, 325.0f}, {299.75f, 300.0f}, {200.0f, 283.5f},
    };
    for (const auto& [entered, kept] : cases)
        EXPECT_FLOAT_EQ(RoundBeaconFrequency(entered), kept) << entered;
}

TEST_F(PortPagesTest, DgpsFrequencyIsKeptOnlyWhenItsEditingEnds) {
    tRefPtr<tWindow> parent = OpenComPort();
    tRefPtr<tWindow> page = MakeRef<tConfigureDgpsPage>(parent);
    Open(page);
    tWindowLock lock(page->Mutex());
    auto* entry = dynamic_cast<tNumberEntryControl*>(page->mControls[0].get());
    ASSERT_NE(entry, nullptr);
    entry->SetText(tString("280.2"));
    // While the entry is being edited, a change is only a partly typed number, so it must not be
    // stored. The same call with the flag cleared is what stores it.
    page->mEditing = 1;
    page->OnControlChanged(tConfigureDgpsPage::kFrequency);
    EXPECT_TRUE(mServices.beaconStores.empty());
    page->mEditing = 0;
    page->OnControlChanged(tConfigureDgpsPage::kFrequency);
    ASSERT_EQ(mServices.beaconStores.size(), 1u);
    EXPECT_FLOAT_EQ(mServices.beaconStores[0].mFrequency, 283.5f);
    // The entry is rewritten with the value that was kept, so the user sees 283.5 and not the
    // 280.2 typed in.
    tString shown;
    entry->GetText(&shown);
    EXPECT_EQ(Text(shown), "283.5");
}

class DgpsStatusTest : public PortPagesTest {
protected:
    tRefPtr<tWindow> OpenStatus(const tGpsStatusValues& status) {
        {
            // The monitor has its own mutex, released at the end of this block before the window
            // lock is taken, so the helper never holds both.
            tMutexLock lock(NavigationMonitor().Mutex());
            NavigationMonitor().mStatus = status;
        }
        tRefPtr<tWindow> page = tDgpsStatusPage::Make(Args(tDgpsStatusPage::kKey));
        Open(page);
        tWindowLock lock(page->Mutex());
        static_cast<tDgpsStatusPage&>(*page).ShowStatus();
        return page;
    }
};

TEST_F(DgpsStatusTest, FieldsShowTheBeaconOrDashes) {
    struct tCase {
        uint8_t valid;
        int32_t state;
        int16_t age;
        int16_t station;
        const char* title;
        const char* id;
        const char* age_text;
        const char* rate;
        const char* frequency;
    };
    // An age of 59 is shown and 60 already turns into dashes. When the valid flag is 0, the fields
    // show dashes even though a station number and an age are present, and the state still picks
    // the title. State 7 has no title of its own and gets the general one.
    const tCase cases[] = {
        {1, 0, 59, 117, "DGPS On", "117", "59", "100", "298.5"},
        {1, 2, 60, 117, "Station Bad", "117", "--", "100", "298.5"},
        // A receiver that names no station and gives no correction age.
        {1, 0, tGpsStatusValues::kNoCorrectionAge, tGpsStatusValues::kNoStationId, "DGPS On",
         "----", "--", "100", "298.5"},
        {0, 1, 5, 117, "Not Responding", "----", "--", "---", "---.-"},
        {0, 7, 5, 117, "DGPS Status", "----", "--", "---", "---.-"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.title);
        tGpsStatusValues status;
        status.mBeaconReportSeen = c.valid;
        status.mBeaconState = c.state;
        status.mCorrectionAge = c.age;
        status.mStationId = c.station;
        status.mBeaconSnr = 21;
        status.mBeaconStrength = 40;
        // A code and not the rate itself: 2 is shown as 100.
        status.mBeaconBitRate = 2;
        status.mBeaconFrequency = 298.5f;
        tRefPtr<tWindow> page = OpenStatus(status);
        auto& shown = static_cast<tDgpsStatusPage&>(*page);
        EXPECT_EQ(Text(page->mTitle), c.title);
        EXPECT_EQ(Text(shown.Shown(tDgpsStatusPage::kId)), c.id);
        EXPECT_EQ(Text(shown.Shown(tDgpsStatusPage::kAge)), c.age_text);
        EXPECT_EQ(Text(shown.Shown(tDgpsStatusPage::kBitRate)), c.rate);
        EXPECT_EQ(Text(shown.Shown(tDgpsStatusPage::kFrequency)), c.frequency);
        // These two numbers are the same in all rows, so the flag alone decides between them and
        // the dashes.
        EXPECT_EQ(Text(shown.Shown(tDgpsStatusPage::kSnr)), c.valid ? "21" : "--");
        EXPECT_EQ(Text(shown.Shown(tDgpsStatusPage::kStrength)), c.valid ? "40" : "--");
    }
}

TEST_F(DgpsStatusTest, AHeldArrowBeepsOnceAndTheReleaseRearms) {
    tRefPtr<tWindow> page = OpenStatus(tGpsStatusValues());
    mGroupManager->Take();
    // Three presses without a release are what a held key looks like. Comparing the whole mailbox
    // text with "beep" proves that there was just one.
    page->HandleEvent(kEventUp);
    page->HandleEvent(kEventUp);
    page->HandleEvent(kEventUp);
    EXPECT_EQ(mGroupManager->Take(), "beep");
    page->HandleEvent(ReleaseEvent(kEventUp));
    page->HandleEvent(kEventRight);
    EXPECT_EQ(mGroupManager->Take(), "beep");
    page->HandleEvent(ReleaseEvent(kEventRight));
    // ENT beeps on its release.
    page->HandleEvent(kEventEnter);
    // The empty text shows that pressing ENT is silent, unlike an arrow.
    EXPECT_EQ(mGroupManager->Take(), "");
    page->HandleEvent(ReleaseEvent(kEventEnter));
    EXPECT_EQ(mGroupManager->Take(), "beep");
}

}  // namespace
