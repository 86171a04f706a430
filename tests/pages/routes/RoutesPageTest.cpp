// The Routes page: its rows in natural name order, the legs and length labels, the marker of
// the followed route, the selection kept across refreshes, the way into the Edit Route page
// and "Delete All", which keeps the user's own waypoints.
#include <gtest/gtest.h>

#include "RoutePagesFixture.h"
#include "graphics/controls/SelectorControl.h"
#include "pages/routes/EditRoutePage.h"
#include "pages/routes/RoutePages.h"
#include "pages/routes/RoutesPage.h"
#include "search/messages/DataSearchReplies.h"
#include "windows/registry/WindowFactory.h"

using namespace routetest;

namespace {

// Opens the Routes page on stored routes, drives it with keys and events, and compares its rows,
// labels and selection as text. Open builds a new page each time and throws away the commands that
// opening posted. The length label takes a round trip: selecting a row posts a summary request,
// AnswerSummary gives the broker a reply with that request's number, and the event makes the page
// fetch it. Refresh stands for the reload event after which the list is filled again, so changes
// to the store are checked after it.
class RoutesPageTest : public tRoutePagesTest {
protected:
    void TearDown() override {
        // The page is released before the base class withdraws the links it was opened with.
        mPage = nullptr;
        tRoutePagesTest::TearDown();
    }
    void Open() {
        tWindowArgs args;
        args.key = tRoutesPage::kKey;
        args.mutex = &mMutex;
        args.context = mContext;
        mPage = MakeRef<tRoutesPage>(args);
        mPage->HandleEvent(kEventOpen);
        Drain();
    }
    void Refresh() { mPage->HandleEvent(kEventReloadSettings); }
    std::string PageRows() { return Rows(*mPage->List()); }
    std::string Labels() {
        return Plain(mPage->LabelText(tRoutesPage::kLength)) + " / " +
               Plain(mPage->LabelText(tRoutesPage::kLegs));
    }
    int32_t Selection() { return mPage->List()->mSelection; }
    std::string SelectedName() {
        return Plain(mPage->Entries()[static_cast<size_t>(Selection())].name);
    }
    // Answers the last summary request with the length in nautical miles.
    void AnswerSummary(double length) {
        // ASSERT leaves just this helper, so after a failure here the calling test still runs on
        // to its own checks.
        ASSERT_FALSE(mSearch.posts.empty());
        tRefPtr<tRouteSummaryReply> reply = MakeRef<tRouteSummaryReply>();
        // The broker matches replies by number, so the reply takes the number of the newest post;
        // any older one would be dropped.
        reply->mNumber = static_cast<uint16_t>(mSearch.posts.back().number);
        reply->mDouble = length;
        Broker().OnReply(*reply);
        // The broker holds the result until the page is told of it, so the test delivers the event
        // itself.
        mPage->DeliverEvent(tRoutesPage::kRouteSummaryEvent);
    }
    std::vector<uint16_t> Points(int count) {
        std::vector<uint16_t> slots;
        for (int i = 0; i < count; ++i) slots.push_back(StoreWaypoint("P", tMercatorPoint(i, i)));
        return slots;
    }

    tRefPtr<tRoutesPage> mPage;
};

TEST_F(RoutesPageTest, WithoutRoutesTheListSaysSoAndDownStaysOnTheSelector) {
    Open();
    EXPECT_EQ(PageRows(), "(No routes)");
    EXPECT_EQ(Labels(), " / ");
    // With no rows to select, the focus starts on the selector, already in editing, and Down has
    // nowhere to go.
    EXPECT_EQ(mPage->mFocus, tRoutesPage::kActions);
    EXPECT_TRUE(mPage->mEditing);
    Key(*mPage, kEventDown);
    EXPECT_EQ(mPage->mFocus, tRoutesPage::kActions);
    auto* selector = dynamic_cast<tSelectorControl*>(mPage->ControlAt(tRoutesPage::kActions));
    ASSERT_NE(selector, nullptr);
    ASSERT_EQ(selector->mChoices.size(), 2u);
    EXPECT_EQ(Plain(selector->mChoices[0].text), "New Route");
    EXPECT_EQ(Plain(selector->mChoices[1].text), "Delete All");
    EXPECT_TRUE(mSearch.posts.empty());
}

TEST_F(RoutesPageTest, RowsSortByNameWithNumbersByValueAndCountTheirLegs) {
    StoreRoute("Route 10", Points(12));
    StoreRoute("Route 9", Points(1));
    StoreRoute("Lake", {});
    Open();
    // Plain text order would put "Route 10" before "Route 9"; here 9 sorts before 10 by value. The
    // leg count shown equals the number of waypoints, so 12 points give "12 Legs", and just a
    // count of 1 drops the "s". Symbol -1 is a row without the marker.
    EXPECT_EQ(PageRows(), "Lake\t0 Legs\t[0:-1]|Route 9\t1 Leg\t[0:-1]|Route 10\t12 Legs\t[0:-1]");
    // Routes are stored: the list takes the focus, on the route of the first slot.
    EXPECT_EQ(mPage->mFocus, tRoutesPage::kList);
    // "Route 10" was stored first but sorts last, so its row is 2.
    EXPECT_EQ(Selection(), 2);
    EXPECT_EQ(Labels(), " / 12 Legs");
    Key(*mPage, kEventUp);
    EXPECT_EQ(Labels(), " / 1 Leg");
    Key(*mPage, kEventUp);
    EXPECT_EQ(Labels(), " / 0 Legs");
    // Each move asked for the selected route's length.
    ASSERT_EQ(mSearch.posts.size(), 3u);
    // The three posts are one from opening the page and one from each Up key. The last belongs to
    // row 0, "Lake".
    EXPECT_EQ(mSearch.posts.back().request, 8);
    EXPECT_EQ(mSearch.posts.back().query.mRouteIndex, mPage->Entries()[0].route);
}

TEST_F(RoutesPageTest, TheFollowedRouteIsSelectedAndMarked) {
    StoreRoute("A", Points(2));
    const uint16_t followed = StoreRoute("B", Points(2));
    StoreRoute("C", Points(2));
    // Set before the page opens, so the first selection goes to the followed route and not to "A",
    // which has the first slot.
    SetNavigation(static_cast<int16_t>(followed), 1);
    Open();
    EXPECT_EQ(SelectedName(), "B");
    EXPECT_EQ(PageRows(), "A\t2 Legs\t[0:-1]|B\t2 Legs\t[0:167]|C\t2 Legs\t[0:-1]");
    // Navigation ends: the marker goes at the next navigation event.
    SetNavigation(-1, -1);
    mPage->DeliverEvent(tRoutesPage::kNavigationEvent);
    EXPECT_EQ(PageRows(), "A\t2 Legs\t[0:-1]|B\t2 Legs\t[0:-1]|C\t2 Legs\t[0:-1]");
}

TEST_F(RoutesPageTest, TheSelectionFollowsItsRouteAcrossRefreshes) {
    StoreRoute("B", {});
    StoreRoute("C", {});
    Open();
    Key(*mPage, kEventDown);
    EXPECT_EQ(SelectedName(), "C");
    // A route that sorts first moves the row down; the same route stays selected.
    StoreRoute("A", {});
    Refresh();
    EXPECT_EQ(SelectedName(), "C");
    // "A" takes row 0 and pushes "C" from row 1 to row 2; keeping the row number would have
    // selected "B".
    EXPECT_EQ(Selection(), 2);
    // A route that is gone leaves the old row position selected.
    mStore.DeleteRoute(static_cast<int16_t>(mPage->Entries()[2].route));
    // With "C" and "A" gone, "B" is the one row left. The old position 2 lies past the end, so the
    // selection has to come back to row 0 for SelectedName to find an entry.
    mStore.DeleteRoute(static_cast<int16_t>(mPage->Entries()[0].route));
    Refresh();
    EXPECT_EQ(SelectedName(), "B");
}

TEST_F(RoutesPageTest, TheEditedRouteIsSelectedWhenTheListIsFilledAgain) {
    StoreRoute("A", {});
    const uint16_t edited = StoreRoute("B", {});
    StoreRoute("C", {});
    Open();
    EXPECT_EQ(SelectedName(), "A");
    // Without this call the refresh would keep "A", the route selected so far.
    tRoutesPage::SetRouteToSelect(mPage, edited);
    Refresh();
    EXPECT_EQ(SelectedName(), "B");
    // Once: the next refresh keeps what the user selects.
    Key(*mPage, kEventUp);
    Refresh();
    // If the request were still pending, this refresh would jump back to "B".
    EXPECT_EQ(SelectedName(), "A");
}

// The unit is the first value of the units settings; the length is what the reply carries, in
// nautical miles whatever the unit shown.
struct tSummaryCase {
    int32_t unit;
    double length;
    const char* text;
};

TEST_F(RoutesPageTest, TheLengthShowsInTheDistanceUnitOnceTheLatestAnswerCame) {
    // 10 nautical miles are 10 x 1.852 = 18.52 km, or about 11.51 miles. The zero case shows that
    // an answered length of 0 is written out, while an unanswered one leaves the label empty.
    const tSummaryCase cases[] = {
        {0, 10.0, "11.51 mi"},
        {1, 10.0, "10.00 nm"},
        {2, 10.0, "18.52 km"},
        {1, 0.0, "0.00 nm"},
    };
    StoreRoute("A", Points(3));
    for (const tSummaryCase& c : cases) {
        // Saved before Open, so that each case's new page starts with its own unit.
        SetUnits({c.unit, 0, 0, 0, 0, 0});
        Open();
        EXPECT_EQ(Plain(mPage->LabelText(tRoutesPage::kLength)), "") << c.unit;
        AnswerSummary(c.length);
        EXPECT_EQ(Plain(mPage->LabelText(tRoutesPage::kLength)), c.text) << c.unit;
    }
}

TEST_F(RoutesPageTest, AnAnswerWhileANewerRequestIsOutstandingLeavesTheLengthEmpty) {
    StoreRoute("A", Points(3));
    StoreRoute("B", Points(3));
    Open();
    // A copy, because the next key adds a post and may move the vector's elements.
    const tPost older = mSearch.posts.back();
    Key(*mPage, kEventDown);
    // The answer to the older request is dropped by the broker.
    tRefPtr<tRouteSummaryReply> reply = MakeRef<tRouteSummaryReply>();
    reply->mNumber = static_cast<uint16_t>(older.number);
    reply->mDouble = 4.0;
    Broker().OnReply(*reply);
    // The event alone must not fill the label: the broker has accepted no reply yet, so the page
    // finds nothing to show.
    mPage->DeliverEvent(tRoutesPage::kRouteSummaryEvent);
    EXPECT_EQ(Plain(mPage->LabelText(tRoutesPage::kLength)), "");
    // Answers the newest request, the one for "B", and so the label is filled.
    AnswerSummary(2.0);
    EXPECT_EQ(Plain(mPage->LabelText(tRoutesPage::kLength)), "2.00 nm");
}

TEST_F(RoutesPageTest, UpOnTheFirstRowMovesToTheSelectorAndDownBack) {
    StoreRoute("A", {});
    StoreRoute("B", {});
    Open();
    Key(*mPage, kEventDown);
    EXPECT_EQ(Selection(), 1);
    // From row 1, Up just moves the selection. The focus leaves the list on the next Up, when row
    // 0 is already selected.
    Key(*mPage, kEventUp);
    EXPECT_EQ(Selection(), 0);
    EXPECT_EQ(mPage->mFocus, tRoutesPage::kList);
    Key(*mPage, kEventUp);
    EXPECT_EQ(mPage->mFocus, tRoutesPage::kActions);
    // The control that takes the focus is in editing at once, so the next key works on it without
    // an Enter in between.
    EXPECT_TRUE(mPage->mEditing);
    Key(*mPage, kEventDown);
    EXPECT_EQ(mPage->mFocus, tRoutesPage::kList);
    EXPECT_TRUE(mPage->mEditing);
}

TEST_F(RoutesPageTest, EnterOpensTheSelectedRouteOrANewOne) {
    StoreRoute("A", {});
    const uint16_t second = StoreRoute("B", {});
    Open();
    Key(*mPage, kEventDown);
    Key(*mPage, kEventEnter);
    tRefPtr<tEditRoutePage> page = LastPushed<tEditRoutePage>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->RouteIndex(), second);
    // Cleared so that the next LastPushed can't return the page opened for "B".
    mPushed.clear();
    // The first Up goes from row 1 to row 0 and the second to the selector, which stands on "New
    // Route"; Enter there opens the page with no route.
    Key(*mPage, kEventUp);
    Key(*mPage, kEventUp);
    Key(*mPage, kEventEnter);
    page = LastPushed<tEditRoutePage>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->RouteIndex(), tEditRoutePage::kNoRoute);
}

TEST_F(RoutesPageTest, DeleteAllAnsweredNoKeepsEverything) {
    StoreRoute("A", {StoreWaypoint("(1)", tMercatorPoint(1, 1), 1)});
    Open();
    Key(*mPage, kEventUp);
    // Moves the selector from "New Route" to "Delete All".
    Key(*mPage, kEventRight);
    Key(*mPage, kEventEnter);
    EXPECT_EQ(BoxText(), "Warning: Delete all routes?");
    // Answer 1 confirms the deletion; both 2 and 0 must leave the routes alone and send no notice.
    for (int16_t answer : {2, 0}) mPage->DeliverMessageBoxAnswer(answer);
    EXPECT_EQ(RouteNames(), "A");
    EXPECT_EQ(mServices.Take(), "");
}

TEST_F(RoutesPageTest, DeleteAllKeepsTheUsersOwnWaypointsAndTellsTheMonitor) {
    // One waypoint of each kind: kind 0 is the user's own and must survive, while kinds 1 and 2 go
    // with the routes that use them.
    const uint16_t own = StoreWaypoint("HOME", tMercatorPoint(1, 1), 0);
    const uint16_t routeOnly = StoreWaypoint("(2)", tMercatorPoint(2, 2), 1);
    const uint16_t place = StoreWaypoint("Cafe", tMercatorPoint(3, 3), 2);
    StoreRoute("A", {own, routeOnly});
    StoreRoute("B", {place});
    Open();
    // Empties the queue, so the "refresh" found at the end must come from the deletion and not
    // from opening the page.
    Drain();
    mPage->DeliverMessageBoxAnswer(1);
    EXPECT_EQ(RouteNames(), "");
    EXPECT_TRUE(WaypointStored(own));
    EXPECT_FALSE(WaypointStored(routeOnly));
    EXPECT_FALSE(WaypointStored(place));
    const std::string notes = mServices.Take();
    // Found at position 0, so the notice about the routes comes before those about single
    // waypoints.
    EXPECT_EQ(notes.find("all routes deleted"), 0u) << notes;
    EXPECT_NE(notes.find("waypoint deleted " + std::to_string(routeOnly)), std::string::npos);
    EXPECT_NE(notes.find("waypoint deleted " + std::to_string(place)), std::string::npos);
    EXPECT_EQ(notes.find("waypoint deleted " + std::to_string(own)), std::string::npos);
    EXPECT_TRUE(Posted("refresh"));
}

TEST_F(RoutesPageTest, RegistrationOpensTheRoutesPageByKeyAndEditRouteThroughTheMaker) {
    PageRegistry().Clear();
    RegisterRoutePages();
    EXPECT_TRUE(PageRegistry().HasPage(tRoutesPage::kKey));
    tWindowArgs args;
    args.key = tRoutesPage::kKey;
    args.mutex = &mMutex;
    args.context = mContext;
    // Looks up the constructor under the page's key and calls it directly, so the registration is
    // tested without a window manager.
    const tWindowConstructor make = TheWindowFactory().Find(tRoutesPage::kKey);
    ASSERT_NE(make, nullptr);
    tRefPtr<tWindow> made = make(args);
    EXPECT_NE(dynamic_cast<tRoutesPage*>(made.Get()), nullptr);
    const uint16_t route = StoreRoute("A", {});
    ASSERT_NE(PageRegistry().Makers().editRoute, nullptr);
    // The maker pushes the Edit Route page itself instead of returning it, so the page is picked
    // up from the posted commands.
    PageRegistry().Makers().editRoute(made, static_cast<int16_t>(route));
    tRefPtr<tEditRoutePage> page = LastPushed<tEditRoutePage>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->RouteIndex(), route);
}

}  // namespace
