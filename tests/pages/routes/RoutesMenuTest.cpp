// The route pages reached through the landed menu actions once registered: "Route Planning"
// (item 2002) opens the Routes page unless the unit is in demo mode, and "Current Route" (item
// 2072) opens the followed route in the Edit Route page.
#include <gtest/gtest.h>

#include "pages/routes/EditRoutePage.h"
#include "pages/routes/RoutePages.h"
#include "pages/routes/RoutesPage.h"
#include "windows/actions/MenuActionLinks.h"
#include "windows/actions/MenuActions.h"
#include "windows/base/MessageBox.h"
#include "windows/base/WindowHandle.h"
#include "windows/menus/MenuItemWindow.h"
#include "windows/menus/MenuLinks.h"
#include "windows/menus/WindowManagerMenuFixture.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowFactory.h"

namespace {

// Drives the menu rows for the route pages and checks which window each one leads to. Select
// builds a row, opens it and presses Enter, then returns the commands that were posted. Windows
// pushed directly are caught in OnPosted and found again with Pushed, while the Routes page
// arrives as a key to open, which the test compares and then builds. The fake links decide what
// the actions see, so a test sets them before it calls Select.
class tFakeLinks : public tMenuActionLinks {
public:
    bool DemoMode() override { return demo; }
    bool NavigationRunning() override { return running; }
    bool LoadDestination(tDestinationTarget* out) override {
        *out = target;
        return true;
    }
    bool demo = false, running = false;
    tDestinationTarget target;
};

// The menu shows "Current Route" only while a route is followed.
class tNavigatingMenuLinks : public tMenuLinks {
public:
    bool NavigationRunning() override { return true; }
    bool NavigatingRoute() override { return true; }
};

class RoutesMenuTest : public wmtest::tMenuTest {
protected:
    void SetUp() override {
        tMenuTest::SetUp();
        RegisterMenuActions();
        RegisterMenuActionLinks(&mLinks);
        ConnectMenuLinks(&mMenuLinks);
        // The registry is emptied first, so the pages found in the tests are those that
        // RegisterRoutePages puts there.
        PageRegistry().Clear();
        RegisterRoutePages();
        mStore.DeleteAllRoutes();
        mStore.DeleteAllWaypoints();
    }
    void TearDown() override {
        // The windows are released first, while the links, the registry and the store records are
        // still in place.
        mWindows.clear();
        mStore.DeleteAllRoutes();
        mStore.DeleteAllWaypoints();
        PageRegistry().Clear();
        TheWindowFactory().Clear();
        ConnectMenuLinks(nullptr);
        RegisterMenuActionLinks(nullptr);
        tMenuTest::TearDown();
    }
    // Selects the item's row; the commands it posted.
    std::vector<wmtest::tPosted> Select(int32_t item) {
        tWindow* row = Make({kCategoryMenuRow, item}, {0, 0, 180, 20});
        EXPECT_NE(row, nullptr) << item;
        // A row that couldn't be built is reported and gives an empty list, so the caller fails on
        // its own checks instead of using a null pointer.
        if (!row) return {};
        Send(kEventOpen);
        Send(kEventEnter);
        return Posted();
    }
    // Keeps a counted reference to the pushed window, so it is still there when the test asks for
    // it after Select has returned.
    void OnPosted(const tMessage& message) override {
        if (message.mId != kGmPushWindow) return;
        const auto& push = static_cast<const tGmPushWindowMessage&>(message);
        if (tRefPtr<tWindow> window = WindowOfHandle(push.mRegistration.mHandle))
            mWindows.push_back(window);
    }
    // Returns the oldest match, not the newest. The pointer is borrowed from mWindows and is good
    // until that list is cleared.
    template <class tWindowType>
    tWindowType* Pushed() {
        for (const tRefPtr<tWindow>& window : mWindows)
            if (auto* typed = dynamic_cast<tWindowType*>(window.Get())) return typed;
        return nullptr;
    }

    tFakeLinks mLinks;
    tNavigatingMenuLinks mMenuLinks;
    std::vector<tRefPtr<tWindow>> mWindows;
};

TEST_F(RoutesMenuTest, RoutePlanningOpensTheRoutesPageOutsideDemoMode) {
    mLinks.demo = true;
    std::vector<wmtest::tPosted> posted = Select(2002);
    // In demo mode no open command may be posted; an "Error" box is pushed instead.
    EXPECT_EQ(CountPosted(posted, kGmOpenWindow), 0);
    auto* box = Pushed<tMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->mTitle, tString("Error"));
    mLinks.demo = false;
    posted = Select(2002);
    ASSERT_EQ(CountPosted(posted, kGmOpenWindow), 1);
    for (const wmtest::tPosted& p : posted)
        if (p.command == kGmOpenWindow) {
            EXPECT_TRUE(SameWindowKey(p.key, tRoutesPage::kKey));
        }
    // The window manager builds the Routes page for the key.
    tWindow* page = Make(tRoutesPage::kKey);
    EXPECT_NE(dynamic_cast<tRoutesPage*>(page), nullptr);
}

TEST_F(RoutesMenuTest, CurrentRouteOpensTheFollowedRoutesEditRoutePage) {
    uint16_t route = 0;
    ASSERT_EQ(mStore.CreateRoute(tString(), &route), 0);
    mLinks.running = true;
    // Here route is a flag saying that the target is a route, and routeIndex says which one.
    mLinks.target.route = 1;
    mLinks.target.routeIndex = static_cast<int16_t>(route);
    Select(2072);
    auto* page = Pushed<tEditRoutePage>();
    ASSERT_NE(page, nullptr);
    // Shows that the index went from the link's target through the menu action into the page.
    EXPECT_EQ(page->RouteIndex(), route);
}

}  // namespace
