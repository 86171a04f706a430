// The coordinate pages: the system list and the grid's own datum, the datum list, the Loran
// chain checks and the Map Fix page's temporary format.
#include <gtest/gtest.h>

#include <numbers>

#include "SetupPageFixture.h"
#include "gps/coords/Datum.h"
#include "graphics/controls/DropDownControl.h"
#include "graphics/controls/ListBoxControl.h"
#include "graphics/controls/NumberEntryControl.h"
#include "pages/setup/ConfigureLoranPage.h"
#include "pages/setup/ConfigureMapFixPage.h"
#include "pages/setup/CoordSystemPage.h"
#include "pages/setup/MapDatumPage.h"

using namespace setuptest;

namespace {

// Runs the coordinate pages against the record store: a test stores a record, opens a page, moves
// its controls, closes it, and then compares the stored record and the commands posted to the fake
// mailbox. The opening helpers empty the mailbox, so a later Take() returns what the test's own
// steps posted. Page methods that a test calls directly, such as Close or OnControlChanged, run
// with the window lock held, while the opening event is sent without it. The Loran and Map Fix
// fixtures build on the coordinate system page, which they keep as the parent of the page under
// test. Angles are in radians, hence this factor.
constexpr double kDegree = std::numbers::pi / 180.0;

class CoordinatePagesTest : public tSetupPageTest {
protected:
    tRefPtr<tWindow> OpenCoordSystem(const tWindowKey& key) {
        tRefPtr<tWindow> page = tCoordSystemPage::Make(Args(key));
        Open(page);
        mGroupManager->Take();
        return page;
    }
    // Moves the list cursor as the rocker does in the list's edit mode.
    void Choose(const tRefPtr<tWindow>& page, int32_t format) {
        tWindowLock lock(page->Mutex());
        auto* list = dynamic_cast<tListBoxControl*>(page->mControls[tCoordSystemPage::kList].get());
        // A fatal assertion in a helper leaves just the helper: the calling test goes on and fails
        // at its own checks.
        ASSERT_NE(list, nullptr);
        // The format number doubles as the row number, so the list has to keep its rows in format
        // order. The page hears of the move through the OnControlChanged call that follows.
        list->SetSelection(static_cast<int16_t>(format), false);
        page->OnControlChanged(tCoordSystemPage::kList);
    }
    static std::string Line(const tRefPtr<tWindow>& page, int16_t slot) {
        return Text(page->mControls[slot]->mCaption);
    }
    // The cast is dereferenced unchecked, so the slot must hold a drop-down list.
    static tDropDownControl& DropDown(const tRefPtr<tWindow>& page, int16_t slot) {
        return *dynamic_cast<tDropDownControl*>(page->mControls[slot].get());
    }
};

TEST_F(CoordinatePagesTest, AGridWithItsOwnDatumBringsItInWithANotice) {
    struct tCase {
        int32_t format;
        int32_t datumAfter;
        bool notice;
    };
    // The British grid brings in datum 132 and posts a notice. The Finnish grid and UTM leave
    // datum 0 alone and close without one.
    const tCase cases[] = {
        {kFormatBritishGrid, 132, true},
        {kFormatFinnishGrid, 0, false},
        {kFormatUtm, 0, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.format);
        StoreCoordinates(tCoordinateSettings());
        tRefPtr<tWindow> page = OpenCoordSystem(tCoordSystemPage::kMainKey);
        Choose(page, c.format);
        // The format is stored as soon as the cursor moves, but the datum waits for the page to
        // close.
        EXPECT_EQ(StoredCoordinates().mPrimaryFormat, c.format);
        EXPECT_EQ(StoredCoordinates().mDatum, 0);
        // Drops what the cursor move posted, so that the notice and the refresh below can come
        // from Close alone.
        mGroupManager->Take();
        {
            tWindowLock lock(page->Mutex());
            page->Close();
        }
        EXPECT_EQ(StoredCoordinates().mDatum, c.datumAfter);
        const std::string commands = mGroupManager->Take();
        // The trailing space matters: without it the search would also match a window whose number
        // merely starts with 2, such as "push 1/2008".
        EXPECT_EQ(commands.find("push 1/2 ") != std::string::npos, c.notice) << commands;
        EXPECT_NE(commands.find("refresh"), std::string::npos);
    }
    // Ties the number 132 used above to its row in the datum table. Searching backwards from
    // position 0 can match at the very start only, so a result of 0 means "starts with".
    EXPECT_EQ(std::string(DatumRow(132).mName).rfind("Ord. Survey G. Britain 1936", 0), 0u);
}

TEST_F(CoordinatePagesTest, TheSecondSystemWindowChecksTheMainFormat) {
    struct tCase {
        int32_t main;
        int32_t second;
        int32_t datumAfter;
    };
    // The first row picks the British grid as the second system and must keep datum 0. The second
    // row has it as the main system and picks UTM here, yet closing still brings in 132, because
    // the check looks at the main format and not at the one just chosen.
    const tCase cases[] = {
        {kFormatDegreesMinutes, kFormatBritishGrid, 0},
        {kFormatBritishGrid, kFormatUtm, 132},
    };
    for (const tCase& c : cases) {
        tCoordinateSettings stored;
        stored.mPrimaryFormat = c.main;
        StoreCoordinates(stored);
        tRefPtr<tWindow> page = OpenCoordSystem(tCoordSystemPage::kSecondKey);
        Choose(page, c.second);
        EXPECT_EQ(StoredCoordinates().mSecondaryFormat, c.second);
        EXPECT_EQ(StoredCoordinates().mPrimaryFormat, c.main);
        {
            tWindowLock lock(page->Mutex());
            page->Close();
        }
        EXPECT_EQ(StoredCoordinates().mDatum, c.datumAfter) << c.main;
        mGroupManager->Take();
    }
}

TEST_F(CoordinatePagesTest, PositionLinesFollowTheListCursor) {
    // The fix has to be in place before the page opens, as the first line is read without any
    // further update.
    SetFix(tPosition(51.5 * kDegree, -0.12 * kDegree));
    StoreCoordinates(tCoordinateSettings());
    tRefPtr<tWindow> page = OpenCoordSystem(tCoordSystemPage::kMainKey);
    const std::string minutes = Line(page, tCoordSystemPage::kLine1);
    EXPECT_EQ(minutes.rfind("N  51\xB0", 0), 0u) << minutes;
    Choose(page, kFormatUtm);
    const std::string utm = Line(page, tCoordSystemPage::kLine1);
    EXPECT_NE(utm, minutes);
    Choose(page, kFormatBritishGrid);
    EXPECT_NE(Line(page, tCoordSystemPage::kLine1), utm);
    // Returning to the first format must give the identical text, which shows that the lines are
    // worked out from the fix each time and keep nothing of the formats in between.
    Choose(page, kFormatDegreesMinutes);
    EXPECT_EQ(Line(page, tCoordSystemPage::kLine1), minutes);
}

// The list spells the MGRS formats out; the position window's caption keeps the short names.
TEST_F(CoordinatePagesTest, TheListNamesTheMgrsFormatsInFull) {
    StoreCoordinates(tCoordinateSettings());
    tRefPtr<tWindow> page = OpenCoordSystem(tCoordSystemPage::kMainKey);
    tWindowLock lock(page->Mutex());
    auto* list = dynamic_cast<tListBoxControl*>(page->mControls[tCoordSystemPage::kList].get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Text(list->Entry(3)->text), "UTM");
    EXPECT_EQ(Text(list->Entry(4)->text), "MGRS (Standard)");
    EXPECT_EQ(Text(list->Entry(5)->text), "MGRS (Std.+10)");
    // Index 4 is the same format as row 4 of the list, so the two texts differ for one and the
    // same format.
    EXPECT_STREQ(CoordinateFormatName(4)[0], "MGRS (Std)");
}

// Opens on datum 5, has the record changed to 9 meanwhile, and expects 5 after closing: the page
// writes the selection it holds without comparing it with the record.
TEST_F(CoordinatePagesTest, TheDatumPageStoresEvenAnUnchangedChoice) {
    tCoordinateSettings stored;
    stored.mDatum = 5;
    StoreCoordinates(stored);
    tRefPtr<tWindow> page = tMapDatumPage::Make(Args(tMapDatumPage::kKey));
    Open(page);
    auto* list = dynamic_cast<tListBoxControl*>(page->mControls[tMapDatumPage::kList].get());
    ASSERT_NE(list, nullptr);
    // One row per datum, which lets the datum number serve as the selection.
    EXPECT_EQ(list->mCount, kDatumCount);
    EXPECT_EQ(list->mSelection, 5);
    // Changed behind the page's back: leaving writes the page's choice again.
    stored.mDatum = 9;
    StoreCoordinates(stored);
    mGroupManager->Take();
    {
        tWindowLock lock(page->Mutex());
        page->Close();
    }
    EXPECT_EQ(StoredCoordinates().mDatum, 5);
    EXPECT_NE(mGroupManager->Take().find("refresh"), std::string::npos);
}

// Stores a chain and two secondaries, then opens the Loran page on them. The record must be
// written before the page opens, because the page takes its selections from it. Each call also
// replaces the parent page with a new one.
class LoranPageTest : public CoordinatePagesTest {
protected:
    tRefPtr<tWindow> OpenLoran(int16_t gri, char first, char second) {
        tCoordinateSettings stored;
        stored.mLoranChain = gri;
        stored.mLoranSecondary1 = first;
        stored.mLoranSecondary2 = second;
        StoreCoordinates(stored);
        mParent = OpenCoordSystem(tCoordSystemPage::kMainKey);
        tRefPtr<tWindow> page = MakeRef<tConfigureLoranPage>(mParent);
        Open(page);
        mGroupManager->Take();
        return page;
    }
    void TearDown() override {
        // Lets go of the parent while the base fixture is still up. Left to the destructor, it
        // would be released after the base TearDown had already run.
        mParent = nullptr;
        CoordinatePagesTest::TearDown();
    }
    tRefPtr<tWindow> mParent;
};

TEST_F(LoranPageTest, SecondariesAreCheckedAgainstTheChain) {
    struct tCase {
        int16_t gri;
        char first, second;
        const char* error;  // empty: accepted and stored
    };
    // The pair X and X is tried on chain 9610, which accepts X in the first row, so the refusal
    // can come only from the two being equal. The two rows for 5543 fail on the second and on the
    // first secondary in turn, and the message names the one that is missing.
    const tCase cases[] = {
        {9610, 'X', 'Y', ""},
        {9610, 'V', 'Z', ""},
        {9610, 'X', 'X', "The two secondary stations used may not be the same."},
        {5543, 'W', 'Y', "Secondary station Yankee\ndoes not exist for this Loran chain."},
        {5543, 'V', 'X', "Secondary station Victor\ndoes not exist for this Loran chain."},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.gri) + c.first + c.second);
        tRefPtr<tWindow> page = OpenLoran(c.gri, c.first, c.second);
        auto& loran = static_cast<tConfigureLoranPage&>(*page);
        // The user's choice, then leaving the page.
        {
            tWindowLock lock(page->Mutex());
            page->Close();
        }
        const std::string commands = mGroupManager->Take();
        EXPECT_EQ(Text(loran.Error()), c.error);
        if (std::string(c.error).empty()) {
            // An accepted pair posts the page's own close command, and a refused one posts a
            // message box and no close.
            EXPECT_NE(commands.find("close 1/2034"), std::string::npos) << commands;
            EXPECT_EQ(StoredCoordinates().mLoranChain, c.gri);
        } else {
            EXPECT_EQ(commands.find("close 1/2034"), std::string::npos) << commands;
            EXPECT_NE(commands.find("push 1/2 "), std::string::npos) << commands;
        }
    }
}

TEST_F(LoranPageTest, ChangeStaysAndCancelClosesWithoutStoring) {
    tRefPtr<tWindow> page = OpenLoran(9610, 'X', 'Y');
    {
        tWindowLock lock(page->Mutex());
        // Chain 5543 has no Yankee, so Close raises the message box here and does not close the
        // page. Answer 1 then leaves it open, and a second Close followed by answer 2 closes it
        // with the stored chain still 9610.
        DropDown(page, tConfigureLoranPage::kChain).SetSelection(0);       // 5543 Calcutta
        DropDown(page, tConfigureLoranPage::kSecondary2).SetSelection(3);  // Yankee
        page->Close();
        page->OnMessageBoxAnswer(1);
    }
    EXPECT_EQ(mGroupManager->Take().find("close 1/2034"), std::string::npos);
    {
        tWindowLock lock(page->Mutex());
        page->Close();
        page->OnMessageBoxAnswer(2);
    }
    EXPECT_NE(mGroupManager->Take().find("close 1/2034"), std::string::npos);
    EXPECT_EQ(StoredCoordinates().mLoranChain, 9610);
    EXPECT_EQ(StoredCoordinates().mLoranSecondary2, 'Y');
}

TEST_F(LoranPageTest, AnUnknownChainSelectsTheFirst) {
    // No chain has the GRI 1234, so the list falls back to row 0, while the secondaries still
    // follow the record.
    tRefPtr<tWindow> page = OpenLoran(1234, 'X', 'Y');
    EXPECT_EQ(DropDown(page, tConfigureLoranPage::kChain).GetSelection(), 0);
    EXPECT_EQ(Text(DropDown(page, tConfigureLoranPage::kChain).GetSelectedText()),
              "GRI 5543 - Calcutta");
    // X is row 2, just before Yankee in row 3.
    EXPECT_EQ(DropDown(page, tConfigureLoranPage::kSecondary1).GetSelection(), 2);
}

// Opens the Map Fix page over a record with the given main format and scale. Both are stored
// before the parent opens, so the two pages start from the same record.
class MapFixPageTest : public CoordinatePagesTest {
protected:
    tRefPtr<tWindow> OpenMapFix(int32_t format, int32_t scale) {
        tCoordinateSettings stored;
        stored.mPrimaryFormat = format;
        stored.mMapFixScale = scale;
        StoreCoordinates(stored);
        mParent = OpenCoordSystem(tCoordSystemPage::kMainKey);
        tRefPtr<tWindow> page = MakeRef<tConfigureMapFixPage>(mParent);
        Open(page);
        mGroupManager->Take();
        return page;
    }
    // Puts the number into the control without reporting a change, so the page has to read it on
    // closing.
    void EnterScale(const tRefPtr<tWindow>& page, int32_t scale) {
        tWindowLock lock(page->Mutex());
        dynamic_cast<tNumberEntryControl*>(page->mControls[tConfigureMapFixPage::kScale].get())
            ->SetIntValue(scale);
    }
    void TearDown() override {
        mParent = nullptr;
        CoordinatePagesTest::TearDown();
    }
    tRefPtr<tWindow> mParent;
};

TEST_F(MapFixPageTest, AMapFixFormatReadsAsDegreesMinutesWhileOpen) {
    tRefPtr<tWindow> page = OpenMapFix(kFormatMapFix, 25000);
    // Opening the page already rewrites the record. Every way out therefore has to put the Map Fix
    // format back, or the unit would stay on degrees and minutes.
    EXPECT_EQ(StoredCoordinates().mPrimaryFormat, kFormatDegreesMinutes);
    EnterScale(page, 50000);
    {
        tWindowLock lock(page->Mutex());
        page->Close();
    }
    EXPECT_EQ(StoredCoordinates().mPrimaryFormat, kFormatMapFix);
    EXPECT_EQ(StoredCoordinates().mMapFixScale, 50000);
}

TEST_F(MapFixPageTest, ClosedByAChildTheFormatComesBackButNotTheScale) {
    tRefPtr<tWindow> page = OpenMapFix(kFormatMapFix, 25000);
    EnterScale(page, 50000);
    {
        tWindowLock lock(page->Mutex());
        // The answer arrives without a call to Close. This path must restore the format by itself
        // and still leave out the scale, so 25000 survives although 50000 was entered.
        page->OnMessageBoxAnswer(2);
    }
    EXPECT_NE(mGroupManager->Take().find("close 1/2030"), std::string::npos);
    EXPECT_EQ(StoredCoordinates().mPrimaryFormat, kFormatMapFix);
    EXPECT_EQ(StoredCoordinates().mMapFixScale, 25000);
}

TEST_F(MapFixPageTest, AChosenOriginReplacesTheLinesAndIsStoredOnClosing) {
    tRefPtr<tWindow> page = OpenMapFix(kFormatDegreesMinutes, 0);
    auto& mapFix = static_cast<tConfigureMapFixPage&>(*page);
    // The lines as they read for the fix at 0, 0 that the base fixture sets, to compare with those
    // of the chosen origin.
    const std::string before = Text(mapFix.Line(tConfigureMapFixPage::kLine1));
    const tMercatorPoint origin(tPosition(45.0 * kDegree, 7.0 * kDegree));
    {
        tWindowLock lock(page->Mutex());
        mapFix.SetOrigin(origin);
    }
    const std::string after = Text(mapFix.Line(tConfigureMapFixPage::kLine1));
    EXPECT_NE(after, before);
    EXPECT_EQ(after.rfind("N  45\xB0", 0), 0u) << after;
    // Setting the origin changes the display at once but not the record, which follows on Close.
    EXPECT_FALSE(StoredCoordinates().mMapFixOrigin == origin);
    {
        tWindowLock lock(page->Mutex());
        page->Close();
    }
    EXPECT_TRUE(StoredCoordinates().mMapFixOrigin == origin);
}

}  // namespace
