// The Map Categories browser and the category chooser: the rows they list, the remembered row,
// the selector's choices, what ENT switches and what closing a changed browser sends.
#include <algorithm>
#include <string>
#include <vector>

#include "MapSetupFixture.h"
#include "graphics/controls/ColumnList.h"
#include "graphics/controls/SelectorControl.h"
#include "pages/mapsetup/MapCategoriesPage.h"

namespace {

using namespace mapsetuptest;
using P = tMapCategoriesPage;

// Drives the category page in both its forms, browser and chooser, with key events over the real
// record store. A test seeds categories and their flags first, then opens the page by its key and
// reads back the rows, the selector's choices and what was stored or sent. Category records and
// remembered rows last longer than one page, which the reopening tests rely on, so both are
// cleared before and after a test. The page accessors cast or follow mPage directly and need an
// open page.
class MapCategoriesPageTest : public tMapSetupTest {
protected:
    void SetUp() override {
        tMapSetupTest::SetUp();
        mStore.DeleteAllCategories();
        P::ResetRememberedRows();
    }
    void TearDown() override {
        mStore.DeleteAllCategories();
        P::ResetRememberedRows();
        tMapSetupTest::TearDown();
    }
    // A category present in the maps (and offered by the chooser when offered).
    void AddCategory(const char* name, bool offered = true,
                     std::vector<const char*> subcategories = {}) {
        mStore.SetCategoryFlag1(tString(name), 1);
        // The last argument is the offered flag. A category added with it at 0 is still present,
        // so it exists in the store but the chooser leaves it out.
        mStore.EnableCategory(tString(name), 1, offered ? 1 : 0);
        // Subcategories take the same offered value as their category, so one call cannot mix
        // offered and unoffered ones.
        for (const char* sub : subcategories)
            mStore.SetSubcategoryFlags23(tString(name), tString(sub), 1, offered ? 1 : 0);
    }
    void OpenBrowser() {
        // Lets a test open the page again: the page from the earlier opening is detached before
        // mPage is replaced. On the first opening mPage is null and this is skipped.
        if (mPage) mPage->Detach();
        Open(&P::Make, P::kBrowserKey);
    }
    void OpenChooser() {
        if (mPage) mPage->Detach();
        Open(&P::Make, P::kChooserKey);
    }
    P& Page() { return static_cast<P&>(*mPage); }
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (const tString& name : Page().RowNames()) rows.push_back(Text(name));
        return rows;
    }
    std::vector<std::string> Choices() {
        std::vector<std::string> choices;
        for (const tListEntry& choice : Page().Selector()->mChoices)
            choices.push_back(Text(choice.text));
        return choices;
    }
    int32_t Selected() { return Page().List()->mSelection; }
};

TEST_F(MapCategoriesPageTest, BrowserListsTheFixedRowsThenThePresentCategories) {
    // A category the maps do not hold (flag 2 cleared by the scan's reset).
    mStore.SetCategoryFlag1(tString("Absent"), 1);
    // The reset has to run before the AddCategory calls, or it would clear their present flags
    // too.
    mStore.ResetCategoryFlags();
    AddCategory("Lodging");
    AddCategory("Aviation");
    OpenBrowser();
    // "Aviation" is present in the store but missing here, because the cleared records leave the
    // interface in a variant that does not show it.
    const std::vector<std::string> expected = {"My Waypoints", "My Icons", "My Trails",
                                               "Lodging"};
    EXPECT_EQ(Rows(), expected);
    // Record 26's variant 2 shows "Aviation".
    tInterfaceModes modes;
    modes.variant = 2;
    tWindowManagerClient::SaveInterfaceModes(&modes);
    OpenBrowser();
    const std::vector<std::string> rows = Rows();
    // One more row than before, 4 + 1 = 5. Where "Aviation" stands among the rows is left open.
    EXPECT_EQ(rows.size(), expected.size() + 1);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Aviation"), rows.end());
}

TEST_F(MapCategoriesPageTest, RunwayExtensionsNeverListed) {
    AddCategory("Airports", true, {"Runways", "Runway Extensions"});
    OpenBrowser();
    // The fixed rows take indexes 0 to 2, so index kFixedRowCount is the first category row, here
    // "Airports". The selection is set on the list itself, not by a key, and Rebuild then refills
    // the selector for that row.
    Page().List()->SetSelection(P::kFixedRowCount, false);
    Page().Rebuild();
    // The byte \x80 in front of a choice marks it as switched on. The hex escape ends at the "R";
    // a name starting with a digit or with A to F would be swallowed into it and would need a
    // split literal.
    const std::vector<std::string> expected = {"Category On/Off", "\x80Runways"};
    EXPECT_EQ(Choices(), expected);
}

TEST_F(MapCategoriesPageTest, ReopeningReturnsToTheRememberedRowClamped) {
    AddCategory("A");
    AddCategory("B");
    AddCategory("C");
    OpenBrowser();
    EXPECT_EQ(Selected(), 0);
    // Five steps pass the three fixed rows: A is row 3, B is row 4 and C is row 5.
    for (int i = 0; i < 5; ++i) Key(kEventDown, true);
    EXPECT_EQ(Selected(), 5);
    Tap(kEventExit);
    OpenBrowser();
    EXPECT_EQ(Selected(), 5);
    // With B and C gone the reopened list has rows 0 to 3, so the remembered row 5 is pulled back
    // to the last one, 3.
    mStore.DeleteCategory(tString("C"));
    mStore.DeleteCategory(tString("B"));
    Tap(kEventExit);
    OpenBrowser();
    EXPECT_EQ(Selected(), 3);
    // The chooser remembers its own row.
    OpenChooser();
    EXPECT_EQ(Selected(), 0);
}

TEST_F(MapCategoriesPageTest, MyIconsToggleCopiesTheFlagToWindowOne) {
    tMapObjectOptions second;
    // The windows start out different: window 1 is off and window 0 has its default, on. If the
    // page flipped the two separately, the first ENT would turn window 1 on; copying turns both
    // off, and the second ENT turns both on.
    second.options[kShowIcons] = false;
    SaveMapObjectOptions(nullptr, 1, second);
    OpenBrowser();
    Key(kEventDown, true);
    Tap(kEventEnter);
    for (int16_t window = 0; window < 2; ++window) {
        tMapObjectOptions options;
        LoadMapObjectOptions(nullptr, window, &options);
        EXPECT_FALSE(options.options[kShowIcons]) << window;
    }
    Tap(kEventEnter);
    tMapObjectOptions options;
    LoadMapObjectOptions(nullptr, 1, &options);
    EXPECT_TRUE(options.options[kShowIcons]);
}

TEST_F(MapCategoriesPageTest, WaypointRowChoicesSwitchNamesAndSymbols) {
    OpenBrowser();
    const std::vector<std::string> expected = {"Category On/Off", "\x80Names", "\x80Symbols"};
    EXPECT_EQ(Choices(), expected);
    // One Right both moves the focus to the selector and steps it from choice 0 to choice 1,
    // "Names".
    Key(kEventRight, true);
    EXPECT_EQ(mPage->mFocus, P::kSelector);
    Tap(kEventEnter);
    tMapObjectOptions options;
    // Reads window 1 although the page works on window 0, so this also checks that the names flag
    // is copied across.
    LoadMapObjectOptions(nullptr, 1, &options);
    EXPECT_FALSE(options.options[kShowWaypointNames]);
    // The same row keeps its choice after the rebuild.
    EXPECT_EQ(Page().Selector()->mIndex, 1);
    // The choice has lost its \x80 mark, since names are now off.
    EXPECT_EQ(Choices()[1], "Names");
}

TEST_F(MapCategoriesPageTest, ANewCategoryRowResetsTheSelector) {
    AddCategory("Food", true, {"Pizza", "Sushi"});
    AddCategory("Fuel", true, {"Diesel"});
    OpenBrowser();
    // Three steps from row 0 reach row 3, "Food", the first row after the fixed ones; "Fuel" is
    // row 4.
    for (int i = 0; i < 3; ++i) Key(kEventDown, true);
    Key(kEventRight, true);
    Key(kEventRight, true);
    EXPECT_EQ(Page().Selector()->mIndex, 2);
    Tap(kEventEnter);
    // "on" starts at 1 so that the expected 0 has to come from the store. The other three just
    // receive the remaining flags.
    uint8_t on = 1, present = 0, offered = 0, absent = 0;
    mStore.GetSubcategoryFlags(tString("Food"), tString("Sushi"), &on, &present, &offered,
                               &absent);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(Page().Selector()->mIndex, 2);
    // Moving to "Fuel" must not carry index 2 over: that row has just "Category On/Off" and
    // "Diesel", indexes 0 and 1. The focus goes back to the list as well.
    Key(kEventDown, true);
    EXPECT_EQ(Page().Selector()->mIndex, 0);
    EXPECT_EQ(mPage->mFocus, P::kList);
}

TEST_F(MapCategoriesPageTest, ClosingAChangedBrowserSavesAndAnnounces) {
    AddCategory("Food");
    OpenBrowser();
    // A browser closed without a change must stay silent, so the counts after the second opening
    // belong to the switched category alone.
    Tap(kEventExit);
    EXPECT_EQ(mSetup.categoryChanges, 0);
    EXPECT_TRUE(mSetup.events.empty());
    OpenBrowser();
    for (int i = 0; i < 3; ++i) Key(kEventDown, true);
    // The focus is still on the list at row 3, so ENT switches the whole "Food" category off.
    Tap(kEventEnter);
    uint8_t on = 1, present = 0, offered = 0, absent = 0;
    mStore.GetCategoryFlags(tString("Food"), &on, &present, &offered, &absent);
    EXPECT_EQ(on, 0);
    EXPECT_TRUE(Page().Changed());
    Tap(kEventExit);
    EXPECT_EQ(mSetup.categoryChanges, 1);
    EXPECT_EQ(mSetup.events, std::vector<int32_t>{P::kCategoriesChangedEvent});
    EXPECT_NE(mGroupManager->Take().find("close 1/2035"), std::string::npos);
}

TEST_F(MapCategoriesPageTest, ChooserOffersOnlyOfferedEntriesAndOpensFindBy) {
    AddCategory("Food", true, {"Pizza"});
    // Present but not offered, so it must not appear among the chooser's rows.
    AddCategory("Hidden", false);
    OpenChooser();
    EXPECT_EQ(Rows(), std::vector<std::string>{"Food"});
    const std::vector<std::string> expected = {"Entire Category", "Pizza"};
    EXPECT_EQ(Choices(), expected);
    // ENT on "Entire Category" asks for the search without a subcategory, recorded as "Food".
    // After Right selects "Pizza", the waypoint key opens the search too, recorded as
    // "Food/Pizza".
    Tap(kEventEnter);
    Key(kEventRight, true);
    Tap(kEventWaypoint);
    const std::vector<std::string> opened = {"Food", "Food/Pizza"};
    EXPECT_EQ(mSetup.findBy, opened);
}

TEST_F(MapCategoriesPageTest, ChooserWithNothingToOfferReportsAndCloses) {
    // The one category is not offered, which leaves the chooser without a row.
    AddCategory("Hidden", false);
    OpenChooser();
    EXPECT_TRUE(Rows().empty());
    // The box was built as the page's child, and the page asked to close.
    EXPECT_NE(mLinks.Take().find("register"), std::string::npos);
    EXPECT_TRUE(mPage->mCloseRequested);
}

}  // namespace
