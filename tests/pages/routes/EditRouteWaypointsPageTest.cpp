// The Edit Route Waypoints page and the Display Route Data dialog: which actions a row offers,
// adding a point through the Select Point request (appended on the end rows, refused on a full
// route), removing one with or without its waypoint, and settings record 45.
#include <gtest/gtest.h>

#include "RoutePagesFixture.h"
#include "graphics/controls/ListBoxControl.h"
#include "pages/routes/DisplayRouteDataPage.h"
#include "pages/routes/EditRouteWaypointsPage.h"
#include "pages/waypoints/WaypointInfoPage.h"

using namespace routetest;

namespace {

// What the Select Point maker was given.
struct tSelectPointCall {
    int calls = 0;
    tPointRequest request;
    int32_t flag = 0;
} gSelectPoint;

// Records the request and opens nothing. The record is global because a free function has no
// fixture to write to; the test later plays the Select Point page's part through HandBack().
void FakeSelectPoint(const tRefPtr<tWindow>&, const tPointRequest& request, int32_t flag) {
    ++gSelectPoint.calls;
    gSelectPoint.request = request;
    gSelectPoint.flag = flag;
}

using P = tEditRouteWaypointsPage;

class EditRouteWaypointsPageTest : public tRoutePagesTest {
protected:
    void SetUp() override {
        tRoutePagesTest::SetUp();
        // The record outlives a single test, so it is cleared here; HandBack() relies on the count
        // starting at zero.
        gSelectPoint = {};
        tPageRegistry::tMakers makers;
        makers.selectPoint = &FakeSelectPoint;
        PageRegistry().SetMakers(makers);
        // The parent carries the key 2006 of the Edit Route page, which is the window that "close
        // 1/2006" names when Direct To closes both pages.
        mParent = MakeRef<tWindow>(tWindowKey{kCategoryPage, 2006}, tWindowRect{0, 0, 180, 240}, 0,
                                   kNoMailbox, &mMutex, mContext, nullptr, 0);
    }
    void TearDown() override {
        // The kept request names its requester, so it is dropped before the page and the parent
        // are released.
        gSelectPoint = {};
        mPage = nullptr;
        mParent = nullptr;
        tRoutePagesTest::TearDown();
    }
    // The page of a route's row: position -1 for an end row.
    void Open(uint16_t route, int16_t position) {
        // Stays at kNoWaypoint for an end row, where there is no point to look up.
        uint16_t waypoint = P::kNoWaypoint;
        if (position >= 0)
            mStore.GetRouteWaypoint(static_cast<int16_t>(route), position, &waypoint);
        mPage = MakeRef<P>(mParent, route, position, waypoint, 0, tCountedHandle());
        Drain();
        mPage->HandleEvent(kEventOpen);
        // The second Drain() clears what opening posted, so a test reads just the commands of the
        // button it presses.
        Drain();
    }
    // ENTER on a button, as the user presses it.
    void Press(int16_t slot) {
        // The focus is set directly, but the key takes the normal event path, so a button that is
        // not choosable can be pressed too and its refusal checked.
        mPage->mFocus = slot;
        Key(*mPage, kEventEnter);
    }
    bool Choosable(int16_t slot) { return mPage->ControlAt(slot)->mEnabled; }
    uint16_t KindOneRoute(int count) {
        std::vector<uint16_t> slots;
        for (int i = 0; i < count; ++i) {
            const std::string name = "(" + std::to_string(i + 1) + ")";
            // Point i lies at (i, i), so each has a place of its own and the map tests can tell
            // from the centre which point was used.
            slots.push_back(StoreWaypoint(name.c_str(), tMercatorPoint(i, i), 1));
        }
        return StoreRoute("R", slots);
    }
    // Runs the callback the page handed over, as a choice on the Select Point page would. The
    // count must be 1, so a press that opened nothing, or opened it twice, fails here.
    void HandBack(uint16_t waypoint) {
        ASSERT_EQ(gSelectPoint.calls, 1);
        ASSERT_NE(gSelectPoint.request.waypointCallback, nullptr);
        gSelectPoint.request.waypointCallback(gSelectPoint.request.requester, waypoint);
    }

    tRefPtr<tWindow> mParent;
    tRefPtr<P> mPage;
};

TEST_F(EditRouteWaypointsPageTest, RowsOfferWhatAppliesToThem) {
    struct tCase {
        const char* what;
        int points;
        int16_t position;
        // Two conditions decide these: Direct To, Remove and View need a point on the row, while
        // both adds need room in the route. An end row of a full route has neither, so it offers
        // nothing.
        bool direct, fromMap, add, remove, view;
    };
    const tCase cases[] = {
        {"a point", 3, 1, true, true, true, true, true},
        {"an end row", 3, -1, false, true, true, false, false},
        {"a point of a full route", 100, 5, true, false, false, true, true},
        {"an end row of a full route", 100, -1, false, false, false, false, false},
    };
    for (const tCase& c : cases) {
        // Each case stores its own points, up to 100, so the data of the case before is cleared
        // first.
        ClearUserData();
        Open(KindOneRoute(c.points), c.position);
        EXPECT_EQ(Choosable(P::kDirectTo), c.direct) << c.what;
        EXPECT_EQ(Choosable(P::kAddFromMap), c.fromMap) << c.what;
        EXPECT_EQ(Choosable(P::kAddWaypoint), c.add) << c.what;
        EXPECT_EQ(Choosable(P::kRemove), c.remove) << c.what;
        EXPECT_EQ(Choosable(P::kView), c.view) << c.what;
        EXPECT_FALSE(mPage->ControlAt(P::kAddIntersection)->mVisible) << c.what;
        EXPECT_EQ(mPage->RouteFull(), c.points == 100) << c.what;
    }
}

TEST_F(EditRouteWaypointsPageTest, AFullRouteRefusesBothAddsWithABeep) {
    const uint16_t route = KindOneRoute(100);
    Open(route, 0);
    Press(P::kAddWaypoint);
    EXPECT_EQ(Commands(), "beep");
    Press(P::kAddFromMap);
    EXPECT_EQ(Commands(), "beep");
    EXPECT_EQ(gSelectPoint.calls, 0);
    // Neither add goes any further than the beep: no Select Point request was made, and the map
    // state was not saved for planning.
    EXPECT_EQ(mMapState.saves, 0);
}

TEST_F(EditRouteWaypointsPageTest, AddWaypointOnTheEndRowAppendsTheChosenWaypoint) {
    const uint16_t route = KindOneRoute(2);
    const uint16_t home = StoreWaypoint("HOME", tMercatorPoint(9, 9), 0);
    Open(route, -1);
    Press(P::kAddWaypoint);
    EXPECT_TRUE(Posted("close 1/2009"));
    EXPECT_EQ(Plain(gSelectPoint.request.actionLabel), "Add To Route");
    EXPECT_EQ(Plain(gSelectPoint.request.description), "Adds the selected waypoint to the route.");
    // Without a position callback the request can hand back a stored waypoint but not a bare
    // position.
    EXPECT_EQ(gSelectPoint.request.positionCallback, nullptr);
    EXPECT_EQ(gSelectPoint.flag, 1);
    // The page has already posted its own close by now; the choice still reaches the route through
    // the requester kept in the request.
    HandBack(home);
    EXPECT_EQ(Points(route), "(1), (2), HOME");
    // Position -1 has become 2, the number of points before the insert, which is the place after
    // the last one.
    EXPECT_EQ(mServices.Take(), "inserted " + std::to_string(route) + " 2");
    EXPECT_TRUE(Posted("refresh"));
}

TEST_F(EditRouteWaypointsPageTest, InsertingAndRemovingRenumberTheRoutesOwnPoints) {
    const uint16_t route = KindOneRoute(3);
    const uint16_t home = StoreWaypoint("HOME", tMercatorPoint(9, 9), 0);
    Open(route, 0);
    Press(P::kAddWaypoint);
    HandBack(home);
    // Kind 1 names follow their position: the old "(1)" is now second and becomes "(2)". HOME is
    // kind 0 and keeps its name. Removing it again shifts the numbers back.
    EXPECT_EQ(Points(route), "HOME, (2), (3), (4)");
    Open(route, 0);
    Press(P::kRemove);
    EXPECT_EQ(Points(route), "(1), (2), (3)");
    EXPECT_EQ(mServices.Take(),
              "inserted " + std::to_string(route) + " 0, removed " + std::to_string(route) + " 0");
}

TEST_F(EditRouteWaypointsPageTest, ARefusedInsertChangesNothingAndTellsNoOne) {
    // With 99 points there is room for one more, so the page still offers the add and sends the
    // request.
    const uint16_t route = KindOneRoute(99);
    const uint16_t home = StoreWaypoint("HOME", tMercatorPoint(9, 9), 0);
    Open(route, 0);
    Press(P::kAddWaypoint);
    // The route filled up meanwhile.
    ASSERT_EQ(
        mStore.InsertRouteWaypoint(static_cast<int16_t>(route), 99, static_cast<int16_t>(home)), 0);
    const uint16_t extra = StoreWaypoint("EXTRA", tMercatorPoint(8, 8), 0);
    // The choice arrives when the route holds 100 points. The insert is refused, and the services
    // must not be told of a change that did not happen.
    HandBack(extra);
    uint16_t count = 0;
    mStore.GetRouteWaypointCount(static_cast<int16_t>(route), &count);
    EXPECT_EQ(count, 100);
    EXPECT_EQ(mServices.Take(), "");
}

TEST_F(EditRouteWaypointsPageTest, RemovingTheUsersOwnWaypointKeepsIt) {
    const uint16_t home = StoreWaypoint("HOME", tMercatorPoint(9, 9), 0);
    const uint16_t route = StoreRoute("R", {home});
    Open(route, 0);
    Press(P::kRemove);
    EXPECT_EQ(Points(route), "");
    // Kind 0 stays stored even though this was the one route that held it.
    EXPECT_TRUE(WaypointStored(home));
    EXPECT_EQ(mServices.Take(), "removed " + std::to_string(route) + " 0");
}

TEST_F(EditRouteWaypointsPageTest, RemovingARouteOnlyPointDeletesItUnlessARouteStillHoldsIt) {
    const uint16_t only = StoreWaypoint("(1)", tMercatorPoint(1, 1), 1);
    const uint16_t shared = StoreWaypoint("(2)", tMercatorPoint(2, 2), 1);
    const uint16_t route = StoreRoute("R", {only, shared, shared});
    const uint16_t other = StoreRoute("S", {shared});
    Open(route, 0);
    Press(P::kRemove);
    EXPECT_FALSE(WaypointStored(only));
    EXPECT_EQ(mServices.Take(),
              "removed " + std::to_string(route) + " 0, waypoint deleted " + std::to_string(only));
    // Held twice by this route and once by another: it stays while any point holds it.
    Open(route, 0);
    Press(P::kRemove);
    Open(other, 0);
    Press(P::kRemove);
    EXPECT_TRUE(WaypointStored(shared));
    Open(route, 0);
    Press(P::kRemove);
    EXPECT_FALSE(WaypointStored(shared));
    EXPECT_EQ(mServices.notes.back(), "waypoint deleted " + std::to_string(shared));
}

TEST_F(EditRouteWaypointsPageTest, DirectToFollowsTheRouteFromTheRowAndClosesTheChain) {
    const uint16_t route = KindOneRoute(4);
    Open(route, 2);
    Press(P::kDirectTo);
    EXPECT_EQ(mServices.Take(), "start " + std::to_string(route) + " 2 010");
    const std::string commands = Commands();
    EXPECT_NE(commands.find("close 1/2009"), std::string::npos) << commands;
    // Both the actions page and the Edit Route page below it are closed.
    EXPECT_NE(commands.find("close 1/2006"), std::string::npos) << commands;
}

TEST_F(EditRouteWaypointsPageTest, AddFromMapPutsTheMapIntoRoutePlanningAtTheRow) {
    struct tCase {
        int16_t position;
        // The place where the map will insert. For the end row, -1 turns into the number of
        // points, 3 here.
        uint16_t insert;
        tMercatorPoint centre;
    };
    const tCase cases[] = {
        {2, 2, tMercatorPoint(1, 1)},   // centred on the point before
        {0, 0, tMercatorPoint(0, 0)},   // a new first point: centred on the first
        {-1, 3, tMercatorPoint(2, 2)},  // appended after the last
    };
    const uint16_t route = KindOneRoute(3);
    for (const tCase& c : cases) {
        mMapState.state = tMapViewState();
        // No point of the route lies there, so a centre left unchanged cannot pass for a computed
        // one.
        mMapState.state.centre = tMercatorPoint(77, 77);
        Open(route, c.position);
        Press(P::kAddFromMap);
        EXPECT_EQ(mMapState.state.mode, kMapModePlanningRoute);
        EXPECT_EQ(mMapState.state.routeIndex, route);
        EXPECT_EQ(mMapState.state.routeInsertPosition, c.insert);
        EXPECT_EQ(mMapState.state.centre, c.centre) << c.position;
        EXPECT_TRUE(Posted("key input all 0"));
    }
    // An empty route leaves the centre.
    mMapState.state.centre = tMercatorPoint(77, 77);
    Open(StoreRoute("Empty", {}), -1);
    Press(P::kAddFromMap);
    EXPECT_EQ(mMapState.state.centre, tMercatorPoint(77, 77));
}

TEST_F(EditRouteWaypointsPageTest, ViewWaypointOpensTheInformationPageWithoutAFirstAction) {
    const uint16_t route = KindOneRoute(2);
    Open(route, 1);
    Press(P::kView);
    tRefPtr<tWaypointInfoPage> info = LastPushed<tWaypointInfoPage>();
    ASSERT_TRUE(info);
    // The page was pushed but has not been opened, so the test sends the open event before it
    // reads the waypoint and the actions.
    info->HandleEvent(kEventOpen);
    EXPECT_EQ(Plain(info->Waypoint().mName), "(2)");
    for (int16_t i = 0; i < info->ActionCount(); ++i)
        EXPECT_NE(info->ActionAt(i), tWaypointInfoPage::kFirstAction);
}

TEST_F(EditRouteWaypointsPageTest, RecordFortyFiveAbsentReadsAsTotalDistance) {
    EXPECT_EQ(ReadRouteDataDisplay(nullptr), kRouteDataTotal);
    tRefPtr<tDisplayRouteDataPage> dialog = MakeRef<tDisplayRouteDataPage>(mParent);
    dialog->HandleEvent(kEventOpen);
    auto* list = dynamic_cast<tListBoxControl*>(dialog->ControlAt(tDisplayRouteDataPage::kChoices));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->mCount, 5);
    EXPECT_EQ(Plain(list->mEntries[3].text), "Travel Time (ETE)");
    // The stored value serves directly as the list index, so the order of the entries must match
    // the order of the kRouteData values.
    EXPECT_EQ(list->mSelection, kRouteDataTotal);
    // The default is not written back.
    tByteStream in;
    // A result other than 0 means the record is still absent: reading the default and opening the
    // dialog did not store it.
    EXPECT_NE(mStore.ReadSettingsRecord(kRouteDataDisplayRecord, 0, in), 0);
}

TEST_F(EditRouteWaypointsPageTest, TheDialogStoresTheChoiceWhenItCloses) {
    tRefPtr<tDisplayRouteDataPage> dialog = MakeRef<tDisplayRouteDataPage>(mParent);
    dialog->HandleEvent(kEventOpen);
    auto* list = dynamic_cast<tListBoxControl*>(dialog->ControlAt(tDisplayRouteDataPage::kChoices));
    ASSERT_NE(list, nullptr);
    list->SetSelection(kRouteDataEta, true);
    // Clears the commands posted so far, so the last check sees just those of the close.
    Drain();
    {
        tWindowLock lock(dialog->Mutex());
        dialog->Close();
    }
    EXPECT_EQ(ReadRouteDataDisplay(nullptr), kRouteDataEta);
    // The refresh comes before the close, and by then the new choice can be read from the record.
    EXPECT_EQ(Commands(), "refresh, close 1/2043");
}

}  // namespace
