// The Find Exit page: the highway and the nearest exit found at opening, the list around it
// (mirrored when reversed), the highway chooser, the keys between the field and the list, and
// the exit information asked through broker slot 2 and used once.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/controls/ColumnList.h"
#include "graphics/controls/TextEntryControl.h"
#include "pages/exits/ExitPagesTestSupport.h"
#include "pages/exits/FindExitPage.h"
#include "pages/exits/HighwayChooser.h"
#include "pages/exits/HighwayExitPage.h"

using namespace exittest;

namespace {

// What the page passed when it asked for the highway chooser. No chooser is shown; a test plays
// the user by calling chosen with page and a highway.
struct tChooser {
    int32_t opened = 0;
    tStreetName current;
    tHighwayChosenFn chosen = nullptr;
    tRefPtr<tWindow> page;
} gChooser;

void OpenChooser(const tRefPtr<tWindow>& parent, const tStreetName& current,
                 tHighwayChosenFn chosen) {
    ++gChooser.opened;
    gChooser.current = current;
    gChooser.chosen = chosen;
    // This reference keeps the window alive until gChooser is reset.
    gChooser.page = parent;
}

// Adds to the exit fixture a default list of five exits and a recorded highway chooser. Rows,
// SelectedRow and FieldText read the page as the user sees it, so the tests compare display texts
// and not internal keys.
class FindExitPageTest : public tExitPagesTest {
protected:
    void SetUp() override {
        tExitPagesTest::SetUp();
        // Exit 3 has no label, for the mile fallback. It stands at row 2, which matches the
        // default gData.nearest with index 3 and the nearestRow set below.
        gData.exits = {Exit(1, "1", "Elm St", "300"), Exit(2, "2A", "Oak Rd", "302"),
                       Exit(3, "", "Rest Area", "305"), Exit(4, "4", "Pine Ave", "307"),
                       Exit(5, "5", "Main St", "309")};
        gData.nearestRow = 2;
        gChooser = {};
        RegisterHighwayChooser(&OpenChooser);
    }
    // The chooser record is global and may hold a reference to the page, so it is cleared before
    // mPage. Without that the page would live on into the next test.
    void TearDown() override {
        RegisterHighwayChooser(nullptr);
        gChooser = {};
        mPage = nullptr;
        tExitPagesTest::TearDown();
    }
    // Empties the command queue after opening. Tests that need to see those commands open the page
    // themselves.
    void OpenPage() {
        mPage = MakeRef<tFindExitPage>(mParent, tPointRequest());
        Open(*mPage);
        Commands();
    }
    // Texts in display order, so a mirrored list comes out mirrored. It throws if the list has no
    // column.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (const tTextCell& cell : mPage->List()->mColumns.at(0).textCells)
            rows.push_back(Plain(cell.text));
        return rows;
    }
    std::string SelectedRow() {
        const tColumnList* list = mPage->List();
        // A selection of -1 becomes a huge index after the cast, so at() throws and the test fails
        // instead of reading outside the rows.
        return Rows().at(static_cast<size_t>(list->mSelection));
    }
    std::string FieldText() {
        auto* entry = dynamic_cast<tTextEntryControl*>(mPage->ControlAt(tFindExitPage::kHighway));
        tString text;
        entry->GetText(&text);
        std::string plain = Plain(text);
        // For a field of blanks alone, find_last_not_of gives npos; adding 1 wraps to 0 and the
        // whole text is erased, which is the wanted empty result.
        plain.erase(plain.find_last_not_of(' ') + 1);  // the field pads to its length
        return plain;
    }
    // Builds the answer to the request with that number. Just the label varies; the road and mile
    // are those of exit 2A in the default list.
    tRefPtr<tDataSearchReply> ExitReply(int16_t number, const char* label) {
        auto reply = MakeRef<tHighwayExitsReply>();
        reply->mNumber = static_cast<uint16_t>(number);
        tObjectInfoResult information;
        information.mFirstText = tString(label);
        information.mSecondText = tString("Oak Rd");
        information.mThirdText = tString("302");
        SetResult(reply.Get(), information);
        return tRefPtr<tDataSearchReply>(reply.Get());
    }

    tRefPtr<tFindExitPage> mPage;
};

TEST_F(FindExitPageTest, TheCursorIsSearchedWithoutRegardToDirection) {
    // A heading is set on purpose: it is still passed on, as 150, but the direction flag of 0
    // shows that it must not limit the search.
    SetPresent(tPosition(0.0, 0.0), 1.5);
    SetCursor(true, tMercatorPoint(1000, 2000));
    OpenPage();
    ASSERT_GE(gData.calls.size(), 3u);
    EXPECT_EQ(gData.calls[0], "at 1000,2000");
    EXPECT_EQ(gData.calls[1], "next 1000,2000 direction 0 heading 150 10 (Interstate)");
    // The exit found is number 3, and the page asks for up to ten exits on either side of it.
    EXPECT_EQ(gData.calls[2], "around 3 10 10");
    EXPECT_TRUE(mPage->FromCursor());
}

TEST_F(FindExitPageTest, ThePresentPositionIsSearchedAlongTheHeading) {
    SetPresent(tPosition(0.0, 0.0), 3.0);
    OpenPage();
    ASSERT_GE(gData.calls.size(), 2u);
    // Position 0.0, 0.0 becomes the point 0,0. The flag is now 1, so the heading 3.0, recorded as
    // 300, counts.
    EXPECT_EQ(gData.calls[1], "next 0,0 direction 1 heading 300 10 (Interstate)");
    EXPECT_FALSE(mPage->FromCursor());
}

TEST_F(FindExitPageTest, TheNearestRowIsSelectedAndReversedListsAreMirrored) {
    struct tCase {
        uint8_t behind;
        int16_t nearestRow;
        const char* top;
        int32_t selection;
    };
    // In a reversed list the row becomes count - 1 - row. Row 2 of five stays 2, so it cannot tell
    // a converted selection from an unconverted one; row 1 becomes 5 - 1 - 1 = 3 and can.
    const tCase cases[] = {
        {0, 2, "Exit 1 Elm St", 2},
        {1, 2, "Exit 5 Main St", 2},
        {0, 1, "Exit 1 Elm St", 1},
        {1, 1, "Exit 5 Main St", 3},
    };
    for (const tCase& c : cases) {
        gData.behind = c.behind;
        gData.nearestRow = c.nearestRow;
        // Builds a new page in each pass, because behind and nearestRow are read by the searches
        // made at opening.
        OpenPage();
        SCOPED_TRACE(c.top);
        EXPECT_EQ(Rows().front(), c.top);
        EXPECT_EQ(mPage->List()->mSelection, c.selection);
        // The selection marks the nearest exit in either order.
        EXPECT_EQ(SelectedRow(), Plain(gData.exits[c.nearestRow].mFirstText).empty()
                                     ? "Mile 305 Rest Area"
                                     : "Exit " + Plain(gData.exits[c.nearestRow].mFirstText) +
                                           " " + Plain(gData.exits[c.nearestRow].mSecondText));
        EXPECT_EQ(Rows().size(), 5u);
        EXPECT_FALSE(mPage->List()->mVScrollAllowed);
    }
}

TEST_F(FindExitPageTest, AnExitWithoutLabelShowsItsMile) {
    OpenPage();
    EXPECT_EQ(Rows().at(2), "Mile 305 Rest Area");
    EXPECT_EQ(FieldText(), "10 (Interstate)");
}

TEST_F(FindExitPageTest, WithoutAHighwayAtThePointTheFirstHighwayIsTaken) {
    gData.highwayAtPoint = false;
    OpenPage();
    // Asks for entry 4 of map 0, one row with none before it. The call is searched for anywhere in
    // the list, so its place among the others is left open.
    EXPECT_NE(std::find(gData.calls.begin(), gData.calls.end(), "names 0,4 1 0"),
              gData.calls.end());
    EXPECT_EQ(Plain(mPage->Highway().mName), "5 (Interstate)");
}

TEST_F(FindExitPageTest, NoHighwayDataShowsTheErrorAndCloses) {
    gData.highwayAtPoint = false;
    gData.firstHighway = false;
    // Opened by hand, because OpenPage would swallow the close command that is checked below.
    mPage = MakeRef<tFindExitPage>(mParent, tPointRequest());
    Open(*mPage);
    const std::string commands = Commands();
    EXPECT_NE(commands.find("close 1/2052"), std::string::npos) << commands;
    ASSERT_FALSE(mPages.empty());
    // Commands() stored the pushed windows in mPages, so the error box is the last one there.
    EXPECT_EQ(Plain(mPages.back()->mTitle), "Error");
}

TEST_F(FindExitPageTest, AFailedExitLookupClosesWithoutMessage) {
    // The first pass makes the search for the next exit return 2; the second lets it succeed and
    // makes the list around it return 1. Both must end the same way.
    for (int failing : {0, 1}) {
        gData.nextResult = failing == 0 ? 2 : 0;
        gData.aroundResult = failing == 1 ? 1 : 0;
        mPage = MakeRef<tFindExitPage>(mParent, tPointRequest());
        Open(*mPage);
        const std::string commands = Commands();
        EXPECT_NE(commands.find("close 1/2052"), std::string::npos) << commands;
        // The space after the key keeps a longer key such as 1/10 from matching.
        EXPECT_EQ(commands.find("push 1/1 "), std::string::npos) << commands;
    }
}

TEST_F(FindExitPageTest, AHighwayChosenByNameRebuildsTheList) {
    OpenPage();
    Key(*mPage, kEventEnter);
    ASSERT_EQ(gChooser.opened, 1);
    EXPECT_EQ(Plain(gChooser.current.mName), "10 (Interstate)");
    // New answers are put in place after opening, so these rows can appear only if the list is
    // built again.
    gData.exits = {Exit(8, "8", "Bay St", "40"), Exit(9, "9", "Sea Rd", "41")};
    gData.nearestRow = 1;
    gData.calls.clear();
    // Plays the user's choice by calling the stored callback with the window that the page passed.
    gChooser.chosen(gChooser.page, Highway("95", 9));
    // The calls were cleared, so this is the first search after the choice: the page does not look
    // up the highway at the point again and keeps the present position and direction flag. The
    // search gets the bare name "95", while the field shows the prefix as "I-95".
    EXPECT_EQ(gData.calls.at(0), "next 0,0 direction 1 heading 0 95");
    EXPECT_EQ(FieldText(), "I-95");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Exit 8 Bay St", "Exit 9 Sea Rd"}));
    EXPECT_EQ(SelectedRow(), "Exit 9 Sea Rd");
}

TEST_F(FindExitPageTest, DownAndExitMoveBetweenTheFieldAndTheList) {
    OpenPage();
    ASSERT_EQ(mPage->mFocus, tFindExitPage::kHighway);
    Key(*mPage, kEventDown);
    EXPECT_EQ(mPage->mFocus, tFindExitPage::kExits);
    // Entering the list also starts its selection mode, so the next keys move the row; EXIT leaves
    // that mode and returns to the field.
    EXPECT_EQ(mPage->mEditing, 1);
    Key(*mPage, kEventExit);
    EXPECT_EQ(mPage->mFocus, tFindExitPage::kHighway);
    EXPECT_EQ(mPage->mEditing, 0);
    // EXIT in the list is used up by going back to the field and must not close the page.
    EXPECT_EQ(Commands().find("close"), std::string::npos);
}

TEST_F(FindExitPageTest, WaypointAsksForTheSelectedExitAndTheAnswerIsUsedOnce) {
    // Reverses the list, so display row 0 is the last of the five exits; the request must name
    // exit 5 and not exit 1.
    gData.behind = 1;
    OpenPage();
    ASSERT_EQ(mPage->mFocus, tFindExitPage::kHighway);
    mPage->List()->SetSelection(0, true);  // the last exit, shown on top
    Key(*mPage, kEventWaypoint);
    ASSERT_EQ(mLinks.posted.size(), 1u);
    EXPECT_EQ(mLinks.posted[0], "54 #" + std::to_string(mLinks.lastNumber) + " exit 5");
    EXPECT_EQ(mPage->RequestSequence(), mLinks.lastNumber);

    // Another window's request on the same slot, answered: not this page's.
    tQueryBroker& broker = StartupSequenceHooks().QueryBroker();
    // This newer request takes over the slot, and its number differs from the one the page
    // remembers. The event is the same for both, so the page can refuse the answer only by
    // comparing numbers.
    const int16_t other = broker.FindHighwayExits(tFindExitPage::kBrokerSlot, tSearchQuery());
    broker.OnReply(*ExitReply(other, "9"));
    mPage->DeliverEvent(tFindExitPage::kExitEvent);
    EXPECT_EQ(Commands().find("push 1/2053"), std::string::npos);

    // Asks again, because the slot now belongs to the other request; the page remembers the new
    // number.
    Key(*mPage, kEventWaypoint);
    EXPECT_EQ(mPage->RequestSequence(), mLinks.lastNumber);
    broker.OnReply(*ExitReply(mLinks.lastNumber, "5"));
    mPage->DeliverEvent(tFindExitPage::kExitEvent);
    // The title checked below joins the page's highway, "10 (Interstate)" shortened to "I-10",
    // with the label "5" from the reply.
    auto* exit = Pushed<tHighwayExitPage>(tHighwayExitPage::kKey);
    ASSERT_NE(exit, nullptr);
    Open(*exit);
    EXPECT_EQ(Plain(exit->mTitle), "I-10 Exit 5");

    mPages.clear();
    // The same event once more with no new reply: the stored answer was used up, so no second page
    // may open.
    mPage->DeliverEvent(tFindExitPage::kExitEvent);
    EXPECT_EQ(Commands().find("push 1/2053"), std::string::npos);
}

TEST_F(FindExitPageTest, EnterOnTheListAsksForTheChosenExit) {
    OpenPage();
    // Moves into the list without changing the row. The nearest exit, row 2 with index 3, is still
    // selected when ENTER follows.
    Key(*mPage, kEventDown);
    Key(*mPage, kEventEnter);
    ASSERT_EQ(mLinks.posted.size(), 1u);
    EXPECT_EQ(mLinks.posted[0], "54 #" + std::to_string(mLinks.lastNumber) + " exit 3");
}

}  // namespace
