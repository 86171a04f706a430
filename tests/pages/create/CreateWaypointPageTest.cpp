// The Create Waypoint page: opened by a short ENTER on a main page, its choices, quick save at
// the cursor or the fix with its notice, the waypoints made from the fix, the cursor and an
// entered position with their information pages, and the store's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graphics/controls/TextControl.h"
#include "pages/create/AverageWaypointPage.h"
#include "pages/create/CreatePages.h"
#include "pages/create/CreatePagesFixture.h"
#include "pages/create/CreateWaypointPage.h"
#include "pages/create/ProjectWaypointPage.h"
#include "pages/dialogs/EditPositionPage.h"
#include "pages/waypoints/WaypointInfoPage.h"
#include "windows/actions/PositionMarking.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowFactory.h"

using namespace createtest;

namespace {

class CreateWaypointPageTest : public tCreatePagesTest {
protected:
    // The page was built on the base fixture's mutex and context, so it is released before the
    // base tears down.
    void TearDown() override {
        mPage = nullptr;
        tCreatePagesTest::TearDown();
    }
    // Replaces any earlier page. Tests set the cursor and the fix beforehand, because the choices
    // offered are checked right after opening. The final Drain discards the commands of the
    // opening, so a later Commands() shows only what the test caused. A failed assertion leaves
    // this helper, not the calling test.
    void OpenPage() {
        tWindowArgs args;
        args.key = tCreateWaypointPage::kKey;
        args.rect = {0, 0, 180, 240};
        args.mutex = &mMutex;
        args.context = mContext;
        tRefPtr<tWindow> window = tCreateWaypointPage::Make(args);
        mPage = tRefPtr<tCreateWaypointPage>(dynamic_cast<tCreateWaypointPage*>(window.Get()));
        ASSERT_NE(mPage.Get(), nullptr);
        mPage->HandleEvent(kEventOpen);
        Drain();
    }
    // ENTER on the radio button of the slot, then ENTER on "Create".
    void Focus(int16_t slot) {
        // Focus is kept in two places, a flag on the control and the page's slot number, and both
        // must agree before a key is sent. Slots that hold no text control are skipped.
        for (int16_t i = 0; i < tCreateWaypointPage::kSlotCount; ++i)
            if (tTextControl* control = mPage->TextControlAt(i)) control->mFocused = i == slot;
        mPage->mFocus = slot;
    }
    void Choose(int16_t slot) {
        Focus(slot);
        Key(*mPage, kEventEnter);
    }
    // Moves the focus to the button itself, so it works whether or not the preceding choice did
    // so. Called without Choose, it runs the choice selected at opening, which is quick save.
    void Create() {
        Focus(tCreateWaypointPage::kCreate);
        Key(*mPage, kEventEnter);
    }
    bool Visible(int16_t slot) { return mPage->ControlAt(slot)->mVisible; }

    tRefPtr<tCreateWaypointPage> mPage;
};

// The page registry is global, so it is cleared before the test, to show that RegisterCreatePages
// adds the page, and again after it.
TEST_F(CreateWaypointPageTest, AShortEnterOnAMainPageOpensItOutsideEasyMode) {
    PageRegistry().Clear();
    RegisterCreatePages();
    EXPECT_TRUE(PageRegistry().HasPage(tCreateWaypointPage::kKey));
    EXPECT_EQ(TheWindowFactory().Find(tCreateWaypointPage::kKey), &tCreateWaypointPage::Make);

    tRefPtr<tWindow> main =
        MakeRef<tWindow>(tWindowKey{kCategoryApplication, 1}, tWindowRect{0, 0, 180, 240}, 0,
                         kNoMailbox, &mMutex, mContext, nullptr, 0);
    for (bool easy : {false, true}) {
        SetEasyMode(easy);
        // Throws away commands left from the previous pass, so that the search below sees only
        // what this ENTER caused.
        Drain();
        // The press and the release follow each other directly, which makes this the short ENTER.
        PositionMarking().OnMainEnterKey(*main, true);
        PositionMarking().OnMainEnterKey(*main, false);
        const std::string commands = Commands();
        // The two sides are compared as truth values: with easy false the open command must be
        // present, with easy true it must be absent.
        EXPECT_EQ(commands.find("open 1/2003") != std::string::npos, !easy) << commands;
    }
    PageRegistry().Clear();
}

// The fix is marked invalid but carries an altitude of 500 marked valid. The stored altitude of 0
// thus shows that nothing of the fix is mixed into a waypoint made at the cursor.
TEST_F(CreateWaypointPageTest, QuickSaveAtTheShownCursorNeedsNoFix) {
    SetCursor(true, tMercatorPoint(4000, -7000));
    SetFix(tPosition(0.1, 0.2), 500.0, false, true);
    OpenPage();
    EXPECT_TRUE(Visible(tCreateWaypointPage::kCursorPos));
    Create();
    // Read before BoxText, which would drain the queue and lose the close command.
    EXPECT_NE(Commands().find("close 1/2003"), std::string::npos);
    ASSERT_EQ(WaypointCount(), 1);
    const tWaypoint made = Stored(0);
    EXPECT_EQ(made.mPosition, tMercatorPoint(4000, -7000));
    EXPECT_EQ(made.mAltitude, 0);
    // Comparing the whole list checks that event 34 was posted exactly once and that nothing else
    // was posted.
    EXPECT_EQ(mMarking.events, std::vector<int32_t>{34});
    EXPECT_EQ(BoxText(),
              "Notice: The cursor position has been saved as " + PlainText(made.mName) + ".");
    // One request of 3000 ms, three seconds, comes from the notice.
    EXPECT_EQ(mTimer.delays, std::vector<int32_t>{3000});
    // Quick save reports through the notice alone; the information page belongs to the other
    // choices.
    EXPECT_EQ(LastPushed<tWaypointInfoPage>(), nullptr);
    EXPECT_EQ(tCreateWaypointPage::CreationChoice(), tCreateWaypointPage::kChoiceQuickSave);
}

// With no cursor shown the same choice falls back on the fix. Here the altitude is taken along,
// cut from 1234.9 to 1234, and the notice names the current position instead of the cursor's.
TEST_F(CreateWaypointPageTest, QuickSaveWithoutTheCursorTakesTheFix) {
    const tPosition fix(0.6, -1.2);
    SetFix(fix, 1234.9, true, true);
    OpenPage();
    EXPECT_FALSE(Visible(tCreateWaypointPage::kCursorPos));
    Create();
    ASSERT_EQ(WaypointCount(), 1);
    const tWaypoint made = Stored(0);
    EXPECT_EQ(made.mPosition, tMercatorPoint(fix));
    EXPECT_EQ(made.mAltitude, 1234);
    EXPECT_EQ(BoxText(),
              "Notice: The current position has been saved as " + PlainText(made.mName) + ".");
}

// SetUp leaves the cursor hidden and the fix invalid. Quick save therefore has no cursor to use
// and ends in the same error as the explicit current position.
TEST_F(CreateWaypointPageTest, WithoutAFixNothingIsMade) {
    for (int16_t slot : {tCreateWaypointPage::kQuickSave, tCreateWaypointPage::kCurrentPos}) {
        OpenPage();
        Choose(slot);
        Create();
        EXPECT_EQ(WaypointCount(), 0);
        EXPECT_EQ(BoxText(), "Error: The current position has not yet been acquired.");
        EXPECT_TRUE(mMarking.events.empty());
    }
}

// The fraction is cut toward zero, so -12.7 gives -12 and not -13. Converting a NaN, an infinity
// or a value beyond int32 is undefined in C++; 3.0e9, for instance, exceeds 2147483647. Such
// values must be caught before the conversion, and they are stored as -10000.
TEST_F(CreateWaypointPageTest, CurrentPosStoresTheFixAltitudeWithoutItsFraction) {
    struct tCase {
        double feet;
        int32_t stored;
    };
    const tCase cases[] = {
        {1234.9, 1234},
        {-12.7, -12},
        {0.4, 0},
        // Receiver data that is no altitude in int32.
        {std::numeric_limits<double>::quiet_NaN(), -10000},
        {std::numeric_limits<double>::infinity(), -10000},
        {3.0e9, -10000},
        {-3.0e9, -10000},
    };
    const tPosition fix(-0.3, 2.5);
    for (const tCase& c : cases) {
        // Emptying the store and the event list on each pass keeps the count at 1, the new
        // waypoint in slot 0 and the event list at a single entry.
        mStore.DeleteAllWaypoints();
        mMarking.events.clear();
        SetFix(fix, c.feet, true, true);
        OpenPage();
        Choose(tCreateWaypointPage::kCurrentPos);
        // Choosing this option has already moved the focus to the button, before Create sets it by
        // hand.
        EXPECT_EQ(mPage->mFocus, tCreateWaypointPage::kCreate);
        Create();
        ASSERT_EQ(WaypointCount(), 1) << c.feet;
        const tWaypoint made = Stored(0);
        EXPECT_EQ(made.mAltitude, c.stored) << c.feet;
        EXPECT_EQ(made.mPosition, tMercatorPoint(fix));
        EXPECT_EQ(mMarking.events, std::vector<int32_t>{34});
        tWaypointInfoPage* info = LastPushed<tWaypointInfoPage>();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Parent().Get(), mPage.Get());
        // The information page is opened by hand before its waypoint is read. Matching names then
        // show that it presents the waypoint just stored.
        info->HandleEvent(kEventOpen);
        EXPECT_EQ(PlainText(info->Waypoint().mName), PlainText(made.mName));
        EXPECT_EQ(tCreateWaypointPage::CreationChoice(), tCreateWaypointPage::kChoiceCurrent);
    }
}

// CreationChoice is static and is read here without a page object, so the choice of an earlier
// page could carry over. Opening has to reset it along with the selected radio button.
TEST_F(CreateWaypointPageTest, QuickSaveIsSelectedAtEveryOpening) {
    SetFix(tPosition(0.1, 0.1), 0.0, true, true);
    OpenPage();
    Choose(tCreateWaypointPage::kCurrentPos);
    Create();
    EXPECT_EQ(tCreateWaypointPage::CreationChoice(), tCreateWaypointPage::kChoiceCurrent);
    OpenPage();
    EXPECT_EQ(tCreateWaypointPage::CreationChoice(), tCreateWaypointPage::kChoiceQuickSave);
    EXPECT_EQ(mPage->SelectedSlot(), tCreateWaypointPage::kQuickSave);
}

TEST_F(CreateWaypointPageTest, CursorPosIsOfferedOnlyWhileTheCursorIsShown) {
    OpenPage();
    EXPECT_FALSE(Visible(tCreateWaypointPage::kCursorPos));
    // The focus passes over the hidden choice.
    Focus(tCreateWaypointPage::kCurrentPos);
    // Down from the current position lands on the entered position, although the cursor choice is
    // hidden between them.
    Key(*mPage, kEventDown);
    EXPECT_EQ(mPage->mFocus, tCreateWaypointPage::kEnteredPos);

    SetCursor(true, tMercatorPoint(-300, 900));
    // A new page is opened after the cursor appears, so the choice is evaluated afresh.
    OpenPage();
    ASSERT_TRUE(Visible(tCreateWaypointPage::kCursorPos));
    Choose(tCreateWaypointPage::kCursorPos);
    Create();
    ASSERT_EQ(WaypointCount(), 1);
    EXPECT_EQ(Stored(0).mPosition, tMercatorPoint(-300, 900));
    EXPECT_EQ(Stored(0).mAltitude, 0);
    EXPECT_NE(LastPushed<tWaypointInfoPage>(), nullptr);
}

// After quick save the focus stays on the radio button, while another choice sends it to "Create".
// Running quick save second shows that it also leaves the button when the focus was there before.
TEST_F(CreateWaypointPageTest, QuickSaveKeepsTheFocusOtherChoicesMoveItToCreate) {
    OpenPage();
    Choose(tCreateWaypointPage::kEnteredPos);
    EXPECT_EQ(mPage->mFocus, tCreateWaypointPage::kCreate);
    Choose(tCreateWaypointPage::kQuickSave);
    EXPECT_EQ(mPage->mFocus, tCreateWaypointPage::kQuickSave);
    EXPECT_EQ(mPage->SelectedSlot(), tCreateWaypointPage::kQuickSave);
}

// Both ways of saving must translate the store's codes alike: 2 means no space is left, 3 means
// the waypoint limit is reached. The fix is valid throughout, so only the forced refusal can stop
// the creation.
TEST_F(CreateWaypointPageTest, TheStoreRefusalsShowTheirBoxes) {
    struct tCase {
        int32_t refusal;
        int16_t slot;
        const char* text;
    };
    const char* full =
        "Error: Out of data storage space. Delete waypoints, routes, icons, or trails to free "
        "storage.";
    const char* limit =
        "Error: No more waypoints are allowed. You must delete an existing waypoint before "
        "another can be added.";
    const tCase cases[] = {
        {2, tCreateWaypointPage::kQuickSave, full},
        {3, tCreateWaypointPage::kQuickSave, limit},
        {2, tCreateWaypointPage::kCurrentPos, full},
        {3, tCreateWaypointPage::kCurrentPos, limit},
    };
    SetFix(tPosition(0.2, 0.2), 10.0, true, true);
    for (const tCase& c : cases) {
        mUserData.refusal = c.refusal;
        // Drops the windows of the previous case, so BoxText cannot find an older box with the
        // same text.
        mPushed.clear();
        OpenPage();
        Choose(c.slot);
        Create();
        EXPECT_EQ(BoxText(), c.text);
        EXPECT_EQ(LastPushed<tWaypointInfoPage>(), nullptr);
        EXPECT_TRUE(mMarking.events.empty());
    }
}

TEST_F(CreateWaypointPageTest, EnteredPosCreatesWhereTheDialogAnswers) {
    OpenPage();
    Choose(tCreateWaypointPage::kEnteredPos);
    Create();
    auto* dialog = LastPushed<tEditPositionPage>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Parent().Get(), mPage.Get());
    // Opening the dialog stores nothing; the waypoint is made only once a position comes back.
    EXPECT_EQ(WaypointCount(), 0);
    {
        // The dialog's answer is given directly instead of being typed. This call does not pass
        // through HandleEvent, so the test takes the page's lock itself, and the block releases it
        // before the checks go on.
        tWindowLock lock(mPage->Mutex());
        mPage->CreateAtEnteredPosition(tMercatorPoint(123, 456));
    }
    ASSERT_EQ(WaypointCount(), 1);
    EXPECT_EQ(Stored(0).mPosition, tMercatorPoint(123, 456));
    EXPECT_EQ(Stored(0).mAltitude, 0);
    EXPECT_NE(LastPushed<tWaypointInfoPage>(), nullptr);
}

// Only the hand-over is checked here: each choice opens its own dialog with this page as parent
// and is remembered as the creation choice. The dialogs are not carried through to a waypoint.
TEST_F(CreateWaypointPageTest, AverageAndProjectedOpenTheirDialogs) {
    OpenPage();
    Choose(tCreateWaypointPage::kAveragePos);
    Create();
    auto* average = LastPushed<tAverageWaypointPage>();
    ASSERT_NE(average, nullptr);
    EXPECT_EQ(average->Parent().Get(), mPage.Get());
    EXPECT_EQ(tCreateWaypointPage::CreationChoice(), tCreateWaypointPage::kChoiceAverage);

    OpenPage();
    Choose(tCreateWaypointPage::kProjectedPos);
    Create();
    auto* project = LastPushed<tProjectWaypointPage>();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->Parent().Get(), mPage.Get());
    EXPECT_EQ(tCreateWaypointPage::CreationChoice(), tCreateWaypointPage::kChoiceProjected);
}

}  // namespace
