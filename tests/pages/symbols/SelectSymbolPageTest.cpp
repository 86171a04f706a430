// The Select Symbol dialog on the window base with the recording fakes: where the cursor
// starts, the grid edges, the pick, and the grid's pixels around the cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/symbols/SelectSymbolPage.h"
#include "windows/base/WindowTestSupport.h"

using namespace windowtest;

namespace {

// Drives the dialog with raw key events and reads the outcome in three places: Row() and Column()
// for the cursor, the fake GroupManager's command text for beeps and closing, and gPicks for the
// callback. Open makes the dialog and throws away the commands that opening caused, so what Key
// returns belongs to that key alone. The dialog is handed a plain function, which can only report
// through a global, so SetUp has to empty gPicks before each test.
std::vector<std::string> gPicks;

// Joins the window's key and the symbol into one string, so one comparison checks both who was
// told and what was picked. A null window is written as key -1, -1 instead of being dereferenced.
void OnChosen(const tRefPtr<tWindow>& window, int32_t symbol) {
    gPicks.push_back(KeyText(window ? window->mKey : tWindowKey{-1, -1}) + " " +
                     std::to_string(symbol));
}

class SelectSymbolPageTest : public tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        gPicks.clear();
        mParent =
            MakeRef<tWindow>(tWindowKey{kCategoryApplication, 3002}, tWindowRect{0, 0, 180, 240}, 0,
                             kNoMailbox, &mMutex, mContext, nullptr, 0);
    }
    void TearDown() override {
        // The dialog goes before its parent, and both go before the base teardown, because the
        // parent was built with the base fixture's mutex and context.
        mDialog = nullptr;
        mParent = nullptr;
        tWindowTest::TearDown();
    }
    void Open(int32_t symbol) {
        mDialog = MakeRef<tSelectSymbolPage>(mParent, symbol, &OnChosen);
        mDialog->HandleEvent(kEventOpen);
        mGroupManager->Take();
    }
    // Presses (and releases, unless held) a key; the GroupManager commands it caused.
    std::string Key(int32_t event, bool release = true) {
        mDialog->HandleEvent(event);
        // The release of a key is its press event plus one.
        if (release) mDialog->HandleEvent(event + 1);
        return mGroupManager->Take();
    }
    std::string Cell() {
        return std::to_string(mDialog->Row()) + "," + std::to_string(mDialog->Column());
    }

    tRefPtr<tWindow> mParent;
    tRefPtr<tSelectSymbolPage> mDialog;
};

TEST_F(SelectSymbolPageTest, CursorStartsOnTheSymbolsCell) {
    // Six columns make a row: 10007 is offset 7, so row 1, column 1, and 10041 is offset 41, so
    // row 6, column 5. Numbers outside 10000 to 10041 fall back to the first cell.
    const std::pair<int32_t, const char*> cases[] = {
        {10000, "0,0"}, {10007, "1,1"}, {10041, "6,5"}, {9999, "0,0"}, {10042, "0,0"}, {0, "0,0"},
    };
    for (const auto& [symbol, cell] : cases) {
        Open(symbol);
        EXPECT_EQ(Cell(), cell) << symbol;
        mDialog = nullptr;
    }
}

TEST_F(SelectSymbolPageTest, ArrowsMoveWithinTheGrid) {
    Open(10007);
    EXPECT_EQ(Key(kEventRight).find("beep"), std::string::npos);
    EXPECT_EQ(Cell(), "1,2");
    Key(kEventDown);
    EXPECT_EQ(Cell(), "2,2");
    // From 2,2 the cursor goes to 2,1, then 1,1, then 0,1.
    Key(kEventLeft);
    Key(kEventUp);
    Key(kEventUp);
    EXPECT_EQ(Cell(), "0,1");
}

TEST_F(SelectSymbolPageTest, EdgesBeepOncePerHold) {
    struct tCase {
        int32_t symbol;
        int32_t event;
    };
    // Two corner cells cover the four edges: 10000 has the left and the top, 10041 the right and
    // the bottom.
    const tCase cases[] = {
        {10000, kEventLeft}, {10000, kEventUp}, {10041, kEventRight}, {10041, kEventDown}};
    for (const tCase& c : cases) {
        Open(c.symbol);
        const std::string cell = Cell();
        EXPECT_EQ(Key(c.event, false), "beep") << c.event;
        // The first press was never released, so this one counts as a held key and stays silent.
        // The release below arms the beep again.
        EXPECT_EQ(Key(c.event, false), "") << "held key " << c.event;
        mDialog->HandleEvent(c.event + 1);
        EXPECT_EQ(Key(c.event, false), "beep") << "after release " << c.event;
        mDialog->HandleEvent(c.event + 1);
        EXPECT_EQ(Cell(), cell);
        mDialog = nullptr;
    }
}

TEST_F(SelectSymbolPageTest, EnterReleasePicksTheCellAndCloses) {
    Open(10000);
    Key(kEventRight);
    Key(kEventDown);
    Key(kEventDown);
    // Right once and down twice lead to row 2, column 1, which is 10000 + 2 * 6 + 1 = 10013. The
    // pick waits for the release, so the press alone must leave gPicks empty.
    mDialog->HandleEvent(kEventEnter);
    EXPECT_TRUE(gPicks.empty());
    mDialog->HandleEvent(kEventEnter + 1);
    EXPECT_EQ(mGroupManager->Take(), "close 1/2016");
    ASSERT_EQ(gPicks.size(), 1u);
    EXPECT_EQ(gPicks[0], "0/3002 10013");
}

TEST_F(SelectSymbolPageTest, ExitClosesWithoutAPick) {
    Open(10005);
    EXPECT_EQ(Key(kEventExit), "close 1/2016");
    EXPECT_TRUE(gPicks.empty());
}

// The first argument runs from 0 to 41, one for each grid cell. 42 is one past the end and must
// give an empty name.
TEST_F(SelectSymbolPageTest, NamesFollowTheGrid) {
    EXPECT_TRUE(tSelectSymbolPage::SymbolName(0, 0) == tString("Waypoint Symbol Type 1"));
    EXPECT_TRUE(tSelectSymbolPage::SymbolName(35, 0) == tString("Anchor"));
    EXPECT_TRUE(tSelectSymbolPage::SymbolName(35, 7) == tString("|1|\xDF\xEA\xEE\xF0\xFC|0|"));
    EXPECT_TRUE(tSelectSymbolPage::SymbolName(41, 0) == tString("Pier"));
    EXPECT_TRUE(tSelectSymbolPage::SymbolName(42, 0).IsEmpty());
}

}  // namespace
