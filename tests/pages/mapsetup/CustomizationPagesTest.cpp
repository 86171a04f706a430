// The window customisation pages: the Data Viewer's overlay boxes within the page's limit (the
// unit rule of the position field and the steering arrow, "Overlay Limit Exceeded", the set
// stored on leaving) and Customize Window's field choice written back into the screen group.
#include <string>

#include "MapSetupFixture.h"
#include "graphics/controls/ListBoxControl.h"
#include "graphics/controls/TreeListControl.h"
#include "pages/mapsetup/CustomizeWindowPage.h"
#include "pages/mapsetup/DataViewerPage.h"
#include "plotter/fields/DataFieldCatalog.h"
#include "windows/groups/GroupManager.h"

namespace {

using namespace mapsetuptest;

// Builds a screen group and its contents in the store, opens a customisation page on it, works the
// page with keys and checks both its state and what leaving writes back. The Data Viewer edits the
// box set that belongs to the current screen, within that screen's limit; Customize Window
// replaces the field of the group's active item. Both depend on the current group, so ShowGroup
// comes first, then the stored set or items, then the page. All groups belong to this mode, which
// is emptied around each test.
constexpr int32_t kMode = 1;

class CustomizationPagesTest : public tMapSetupTest {
protected:
    void SetUp() override {
        tMapSetupTest::SetUp();
        // Item indices and counts are checked as absolute numbers, so nothing may remain from an
        // earlier test.
        mStore.DeleteGroup(kMode);
    }
    void TearDown() override {
        mStore.DeleteGroup(kMode);
        // Undoes the active item that the Customize Window tests select.
        GroupManager().Group().SetActive(-1);
        tMapSetupTest::TearDown();
    }
    // The current screen: group `group` of the mode, whose active-window value is the page
    // kind the fields are offered for.
    void ShowGroup(int32_t group) {
        mStore.SetGroup(kMode, tString("Screens"), 0, 1);
        mStore.AddGroupSlot(kMode, group, tString("Screen"), 0);
        mStore.SetCurrentGroup(kMode);
        // Comes before any call of CurrentDataBoxSet, whose answer depends on the current screen.
        // Group 0 leads to set 0, for example.
        mStore.SetGroupActiveWindow(kMode, group);
    }
    // Keeps the order of the ids. The list must not be longer than the set's array, as the loop
    // does not check.
    void StoreSet(int32_t index, std::initializer_list<int32_t> ids) {
        tDataBoxSet set;
        for (int32_t id : ids) set.ids[set.count++] = id;
        SaveDataBoxSet(kNoMailbox, index, set);
    }
    tDataViewerPage& Viewer() { return static_cast<tDataViewerPage&>(*mPage); }
    // ENT on the node of a field.
    void Enter(int32_t id) {
        // The node is found by the field's first catalogue name, so the test follows a change of
        // wording there.
        Viewer().Tree()->SelectNodeByText(tString(DataFieldDef(id).name[0]));
        Tap(kEventEnter);
    }
    bool InSet(int32_t id) {
        const tDataBoxSet& set = Viewer().Set();
        for (int16_t i = 0; i < set.count; ++i)
            if (set.ids[i] == id) return true;
        return false;
    }
    // Whether the "Overlay Limit" box was pushed, with a beep, since the last call.
    bool LimitBoxShown() {
        // Take also empties the list. The tests therefore call it just before the action they
        // check, or an earlier command could count as the box.
        const std::string commands = mGroupManager->Take();
        return commands.find("push") != std::string::npos &&
               commands.find("beep") != std::string::npos;
    }
};

TEST_F(CustomizationPagesTest, FitRuleOfTheFields) {
    struct tCase {
        int32_t id;
        int32_t setIndex;
        int32_t used;
        bool fits;
    };
    // The position field takes four units and field 2005 takes one: with a limit of 8, 4 + 4 and 7
    // + 1 still fit, while 5 + 4 and 8 + 1 do not. The steering arrow takes none and fits even at
    // 8 used, but sets 2, 3, 6 and 11 refuse it even when empty.
    const tCase cases[] = {
        {kFieldSteerArrow, 0, 8, true},  {kFieldSteerArrow, 2, 0, false},
        {kFieldSteerArrow, 3, 0, false}, {kFieldSteerArrow, 6, 0, false},
        {kFieldSteerArrow, 11, 0, false}, {kFieldSteerArrow, 12, 0, true},
        {kFieldPosition, 0, 4, true},    {kFieldPosition, 0, 5, false},
        {2005, 0, 7, true},              {2005, 0, 8, false},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(tDataViewerPage::FieldFits(c.id, c.setIndex, 8, c.used), c.fits)
            << c.id << " set " << c.setIndex << " used " << c.used;
}

TEST_F(CustomizationPagesTest, WithThePositionFieldALimitOfFourTakesNothingElse) {
    ShowGroup(4);
    const int32_t setIndex = CurrentDataBoxSet(kNoMailbox);
    // The four units of this one field use up the whole limit of 4, so even a one-unit field must
    // be refused.
    StoreSet(setIndex, {kFieldPosition});
    Open(&tDataViewerPage::Make, tDataViewerPage::kKey);
    ASSERT_EQ(Viewer().Limit(), 4);
    mGroupManager->Take();
    Enter(2005);
    EXPECT_FALSE(InSet(2005));
    EXPECT_TRUE(LimitBoxShown());
    // A refused field must not keep the check mark that Enter would have given it.
    EXPECT_FALSE(Viewer().Tree()->GetCurrentFlag());
}

TEST_F(CustomizationPagesTest, AtTheLimitOnlyTheSteeringArrowFits) {
    ShowGroup(0);
    const int32_t setIndex = CurrentDataBoxSet(kNoMailbox);
    ASSERT_EQ(setIndex, 0);
    // Five boxes, but 4 + 1 + 1 + 1 + 1 = 8 units, which is exactly the limit.
    StoreSet(setIndex, {kFieldPosition, 2000, 2001, 2003, 2005});
    Open(&tDataViewerPage::Make, tDataViewerPage::kKey);
    ASSERT_EQ(Viewer().Limit(), 8);
    mGroupManager->Take();
    Enter(2006);
    EXPECT_FALSE(InSet(2006));
    EXPECT_TRUE(LimitBoxShown());
    // Adds no units, so it still goes in where field 2006 was refused just before.
    Enter(kFieldSteerArrow);
    EXPECT_TRUE(InSet(kFieldSteerArrow));
    EXPECT_FALSE(LimitBoxShown());
    EXPECT_TRUE(Viewer().Tree()->GetCurrentFlag());
}

TEST_F(CustomizationPagesTest, AFullSetTakesNoMoreSteeringArrows) {
    ShowGroup(0);
    const int32_t setIndex = CurrentDataBoxSet(kNoMailbox);
    tDataBoxSet full;
    // The arrow uses no units, so only the size of the array can stop it. The same id may stand in
    // the set many times, and the loop leaves `count` at the maximum.
    for (full.count = 0; full.count < kMaxDataBoxes; ++full.count)
        full.ids[full.count] = kFieldSteerArrow;
    SaveDataBoxSet(kNoMailbox, setIndex, full);
    Open(&tDataViewerPage::Make, tDataViewerPage::kKey);
    mGroupManager->Take();
    Viewer().Tree()->SelectNodeByText(tString(DataFieldDef(kFieldSteerArrow).name[0]));
    // The arrow's node shows checked; unchecking it and checking it again refills the set.
    Tap(kEventEnter);
    // Unchecking takes out one entry, not every entry with that id.
    EXPECT_EQ(Viewer().Set().count, kMaxDataBoxes - 1);
    Tap(kEventEnter);
    EXPECT_EQ(Viewer().Set().count, kMaxDataBoxes);
    // Clears the check mark by hand while the set is still full, so that the next Enter asks to
    // add a box instead of removing one.
    Viewer().Tree()->SetCurrentFlag(false);
    Tap(kEventEnter);
    EXPECT_EQ(Viewer().Set().count, kMaxDataBoxes);
    EXPECT_TRUE(LimitBoxShown());
}

TEST_F(CustomizationPagesTest, UncheckingRemovesTheBoxWhenLeaving) {
    ShowGroup(0);
    const int32_t setIndex = CurrentDataBoxSet(kNoMailbox);
    StoreSet(setIndex, {2000, 2001, 2003});
    Open(&tDataViewerPage::Make, tDataViewerPage::kKey);
    Enter(2001);
    EXPECT_FALSE(Viewer().Tree()->GetCurrentFlag());
    Tap(kEventExit);
    tDataBoxSet stored;
    // Reads the store, not the page, to show that leaving saved the set. The remaining ids close
    // the gap, so 2003 moves from index 2 to 1.
    LoadDataBoxSet(kNoMailbox, setIndex, &stored);
    ASSERT_EQ(stored.count, 2);
    EXPECT_EQ(stored.ids[0], 2000);
    EXPECT_EQ(stored.ids[1], 2003);
    EXPECT_NE(mGroupManager->Take().find("select 1/0"), std::string::npos);
}

TEST_F(CustomizationPagesTest, CustomizePreselectsTheShownFieldAndWritesTheChoiceBack) {
    ShowGroup(6);
    uint16_t item = 0;
    // Two windows side by side, 90 wide each. The left edge later tells which one was changed.
    mStore.AddGroupSlotItem(kMode, 6, {0, 2001}, 0, 20, 90, 40, 0, &item);
    mStore.AddGroupSlotItem(kMode, 6, {0, 2003}, 90, 20, 90, 40, 0, &item);
    // Makes the second window active. The page must preselect its field, 2003, and not that of the
    // first.
    GroupManager().Group().SetActive(1);
    Open(&tCustomizeWindowPage::Make, tCustomizeWindowPage::kKey);
    auto& page = static_cast<tCustomizeWindowPage&>(*mPage);
    auto* list = dynamic_cast<tListBoxControl*>(mPage->ControlAt(tCustomizeWindowPage::kFields));
    ASSERT_TRUE(list);
    EXPECT_EQ(page.RowField(list->mSelection), 2003);
    Key(kEventDown, true);
    // Takes the new field from the row the list has reached, so the test does not depend on the
    // order of the offered fields.
    const int32_t chosen = page.RowField(list->mSelection);
    EXPECT_NE(chosen, 2003);
    Tap(kEventExit);
    tWindowKey key;
    int16_t left = 0, top = 0, width = 0, height = 0, option = 0;
    // The new field must be found at the same index with the same left edge. Together with the
    // count of 2 below, this shows a replacement and not an added window.
    ASSERT_EQ(mStore.ReadGroupSlotItem(kMode, 6, 1, &key, &left, &top, &width, &height, &option),
              0);
    EXPECT_EQ(key.mWindowId, chosen);
    EXPECT_EQ(left, 90);
    uint16_t count = 0;
    mStore.GetGroupSlotItemCount(kMode, 6, &count);
    EXPECT_EQ(count, 2);
    const std::string commands = mGroupManager->Take();
    EXPECT_NE(commands.find("select 1/6"), std::string::npos) << commands;
    // After the group is selected again, the changed window is chosen by its left and top corner.
    EXPECT_NE(commands.find("choose 90,20"), std::string::npos) << commands;
}

TEST_F(CustomizationPagesTest, CustomizeKeepsTheWindowWhenTheScreenIsFull) {
    ShowGroup(6);
    uint16_t item = 0;
    // Fills the screen with 30 windows of the same field. Each takes its own index as left edge,
    // so a moved or replaced one can be recognised.
    for (int16_t i = 0; i < 30; ++i)
        mStore.AddGroupSlotItem(kMode, 6, {0, 2005}, i, 20, 90, 40, 0, &item);
    GroupManager().Group().SetActive(3);
    Open(&tCustomizeWindowPage::Make, tCustomizeWindowPage::kKey);
    Key(kEventDown, true);
    Tap(kEventExit);
    uint16_t count = 0;
    mStore.GetGroupSlotItemCount(kMode, 6, &count);
    // The choice made with the Down key is dropped: no window is added, and item 3 keeps both its
    // field and its place.
    EXPECT_EQ(count, 30);
    tWindowKey key;
    int16_t left = 0, top = 0, width = 0, height = 0, option = 0;
    mStore.ReadGroupSlotItem(kMode, 6, 3, &key, &left, &top, &width, &height, &option);
    EXPECT_EQ(key.mWindowId, 2005);
    EXPECT_EQ(left, 3);
}

TEST_F(CustomizationPagesTest, CustomizeWritesBackAnUnchangedField) {
    ShowGroup(6);
    uint16_t item = 0;
    mStore.AddGroupSlotItem(kMode, 6, {0, 2005}, 0, 20, 90, 40, 0, &item);
    GroupManager().Group().SetActive(0);
    Open(&tCustomizeWindowPage::Make, tCustomizeWindowPage::kKey);
    // Leaves without touching the list. The window must still be there at index 0 with its field,
    // and still be chosen by its corner as after a real change.
    Tap(kEventExit);
    tWindowKey key;
    int16_t left = 0, top = 0, width = 0, height = 0, option = 0;
    ASSERT_EQ(mStore.ReadGroupSlotItem(kMode, 6, 0, &key, &left, &top, &width, &height, &option),
              0);
    EXPECT_EQ(key.mWindowId, 2005);
    EXPECT_NE(mGroupManager->Take().find("choose 0,20"), std::string::npos);
}

}  // namespace
