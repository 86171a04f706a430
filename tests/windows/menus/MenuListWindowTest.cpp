// The menu list window: rows from the stored menus, rows left out, paging and wrap, the keys it
// passes to its rows, and a picture of the GPS Setup menu.
#include "WindowManagerMenuFixture.h"
#include "windows/menus/MenuItemWindow.h"
#include "windows/menus/MenuListWindow.h"

using wmtest::tMenuTest;

namespace {

constexpr tWindowKey kList = {1, 0};

class MenuListWindowTest : public tMenuTest {
protected:
    tMenuListWindow* Open(int32_t menu) {
        tMenuServerClient().PushMenu(menu);
        auto* list = static_cast<tMenuListWindow*>(Make(kList, {20, 30, 50, 50}));
        if (!list) return nullptr;
        Send(kEventOpen);
        return list;
    }
    tMenuItemWindow* RowWindow(tMenuListWindow* list, int16_t row) {
        return static_cast<tMenuItemWindow*>(WindowOfHandle(list->Row(row)).Get());
    }
    std::vector<int32_t> RowIds(tMenuListWindow* list) {
        std::vector<int32_t> ids;
        for (int16_t i = 0; i < list->RowCount(); ++i) ids.push_back(RowWindow(list, i)->ItemId());
        return ids;
    }
    std::vector<tWindowKey> Repeated(int32_t id, int n) {
        return std::vector<tWindowKey>(static_cast<size_t>(n), tWindowKey{4, id});
    }
    std::string Picture(tMenuListWindow* list) {
        ClearScreen();
        Send(kEventPaintActive);
        return Grid(0, 0, 179, list->mBottom);
    }
};

}  // namespace

// Thirteen rows under a title reach row 236 of the 240: they stay on one page, the list as
// high as the screen.
TEST_F(MenuListWindowTest, GpsSetupMenuShowsItsThirteenRowsOnOnePage) {
    tMenuListWindow* list = Open(3);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(RowIds(list), (std::vector<int32_t>{2006, 2007, 2010, 2008, 2066, 2050, 2048, 2033,
                                                  2062, 2057, 2051, 2018, 2013}));
    EXPECT_EQ(list->PageCount(), 1);
    EXPECT_EQ(list->PageLastRow(0), 12);
    EXPECT_EQ(list->PageLastRow(1), -1);
    // The list ignores the place it was asked for: top of the screen, 180 wide; 13 rows, the
    // title margin and 4 rows below would be 241 high.
    EXPECT_EQ((std::vector<int16_t>{list->mX, list->mY, list->mW, list->mH}),
              (std::vector<int16_t>{0, 0, 180, 240}));

    Press(kEventUp);  // wraps to the last row, on the same page
    EXPECT_EQ(list->SelectedRow(), 12);
    EXPECT_EQ(list->CurrentPage(), 0);
    EXPECT_EQ(list->mH, 240);
    ExpectGolden("gps_setup_menu", Picture(list));
}

// Fourteen rows do not fit: the first page takes twelve and the down arrow, the second the
// last two under the up arrow.
TEST_F(MenuListWindowTest, FourteenRowsPageAfterTheTwelfth) {
    StoreMenu(11, "Test", Repeated(2, 14));
    tMenuListWindow* list = Open(11);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(
        (std::vector<int16_t>{list->PageLastRow(0), list->PageLastRow(1), list->PageLastRow(2)}),
        (std::vector<int16_t>{11, 13, -1}));
    EXPECT_EQ(list->mH, 12 * 17 + 16 + 4 + 6);
    Press(kEventUp);
    EXPECT_EQ(list->CurrentPage(), 1);
    EXPECT_EQ(list->mH, 2 * 17 + 16 + 4 + 6);
}

TEST_F(MenuListWindowTest, RowsNotOfferedAreLeftOutAndTheRestCloseUp) {
    tProductFlags product;
    product.hidesGpsMenuItems = true;
    UseProduct(product);
    StoreMenu(11, "Test",
              {{4, 2006},
               {4, 13},
               {4, 2009},
               {4, 99},
               {9, 1},
               {4, 2018},
               {4, 2007},
               {4, 2063},
               {4, 2008}});
    tMenuListWindow* list = Open(11);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(RowIds(list), (std::vector<int32_t>{2006, 2007}));
}

TEST_F(MenuListWindowTest, ForgottenMenuClosesItselfAtOnce) {
    tMenuListWindow* list = Open(12);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_EQ(TheMenuServer().GetMenuDepth(), 0);
    const std::vector<wmtest::tPosted> posted = Posted();
    EXPECT_EQ(CountPosted(posted, kGmCloseWindow), 1);
}

TEST_F(MenuListWindowTest, FortyRowsGetEveryPageAndWrapBothWays) {
    // A stored menu holds at most 30 rows; the page menu adds the registered page rows.
    StoreMenu(0, "Long", Repeated(2, 30));
    for (int16_t i = 0; i < 10; ++i) tMenuServerClient().RegisterMenu({4, 3}, i);
    tMenuListWindow* list = Open(0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->RowCount(), 40);
    ASSERT_EQ(list->PageCount(), 4);
    EXPECT_EQ(
        (std::vector<int16_t>{list->PageLastRow(0), list->PageLastRow(1), list->PageLastRow(2),
                              list->PageLastRow(3), list->PageLastRow(4)}),
        (std::vector<int16_t>{11, 23, 35, 39, -1}));

    Press(kEventUp);
    EXPECT_EQ(list->SelectedRow(), 39);
    EXPECT_EQ(list->CurrentPage(), 3);
    EXPECT_EQ(list->mH, 4 * 17 + 16 + 4 + 6);  // up arrow only
    Press(kEventDown);
    EXPECT_EQ(list->SelectedRow(), 0);
    EXPECT_EQ(list->CurrentPage(), 0);
    for (int i = 0; i < 12; ++i) Press(kEventDown);
    EXPECT_EQ(list->CurrentPage(), 1);
    EXPECT_EQ(list->mH, 12 * 17 + 16 + 4 + 6 + 6);  // both arrows
    Press(kEventUp);
    EXPECT_EQ(list->SelectedRow(), 11);
    EXPECT_EQ(list->CurrentPage(), 0);
}

TEST_F(MenuListWindowTest, PageAndWaypointMenusTakeTheirRowsFromOtherMenus) {
    tMenuListWindow* list = Open(0);  // no page rows registered: the main menu
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(TheMenuServer().GetTopMenu(), 1);
    EXPECT_EQ(RowIds(list).front(), 2);

    tMenuServerClient().RegisterMenu({4, 17}, 32767);
    tMenuServerClient().RegisterMenu({4, 12}, 5);
    list = Open(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(TheMenuServer().GetTopMenu(), 0);
    EXPECT_EQ(RowIds(list), (std::vector<int32_t>{12, 17}));  // menu 0 is not stored

    list = Open(8);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(TheMenuServer().GetTopMenu(), 8);
    EXPECT_EQ(RowIds(list), (std::vector<int32_t>{2003, 2042, 2043, 2044, 2037, 2041}));
}

namespace {
int gSelects = 0;
int32_t gDirection = 0;
bool gGreyed = false;
bool gState = false;
}  // namespace

TEST_F(MenuListWindowTest, RowsActOnEnterReleaseAndGreyedRowsOnlyBeep) {
    gSelects = 0;
    tMenuItemActions actions;
    actions.select = [](tMenuItemWindow&, int32_t direction) {
        ++gSelects;
        gDirection = direction;
    };
    actions.unavailable = [](tMenuItemWindow&) { return gGreyed; };
    SetMenuItemActions(2, actions);
    StoreMenu(11, "Keys", {{4, 2}, {4, 3}});
    tMenuListWindow* list = Open(11);
    ASSERT_NE(list, nullptr);
    Posted();

    Send(kEventEnter);
    EXPECT_EQ(gSelects, 0);
    Send(kEventEnter + 1);
    EXPECT_EQ(gSelects, 1);
    EXPECT_EQ(gDirection, 3);
    Send(kEventLeft);  // first level: LEFT reaches the row on the press
    EXPECT_EQ(gSelects, 2);
    EXPECT_EQ(gDirection, 2);
    Send(kEventLeft + 1);
    Send(kEventRight);
    EXPECT_EQ(gSelects, 2);
    Send(kEventRight + 1);
    EXPECT_EQ(gSelects, 3);
    EXPECT_EQ(CountPosted(Posted(), kGmBeep), 0);

    gGreyed = true;
    Send(kEventReloadSettings);
    Press(kEventEnter);
    Press(kEventEnter);
    gGreyed = false;
    EXPECT_EQ(gSelects, 3);
    EXPECT_EQ(CountPosted(Posted(), kGmBeep), 2);  // one beep per stroke
}

TEST_F(MenuListWindowTest, OnOffRowsChangeOnlyWithEnter) {
    gState = true;
    tMenuItemActions actions;
    actions.select = [](tMenuItemWindow&, int32_t) { gState = !gState; };
    actions.state = [](tMenuItemWindow&) { return gState; };
    SetMenuItemActions(6, actions);
    StoreMenu(11, "Toggle", {{4, 6}, {4, 2}});
    tMenuListWindow* list = Open(11);
    ASSERT_NE(list, nullptr);
    tMenuItemWindow* row = RowWindow(list, 0);
    ASSERT_NE(row->CheckBox(), nullptr);
    EXPECT_TRUE(row->CheckBox()->mChecked);
    EXPECT_EQ(row->ItemTitle().Length(), 10);                // "Popup Help" keeps no dots
    EXPECT_EQ(RowWindow(list, 1)->ItemTitle().Length(), 9);  // "Screen..."
    Posted();

    Press(kEventLeft);
    EXPECT_TRUE(gState);
    EXPECT_TRUE(row->CheckBox()->mChecked);
    EXPECT_EQ(CountPosted(Posted(), kGmBeep), 1);
    Press(kEventEnter);
    EXPECT_FALSE(gState);
    EXPECT_FALSE(row->CheckBox()->mChecked);
    Press(kEventRight);
    EXPECT_FALSE(gState);
    EXPECT_FALSE(row->CheckBox()->mChecked);
    EXPECT_EQ(CountPosted(Posted(), kGmBeep), 1);
}

TEST_F(MenuListWindowTest, SubmenusStackAndLeftOrExitClosesOneLevel) {
    tMenuListWindow* first = Open(1);
    ASSERT_NE(first, nullptr);
    tMenuListWindow* second = Open(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(TheMenuServer().GetMenuDepth(), 2);
    Posted();
    Send(kEventLeft);
    EXPECT_EQ(TheMenuServer().GetMenuDepth(), 1);
    EXPECT_EQ(TheMenuServer().GetTopMenu(), 1);
    std::vector<wmtest::tPosted> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].command, kGmCloseWindow);
    EXPECT_EQ(posted[0].key.mCategory, 1);
    EXPECT_EQ(posted[0].key.mWindowId, 0);

    tMenuServerClient().PushMenu(2);
    Press(kEventPages);
    EXPECT_EQ(TheMenuServer().GetMenuDepth(), 0);
    EXPECT_EQ(CountPosted(Posted(), kGmCloseWindow), 2);
}

TEST_F(MenuListWindowTest, MenuKeySwitchesBetweenPageMenuAndMainMenu) {
    tMenuServerClient().RegisterMenu({4, 12}, 5);
    tMenuListWindow* list = Open(0);
    ASSERT_NE(list, nullptr);
    Press(kEventMenu);
    EXPECT_EQ(TheMenuServer().GetTopMenu(), 1);
    EXPECT_EQ(TheMenuServer().GetMenuDepth(), 1);
    Press(kEventMenu);
    EXPECT_EQ(TheMenuServer().GetTopMenu(), 0);
    Posted();
    tMenuServerClient().SetContextTitle(false, tString());
    list = Open(0);
    Posted();
    Press(kEventMenu);
    EXPECT_EQ(TheMenuServer().GetTopMenu(), 0);
    EXPECT_EQ(CountPosted(Posted(), kGmBeep), 1);
    tMenuServerClient().SetContextTitle(true, tString());
}
