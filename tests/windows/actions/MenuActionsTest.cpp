/*
 * Drives menu items from selection to effect and checks what they cause: commands posted to
 * GroupManager, message boxes, changes in the data store, and calls that arrive at fakes. The
 * fixture registers the fakes and recording page makers before a test body runs and withdraws them
 * afterwards. A typical test sets fields of a fake, selects an item by its number, then reads the
 * posted commands, the captured boxes, the fake's log or the list of opened pages. Actions that
 * wait for an answer take a second step, in which the test calls the remembered row with a button
 * number or an event.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/NumberedHandle.h"
#include "windows/actions/MenuActionLinks.h"
#include "windows/actions/MenuActionLinksServices.h"
#include "windows/actions/MenuActions.h"
#include "windows/actions/NavigateTrail.h"
#include "windows/actions/UserDataFunctions.h"
#include "windows/base/MessageBox.h"
#include "windows/groups/GroupManager.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/menus/MenuItemWindow.h"
#include "windows/menus/MenuLinks.h"
#include "windows/menus/SoftwareInfo.h"
#include "windows/menus/WindowManagerMenuFixture.h"
#include "windows/registry/PageRegistry.h"

using namespace wmtest;

namespace {

// Reads the character from above the low eight bits of each text element, so an element of 0x4100
// gives 0x41, 'A'. That is enough for the plain ASCII texts compared here; whatever the low byte
// holds is dropped.
std::string Utf(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(text.At(i) >> 8);
    return out;
}

// What the actions asked of EventGenerator.
class tFakeLinks : public tMenuActionLinks {
public:
    bool DemoMode() override { return demo; }
    bool PositionValid() override { return valid; }
    bool NavigationRunning() override { return running; }
    bool CursorFlag() override { return cursor; }
    int16_t ActiveMapWindow() override { return activeMap; }
    void CancelNavigation() override { log += "cancel;"; }
    void GoToCursor() override { log += "cursor;"; }
    void GoToWaypoint(int16_t w) override { log += "goto " + std::to_string(w) + ";"; }
    void ReloadSettings() override { log += "reload;"; }
    void PostEvent(int32_t e) override { log += "event " + std::to_string(e) + ";"; }
    bool LoadRequireDgps() override { return requireDgps; }
    void SaveRequireDgps(bool on) override { requireDgps = on; }
    int16_t LoadActiveTrail() override { return activeTrail; }
    void SaveActiveTrail(int16_t t) override { activeTrail = t; }
    void OnAllRoutesDeleted() override { log += "routes gone;"; }
    void OnAllWaypointsDeleted() override { log += "waypoints gone;"; }
    void OnRouteDeleted(int16_t) override { log += "route gone;"; }
    // Counted instead of logged, so the exact log comparisons stay the same however many waypoints
    // a deletion reports.
    void OnWaypointDeleted(int16_t) override { ++waypointNotices; }
    void StartRouteNavigation(int16_t route) override { followed.push_back(route); }
    int32_t LocalTimeSeconds() override { return 4242; }
    // Always succeeds: a test steers the destination through the fields of target, not through a
    // failure here.
    bool LoadDestination(tDestinationTarget* out) override {
        *out = target;
        return true;
    }
    // The trail conversion comes in two halves. This one just notes the trail number; the points
    // are handed over later by TakeRouteFromTrail, when the test delivers event 23 to the row.
    void CreateRouteFromTrail(int16_t trail) override { requestedTrail = trail; }
    // Copies the points even when it returns false, so a caller has to go by the result and not by
    // whether the list is empty.
    bool TakeRouteFromTrail(std::vector<tMercatorPoint>* points) override {
        *points = trailPoints;
        return trailReady;
    }
    tSelectedMapItem SelectedItem(int16_t) override { return selected; }

    bool demo = false, valid = false, running = false, cursor = false, requireDgps = false;
    int16_t activeMap = 0;
    int16_t activeTrail = 2;
    // A start value that no test uses as a trail number, so a request that was never made cannot
    // pass for trail 2 or for the -1 of no active trail.
    int16_t requestedTrail = -5;
    int waypointNotices = 0;
    // Each logged call adds its text and a semicolon, so one string comparison checks which calls
    // came, in what order and how often. Two cancels would read "cancel;cancel;".
    std::string log;
    std::vector<int16_t> followed;
    tDestinationTarget target;
    bool trailReady = true;
    std::vector<tMercatorPoint> trailPoints;
    tSelectedMapItem selected;
};

class tFakeServices : public tMenuActionLinksServices {
public:
    // The mask keeps the row index within the two map windows: 0 and 1 stay as they are, and any
    // other number falls on one of them by its lowest bit.
    bool GetMapFlag(int16_t w, tMapFlag f) override { return flags[w & 1][f]; }
    void SetMapFlag(int16_t w, tMapFlag f, bool on) override { flags[w & 1][f] = on; }
    bool LoadMapsLinked() override { return linked; }
    void SaveMapsLinked(bool on) override { linked = on; }
    bool GetGpsPowerMode(int32_t* mode, int32_t* period) override {
        *mode = powerMode;
        *period = powerPeriod;
        return true;
    }
    void SetGpsPowerMode(int32_t mode, int32_t period) override {
        powerMode = mode;
        powerPeriod = period;
    }
    void GpsAutoSearch() override { ++autoSearches; }
    void PostRescanMaps() override { ++rescans; }
    int32_t CountCardMapFiles(bool poi) override { return poi ? poiFiles : mapFiles; }
    int32_t FindMapItemsAt(const tMercatorPoint&, const tString& name,
                           tCountedHandle* item) override {
        // Recorded before the result is decided, so a search that finds nothing still shows the
        // name it was given.
        searchedNames.push_back(Utf(name));
        *item = foundItem >= 0 ? MakeNumberedHandle(foundItem) : tCountedHandle();
        // Zero means found, following foundItem: 77 gives handle 77 and 0, while the default -1
        // gives an empty handle and 1.
        return foundItem >= 0 ? 0 : 1;
    }
    bool GetItemPosition(const tCountedHandle&, tMercatorPoint* out) override {
        *out = tMercatorPoint(5, 6);
        return true;
    }

    bool SimulatorOn() override { return simulating; }

    bool simulating = false;
    bool flags[2][5] = {};
    bool linked = false;
    int32_t powerMode = 0, powerPeriod = 4000;
    int autoSearches = 0, rescans = 0;
    int32_t poiFiles = 0, mapFiles = 0;
    int32_t foundItem = -1;
    std::vector<std::string> searchedNames;
};

// Notes the routes whose waypoint names were asked for. The mailbox address is ignored, and
// nothing is renamed in the store.
class tFakeUserData : public tUserDataFunctions {
public:
    void UpdateRouteWaypointNames(int16_t route, const tMailboxAddress*) override {
        named.push_back(route);
    }
    std::vector<int16_t> named;
};

// The child pages built through the registry.
std::vector<std::string> gPages;

// Answers yes to both questions throughout, independently of mLinks.running. The running field
// therefore affects what the actions ask, while the menus' own questions see a followed route from
// the start.
class tNavigatingMenuLinks : public tMenuLinks {
public:
    bool NavigationRunning() override { return true; }
    bool NavigatingRoute() override { return true; }
};

// Stands in as the maker of a page whose window is never looked at: registering it makes the page
// count as built, and the tests then check the posted open command alone.
tRefPtr<tWindow> MakeNothing(const tWindowArgs&) { return tRefPtr<tWindow>(); }

// Ties the fakes, the captured windows and the store together for one test. The fakes are members
// registered by address, so SetUp and TearDown must stay in step: a registration added to one
// needs its withdrawal in the other, or a pointer to a destroyed member outlives the test.
class MenuActionsTest : public tMenuTest {
protected:
    void SetUp() override {
        tMenuTest::SetUp();
        RegisterMenuActions();
        RegisterMenuActionLinks(&mLinks);
        RegisterMenuActionLinksServices(&mServices);
        ConnectMenuLinks(&mMenuLinks);
        RegisterUserDataFunctions(&mUserData);
        PageRegistry().Clear();
        gPages.clear();
        // These makers build no window. Each writes the kind of page and its number to gPages, as
        // in "trail 4", so the order and the arguments of page openings can be compared as text.
        tPageRegistry::tMakers makers;
        makers.waypointInfo = [](const tRefPtr<tWindow>&, bool stored, int16_t number,
                                 const tCountedHandle& item, int32_t, bool) {
            gPages.push_back(stored ? "waypoint " + std::to_string(number)
                                    : "item " + std::to_string(HandleNumber(item)));
        };
        makers.tideStation = [](const tRefPtr<tWindow>&, const tCountedHandle& item) {
            gPages.push_back("tide " + std::to_string(HandleNumber(item)));
        };
        makers.portInfo = [](const tRefPtr<tWindow>&, const tCountedHandle& item) {
            gPages.push_back("port " + std::to_string(HandleNumber(item)));
        };
        makers.objectInfo = [](const tRefPtr<tWindow>&, const tCountedHandle& item) {
            gPages.push_back("objects " + std::to_string(HandleNumber(item)));
        };
        makers.editTrail = [](const tRefPtr<tWindow>&, int16_t trail) {
            gPages.push_back("trail " + std::to_string(trail));
        };
        makers.editRoute = [](const tRefPtr<tWindow>&, int16_t route) {
            gPages.push_back("route " + std::to_string(route));
        };
        PageRegistry().SetMakers(makers);
        // Tests count waypoints and look them up by position, and the home test relies on there
        // being none, so routes and waypoints left in the store must go first.
        mStore.DeleteAllRoutes();
        mStore.DeleteAllWaypoints();
    }
    void TearDown() override {
        // The window handles go first, while the fakes are still registered, because dropping the
        // handle of a trail notice cancels its run. The links are withdrawn after that, and the
        // base fixture is torn down last.
        mPushed.clear();
        mBoxes.clear();
        mStore.DeleteAllRoutes();
        mStore.DeleteAllWaypoints();
        PageRegistry().Clear();
        TheWindowFactory().Clear();
        ConnectMenuLinks(nullptr);
        RegisterUserDataFunctions(nullptr);
        RegisterMenuActionLinks(nullptr);
        RegisterMenuActionLinksServices(nullptr);
        tMenuTest::TearDown();
    }

    // Builds a fresh row and opens it, so its state reflects the fakes as they are now. Null when
    // no window could be made for the item. The cast is unchecked and relies on the row category
    // yielding tMenuItemWindow.
    tMenuItemWindow* Row(int32_t item) {
        tWindow* row = Make({kCategoryMenuRow, item}, {0, 0, 180, 20});
        if (row) Send(kEventOpen);
        return static_cast<tMenuItemWindow*>(row);
    }
    // Selects the item's row and returns the commands it posted; boxes go to mBoxes.
    std::vector<tPosted> Select(int32_t item) {
        tMenuItemWindow* row = Row(item);
        EXPECT_NE(row, nullptr) << item;
        // EXPECT_NE reports and carries on, and the ASSERT forms cannot be used in a function that
        // returns a value, so the null row has to be turned away by hand.
        if (!row) return {};
        // Kept for the second step of an action: the answer to a box or the trail event is
        // delivered to this same row. Row alone does not set it.
        mRow = row;
        Send(kEventEnter);
        return Commands();
    }
    // Drains GroupManager's mailbox, keeping the message boxes pushed.
    std::vector<tPosted> Commands() { return Posted(); }
    // Sees each message as the mailbox is drained. Window pushes alone matter here, and the id is
    // tested before the downcast because only that id carries the registration read below.
    void OnPosted(const tMessage& message) override {
        if (message.mId != kGmPushWindow) return;
        const auto& push = static_cast<const tGmPushWindowMessage&>(message);
        // GroupManager keeps the pushed window's handle while it is stacked.
        mPushed.push_back(push.mRegistration.mHandle);
        tRefPtr<tWindow> window = WindowOfHandle(push.mRegistration.mHandle);
        // The key is compared before the cast, so other pushed windows keep their handle in
        // mPushed but never enter mBoxes. The reference held in mBoxes keeps the box readable
        // after GroupManager is done with it.
        if (window && SameWindowKey(window->mKey, tMessageBox::kKey))
            mBoxes.push_back(tRefPtr<tMessageBox>(static_cast<tMessageBox*>(window.Get())));
    }
    std::string LastBoxTitle() { return mBoxes.empty() ? "" : Utf(mBoxes.back()->mTitle); }
    // Walks the positions 0 to count - 1 and translates each into a slot before reading the name,
    // since the position in the list and the slot number need not agree.
    int RouteCountNamed(const char* name) {
        uint16_t count = 0;
        mStore.GetRouteCount(&count);
        int n = 0;
        for (int16_t p = 0; p < count; ++p) {
            uint16_t slot = 0;
            tString routeName;
            mStore.GetRouteIndexAt(p, &slot);
            mStore.ReadRouteName(slot, &routeName);
            // The comparison adds 1 for a match and 0 otherwise. Duplicates are counted, which is
            // how a leftover second "(Home)" route would show.
            n += Utf(routeName) == name;
        }
        return n;
    }
    uint16_t WaypointCount() {
        uint16_t count = 0;
        mStore.GetWaypointCount(&count);
        return count;
    }

    tFakeLinks mLinks;
    tFakeServices mServices;
    tNavigatingMenuLinks mMenuLinks;
    tFakeUserData mUserData;
    // Does not own the row; it is the one from the latest Select.
    tMenuItemWindow* mRow = nullptr;
    std::vector<tRefPtr<tMessageBox>> mBoxes;
    std::vector<tCountedHandle> mPushed;
};

TEST_F(MenuActionsTest, PageItemsOpenTheirPageOnlyOnceItIsBuilt) {
    struct tCase {
        int32_t item;
        int32_t page;
    };
    // Pairs of menu item and page number: selecting item 2 must ask for page 4. Each item is
    // selected twice, before and after its page is registered, so registration is the one thing
    // that changes between the two results.
    const tCase cases[] = {{2, 4},       {8, 11},      {2001, 2000}, {2023, 2017},
                           {2042, 2037}, {2066, 2071}, {2071, 2074}};
    for (const tCase& c : cases) {
        EXPECT_EQ(CountPosted(Select(c.item), kGmOpenWindow), 0) << "not built: " << c.item;
        ASSERT_TRUE(PageRegistry().RegisterPage({kCategoryPage, c.page}, MakeNothing));
        std::vector<tPosted> posted = Select(c.item);
        ASSERT_EQ(CountPosted(posted, kGmOpenWindow), 1) << c.item;
        for (const tPosted& p : posted)
            if (p.command == kGmOpenWindow) {
                EXPECT_EQ(p.key.mWindowId, c.page) << c.item;
            }
    }
    // Overlay Data, Tides and Currents ask for pages no subsystem builds.
    for (int32_t item : {11, 2055, 2056}) EXPECT_EQ(CountPosted(Select(item), kGmOpenWindow), 0);
}

TEST_F(MenuActionsTest, CheckedPagesRefuseWithAnErrorBox) {
    // Both pages are registered up front. Otherwise a missing page would also yield no open
    // command, and the refusal by demo mode or by an invalid position would prove nothing.
    PageRegistry().RegisterPage({kCategoryPage, 2010}, MakeNothing);
    PageRegistry().RegisterPage({kCategoryPage, 2013}, MakeNothing);
    mLinks.demo = true;
    EXPECT_EQ(CountPosted(Select(2002), kGmOpenWindow), 0);
    EXPECT_EQ(LastBoxTitle(), "Error");
    mLinks.demo = false;
    EXPECT_EQ(CountPosted(Select(2002), kGmOpenWindow), 1);
    // Emptied so that the next "Error" title has to come from item 2011 and not from the refusal
    // of item 2002.
    mBoxes.clear();
    EXPECT_EQ(CountPosted(Select(2011), kGmOpenWindow), 0);
    EXPECT_EQ(LastBoxTitle(), "Error");
    mLinks.valid = true;
    EXPECT_EQ(CountPosted(Select(2011), kGmOpenWindow), 1);
}

TEST_F(MenuActionsTest, ConfirmationsActOnlyOnYes) {
    struct tCase {
        int32_t item;
        const char* effect;
    };
    const tCase cases[] = {
        {2020, "cancel;"},
        {2036, "routes gone;waypoints gone;"},
        {2052, "event 34;"},
    };
    // Item 2020 is unavailable while no navigation runs, so without this its confirmation could
    // not be tested.
    mLinks.running = true;
    for (const tCase& c : cases) {
        mBoxes.clear();
        Select(c.item);
        ASSERT_EQ(mBoxes.size(), 1u) << c.item;
        EXPECT_EQ(LastBoxTitle(), "Warning");
        EXPECT_EQ(mBoxes.back()->ButtonCount(), 2);
        // Cleared after the selection, so the log holds just what the answers cause. Answers 0 and
        // 2 must leave it empty; 1 must produce the effect once, which the exact comparison with
        // the expected text ensures.
        mLinks.log.clear();
        for (int16_t answer : {0, 2}) mRow->OnMessageBoxAnswer(answer);
        EXPECT_EQ(mLinks.log, "") << c.item;
        mRow->OnMessageBoxAnswer(1);
        EXPECT_EQ(mLinks.log, c.effect) << c.item;
    }
    EXPECT_EQ(mLinks.activeTrail, -1);  // Clear Trail forgets the active trail
    Select(2008);
    mRow->OnMessageBoxAnswer(1);
    EXPECT_EQ(mServices.autoSearches, 1);
}

TEST_F(MenuActionsTest, ResetOptionsKeepsTheSurvivingRecordsAndSwitchesToEnglish) {
    const int32_t kept[] = {25, 33, 34, 35, 36, 85, 86, 96, 102};
    // Fills every id from 1 to 106 so that absence afterwards can only mean deletion. Without
    // this, an id that never had a record would look as if the reset had removed it.
    for (int32_t id = 1; id <= 106; ++id) {
        tByteStream stream;
        stream.WriteUInt8(3);
        mStore.WriteSettingsRecord(id, 0, stream);
    }
    Select(4);
    mRow->OnMessageBoxAnswer(1);
    for (int32_t id = 1; id <= 106; ++id) {
        tByteStream stream;
        const bool present = mStore.ReadSettingsRecord(id, 0, stream) == 0;
        const bool keep = std::find(std::begin(kept), std::end(kept), id) != std::end(kept);
        // 26 and 64 come back at once with their defaults (the rebuild and English).
        if (id != 26 && id != 64) {
            EXPECT_EQ(present, keep) << id;
        }
    }
    // Starts at -1 so that a GetLanguage which writes nothing cannot pass for language 0.
    int32_t language = -1;
    tGroupManagerClient().GetLanguage(&language);
    EXPECT_EQ(language, 0);
    EXPECT_EQ(mLinks.log, "reload;");
    EXPECT_EQ(mServices.rescans, 1);
    EXPECT_GE(CountPosted(Commands(), kGmRestartInterface), 1);
    // The fixture clears routes and waypoints but not settings records, so the ones that survive
    // the reset are removed here.
    for (int32_t id : kept) mStore.DeleteSettingsRecord(id);
}

TEST_F(MenuActionsTest, LinkedMapsTakeTheActiveWindowsNewValue) {
    // Window 1 is active and off, window 0 is on. Linked, the active window flips to on and window
    // 0 takes that value; flipping each by itself would have turned window 0 off. Unlinked, the
    // second selection turns window 1 off and leaves window 0 on.
    mLinks.activeMap = 1;
    mServices.flags[0][tFakeServices::kRangeRings] = true;
    mServices.flags[1][tFakeServices::kRangeRings] = false;
    mServices.linked = true;
    Select(2028);
    EXPECT_TRUE(mServices.flags[0][tFakeServices::kRangeRings]);
    EXPECT_TRUE(mServices.flags[1][tFakeServices::kRangeRings]);
    mServices.linked = false;
    Select(2028);
    EXPECT_TRUE(mServices.flags[0][tFakeServices::kRangeRings]);
    EXPECT_FALSE(mServices.flags[1][tFakeServices::kRangeRings]);

    // Popup information always leaves both windows equal.
    mServices.flags[0][tFakeServices::kPopupInfo] = true;
    // The windows start unequal, 0 on and 1 off, and the maps are unlinked at this point. Window 1
    // is active and flips to on, and both end on.
    Select(2039);
    EXPECT_TRUE(mServices.flags[0][tFakeServices::kPopupInfo]);
    EXPECT_TRUE(mServices.flags[1][tFakeServices::kPopupInfo]);
}

TEST_F(MenuActionsTest, RequireDgpsForcesFullPowerOnlyWhenSwitchedOn) {
    // Mode 2 differs from the forced mode 0, so a change is visible. The first selection switches
    // the option off and must leave the mode alone; the second switches it on, and the period goes
    // from 4000 to 1000 along with the mode.
    mServices.powerMode = 2;
    mLinks.requireDgps = true;
    Select(2033);
    EXPECT_FALSE(mLinks.requireDgps);
    EXPECT_EQ(mServices.powerMode, 2);
    Select(2033);
    EXPECT_TRUE(mLinks.requireDgps);
    EXPECT_EQ(mServices.powerMode, 0);
    EXPECT_EQ(mServices.powerPeriod, 1000);
}

TEST_F(MenuActionsTest, AvailabilityFollowsNavigationCursorAndViewMode) {
    // A new row is made for each check, so the second group of results comes from the changed
    // fakes and not from a row opened earlier.
    EXPECT_TRUE(Row(2020)->Unavailable());
    EXPECT_TRUE(Row(2021)->Unavailable());
    mLinks.running = true;
    mLinks.cursor = true;
    EXPECT_FALSE(Row(2020)->Unavailable());
    EXPECT_FALSE(Row(2021)->Unavailable());
    EXPECT_TRUE(Row(2037)->Unavailable());  // no street index
    EXPECT_FALSE(Row(11)->Unavailable());
}

TEST_F(MenuActionsTest, GoHomeWithoutHomeWaypointRefuses) {
    // SetUp emptied the store, so no home waypoint can exist. The empty log then shows that no
    // "goto" was sent besides the error.
    Select(2047);
    EXPECT_EQ(LastBoxTitle(), "Error");
    EXPECT_EQ(mLinks.log, "");
}

TEST_F(MenuActionsTest, SoftwareInfoNamesVersionAndDataSources) {
    mServices.mapFiles = 2;
    Select(1);
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(LastBoxTitle(), "Software Info");
    const std::string text = Utf(SoftwareInfoText(kNoMailbox, 0));
    const size_t line = text.find('\n');
    ASSERT_NE(line, std::string::npos);
    // Compares from the first line break on, so the heading line is left open. The two map files
    // come from mapFiles, and "none" from poiFiles, which is still 0.
    EXPECT_EQ(text.substr(line),
              "\nVersion 1.4.0\nBuild: PC-Linux\n\nPoints of interest: none\n"
              "Map data: 2 map files on the card");
}

// ---- Navigate Trail ----------------------------------------------------------------------

std::vector<tMercatorPoint> TrailOf(int n) {
    // Gives each point coordinates that reveal its index: TrailOf(3) runs from (1000, 2000) to
    // (1002, 2002), so a reversed order is easy to recognise.
    std::vector<tMercatorPoint> points;
    for (int i = 0; i < n; ++i) points.push_back(tMercatorPoint(1000 + i, 2000 + i));
    return points;
}

TEST_F(MenuActionsTest, NavigateTrailFollowsTheTrailBackAndReplacesTheOldHomeRoute) {
    mLinks.trailPoints = TrailOf(3);
    // Selecting shows the notice and requests the active trail, 2 in the fake. No route is
    // followed yet; that waits for event 23 below, which fetches the points, closes the notice and
    // starts the navigation.
    Select(2054);
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(LastBoxTitle(), "Working...");
    EXPECT_EQ(mLinks.requestedTrail, 2);
    mRow->OnEvent(23);
    std::vector<tPosted> posted = Commands();
    ASSERT_EQ(CountPosted(posted, kGmCloseWindow), 1);
    EXPECT_EQ(RouteCountNamed("(Home)"), 1);
    ASSERT_EQ(mLinks.followed.size(), 1u);
    const int16_t route = mLinks.followed[0];
    uint16_t count = 0;
    mStore.GetRouteWaypointCount(route, &count);
    ASSERT_EQ(count, 3);
    uint16_t first = 0;
    tWaypoint waypoint;
    mStore.GetRouteWaypoint(route, 0, &first);
    ASSERT_EQ(mStore.ReadWaypoint(first, &waypoint), 0);
    EXPECT_EQ(waypoint.mPosition, tMercatorPoint(1002, 2002));  // the trail's end comes first
    EXPECT_EQ(waypoint.mKind, 1);
    EXPECT_EQ(waypoint.mSymbol, 10043);
    EXPECT_EQ(waypoint.mTime, 4242);
    EXPECT_EQ(mUserData.named, std::vector<int16_t>{route});  // named before it is followed

    // A waypoint of the user's own in the old route survives the second run.
    tWaypoint own;
    own.mName = tString("OWN");
    own.mPosition = tMercatorPoint(7, 7);
    uint16_t ownSlot = 0;
    ASSERT_EQ(mStore.CreateWaypoint(own, &ownSlot), 0);
    // Position 3 is just behind the three generated points at 0 to 2, so the old route now mixes
    // points made by the action with one it must not delete.
    ASSERT_EQ(mStore.InsertRouteWaypoint(route, 3, ownSlot), 0);
    mBoxes.clear();
    Select(2054);
    // Checked before event 23: the three generated points of the old route are already deleted by
    // the selection itself, and the user's waypoint is not among them.
    EXPECT_EQ(mLinks.waypointNotices, 3);
    mRow->OnEvent(23);
    EXPECT_EQ(RouteCountNamed("(Home)"), 1);
    EXPECT_EQ(WaypointCount(), 4);  // three new points and the user's own
    EXPECT_EQ(mStore.ReadWaypoint(ownSlot, &waypoint), 0);
    EXPECT_EQ(mLinks.followed.size(), 2u);
}

TEST_F(MenuActionsTest, NavigateTrailStopsAtAFullRouteWithOneMessage) {
    uint16_t maxPoints = 0;
    tDataStorageClient::GetMaxRoutePoints(&maxPoints);
    // Twenty points more than a route can hold. The surplus must lead to one error box, not
    // twenty, and the shortened route is still followed.
    mLinks.trailPoints = TrailOf(maxPoints + 20);
    Select(2054);
    // Removes the "Working..." notice from the list, so the count of one further down covers the
    // error box alone.
    mBoxes.clear();
    mRow->OnEvent(23);
    Commands();
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(LastBoxTitle(), "Error");
    ASSERT_EQ(mLinks.followed.size(), 1u);
    uint16_t count = 0;
    mStore.GetRouteWaypointCount(mLinks.followed[0], &count);
    EXPECT_EQ(count, maxPoints);
    EXPECT_EQ(WaypointCount(), maxPoints);  // the point the route refused was deleted again
}

TEST_F(MenuActionsTest, NavigateTrailEndsItsNoticeWhenNoRouteCameAndExitCancels) {
    mLinks.trailReady = false;
    Select(2054);
    mBoxes.clear();
    mRow->OnEvent(23);
    EXPECT_EQ(CountPosted(Commands(), kGmCloseWindow), 1);
    EXPECT_EQ(LastBoxTitle(), "Error");
    EXPECT_TRUE(mLinks.followed.empty());

    mLinks.trailReady = true;
    mLinks.trailPoints = TrailOf(2);
    mBoxes.clear();
    Select(2054);
    ASSERT_EQ(mBoxes.size(), 1u);
    // Leaving the notice cancels the run. The answer that arrives afterwards must create no route,
    // although the trail's points are ready to be taken.
    mBoxes.back()->HandleEvent(kEventExit);
    mBoxes.back()->HandleEvent(kEventExit + 1);
    Commands();
    mRow->OnEvent(23);  // the answer of a cancelled run
    EXPECT_EQ(RouteCountNamed("(Home)"), 0);
    EXPECT_TRUE(mLinks.followed.empty());

    // The notice closed by any other means (the menus closing) cancels its run too.
    Select(2054);
    EXPECT_TRUE(NavigateTrailWaiting());
    // These handles stand for GroupManager's stack, so dropping them is what closing the menus
    // amounts to. mBoxes still refers to the box, which shows that the wait hangs on the handle
    // and not on the window object being gone.
    mPushed.clear();
    EXPECT_FALSE(NavigateTrailWaiting());
    mRow->OnEvent(23);
    EXPECT_TRUE(mLinks.followed.empty());
}

// ---- Item and destination information -----------------------------------------------------

TEST_F(MenuActionsTest, SelectedItemOpensThePageThatFits) {
    // The same record is reused, and each step clears the flag or changes the kind that decided
    // the one before. Kind 3 stays set through the waypoint and trail steps, so it is the flags
    // that choose the page there.
    mLinks.selected.objectFlag = 1;
    mLinks.selected.kind = 3;
    mLinks.selected.storedWaypoint = 1;
    mLinks.selected.waypointNumber = 12;
    Select(2049);
    mLinks.selected.storedWaypoint = 0;
    mLinks.selected.trailFlag = 1;
    mLinks.selected.trailNumber = 4;
    Select(2049);
    mLinks.selected.trailFlag = 0;
    mLinks.selected.kind = 1;
    mLinks.selected.name = tString("Main\r\nStreet");
    mServices.foundItem = 77;
    Select(2049);
    mLinks.selected.kind = 10;
    mLinks.selected.item = MakeNumberedHandle(9);
    Select(2049);
    mLinks.selected.kind = 5;
    mLinks.selected.item = MakeNumberedHandle(10);
    Select(2049);
    mLinks.selected.kind = 6;
    mLinks.selected.item = MakeNumberedHandle(11);
    Select(2049);
    // A depth object (kind 7) has no list of its own.
    mLinks.selected.kind = 7;
    Select(2049);
    EXPECT_EQ(gPages, (std::vector<std::string>{"waypoint 12", "trail 4", "item 77", "tide 9",
                                                "port 10", "objects 11"}));
    // Only the step with kind 1 looks its item up by name; the later ones carry their own handle.
    // The carriage return and the line feed each become a space, hence two spaces in the name
    // searched for.
    ASSERT_EQ(mServices.searchedNames.size(), 1u);
    EXPECT_EQ(mServices.searchedNames[0], "Main  Street");
}

TEST_F(MenuActionsTest, DestinationShowsTheLegWaypointOrATemporaryOne) {
    mLinks.running = true;
    tWaypoint leg;
    leg.mName = tString("LEG");
    uint16_t legSlot = 0, route = 0;
    ASSERT_EQ(mStore.CreateWaypoint(leg, &legSlot), 0);
    ASSERT_EQ(mStore.CreateRoute(tString("R"), &route), 0);
    ASSERT_EQ(mStore.InsertRouteWaypoint(route, 0, legSlot), 0);
    mLinks.target.route = 1;
    mLinks.target.routeIndex = route;
    mLinks.target.routePosition = 0;
    mLinks.target.destination = tMercatorPoint(30, 40);
    mLinks.target.destinationName = tString("Lake");
    Select(2063);
    EXPECT_EQ(gPages.back(), "waypoint " + std::to_string(legSlot));

    // With the leg's waypoint gone, the destination has to be shown through a newly created one.
    // The store held just that leg, so the new waypoint is the one at position 0.
    mStore.DeleteWaypoint(legSlot);
    Select(2063);
    uint16_t temporary = 0;
    mStore.GetWaypointIndexAt(0, &temporary);
    tWaypoint made;
    ASSERT_EQ(mStore.ReadWaypoint(temporary, &made), 0);
    EXPECT_EQ(Utf(made.mName), "Lake");
    EXPECT_EQ(made.mKind, 1);
    EXPECT_EQ(gPages.back(), "waypoint " + std::to_string(temporary));

    mLinks.target.route = 0;
    mLinks.target.anchor = 1;
    mLinks.target.targetKind = 1;
    Select(2063);
    // Nine characters, "waypoint " with its space, are cut off to leave the slot number: "waypoint
    // 3" gives 3. This finds the waypoint the page was opened for without relying on its place in
    // the list.
    ASSERT_EQ(mStore.ReadWaypoint(std::stoi(gPages.back().substr(9)), &made), 0);
    EXPECT_EQ(Utf(made.mName), "Anchor");
}

TEST_F(MenuActionsTest, DestinationOpensNothingWhenTheStoreRefusesTheWaypoint) {
    uint16_t maxWaypoints = 0;
    tDataStorageClient::GetMaxWaypoints(&maxWaypoints);
    // Fills the store to its limit under distinct names (W0, W1 and so on), so the temporary
    // waypoint for the destination cannot be created. The error box must then replace the page,
    // not accompany it.
    for (int i = 0; i < maxWaypoints; ++i) {
        tWaypoint w;
        w.mName = tString("W");
        w.mName.AppendInt(i);
        uint16_t slot = 0;
        ASSERT_EQ(mStore.CreateWaypoint(w, &slot), 0);
    }
    mLinks.running = true;
    mLinks.target.destinationName = tString("Far");
    Select(2063);
    EXPECT_TRUE(gPages.empty());
    EXPECT_EQ(LastBoxTitle(), "Error");
}

TEST_F(MenuActionsTest, CurrentRouteOpensTheFollowedRoute) {
    mLinks.running = true;
    mLinks.target.route = 1;
    // Route 6 is never created in the store. The page gets its number straight from the
    // destination record.
    mLinks.target.routeIndex = 6;
    tMenuItemWindow* row = Row(2072);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->Unavailable());
    // Sent directly instead of through Select, which would build a second row in place of the one
    // whose availability was just checked.
    Send(kEventEnter);
    EXPECT_EQ(gPages, (std::vector<std::string>{"route 6"}));
}

// ---- Screens --------------------------------------------------------------------------------

TEST_F(MenuActionsTest, ToggleActiveMapSwapsTheSelectedWindowOfTheScreen) {
    // The current screen is {0, 0}; its lower window comes first in the slot.
    const int32_t mode = GroupManager().CurrentMode();
    const int32_t group = GroupManager().CurrentGroup();
    // Replaces the screen's slot by one with two map windows at the given tops, in the order of
    // their indexes. With tops 120 and 0, index 0 is the lower window and index 1 the upper one,
    // so a mix-up of index and place on the screen would show.
    auto screen = [&](int16_t firstTop, int16_t secondTop) {
        mStore.RemoveGroupSlot(mode, group);
        mStore.AddGroupSlot(mode, group, tString("Maps"), 0);
        uint16_t index = 0;
        mStore.AddGroupSlotItem(mode, group, {0, 3002}, 0, firstTop, 180, 120, 0, &index);
        mStore.AddGroupSlotItem(mode, group, {0, 3003}, 0, secondTop, 180, 120, 0, &index);
    };
    screen(120, 0);
    const char* expected[] = {"The upper window is now the selected window.",
                              "The lower window is now the selected window."};
    // The indexes expected after each selection: the first picks the upper window, index 1, and
    // the second returns to the lower one, index 0.
    const uint16_t active[] = {1, 0};
    for (int i = 0; i < 2; ++i) {
        mBoxes.clear();
        std::vector<tPosted> posted = Select(2059);
        ASSERT_EQ(CountPosted(posted, kGmSelectGroup), 1);
        // Starts at 9, which is neither window, so a read that fails to fill it in cannot match.
        uint16_t window = 9;
        mStore.GetGroupSlotWindow(mode, group, &window);
        EXPECT_EQ(window, active[i]);
        ASSERT_EQ(mBoxes.size(), 1u);
        EXPECT_EQ(LastBoxTitle(), "Notice");
        // The box is opened before its layout is read. The laid-out text can hold line breaks,
        // which are turned back into spaces so the comparison does not depend on where the lines
        // were broken.
        mBoxes.back()->HandleEvent(kEventOpen);
        std::string text = Utf(mBoxes.back()->Layout().text);
        std::replace(text.begin(), text.end(), '\n', ' ');
        EXPECT_EQ(text, expected[i]);
    }
    screen(120, 60);  // neither window at the top: nothing happens, nothing is shown
    mBoxes.clear();
    EXPECT_EQ(CountPosted(Select(2059), kGmSelectGroup), 0);
    EXPECT_TRUE(mBoxes.empty());
    // The slot belongs to the current screen in the store, and TearDown here does not remove it.
    mStore.RemoveGroupSlot(mode, group);
}

TEST_F(MenuActionsTest, ScreenCommandsSelectTheirGroup) {
    std::vector<tPosted> posted = Select(2067);
    ASSERT_EQ(CountPosted(posted, kGmSelectGroup), 1);
    for (const tPosted& p : posted) {
        if (p.command == kGmSelectGroup) {
            EXPECT_EQ(p.key.mCategory, 2);
            EXPECT_EQ(p.key.mWindowId, 5);
        }
    }

    // Initialize GPS refuses while the simulator runs.
    mServices.simulating = true;
    EXPECT_EQ(CountPosted(Select(2006), kGmSelectGroup), 0);
    EXPECT_EQ(LastBoxTitle(), "Error");
    mServices.simulating = false;
    EXPECT_EQ(CountPosted(Select(2006), kGmSelectGroup), 1);
    EXPECT_EQ(LastBoxTitle(), "Instructions");
}

}  // namespace
