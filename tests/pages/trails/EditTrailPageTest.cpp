// The Edit Trail page: a new trail's defaults and the trail limit, the recording moved by
// "Active", an untouched maximum of 10000, deleting the recorded trail, the ZOOM IN replay
// shortcut, and "Navigate" storing the route-from-trail answer as a route.
#include <gtest/gtest.h>

#include "graphics/controls/CheckBoxControl.h"
#include "graphics/controls/NumberEntryControl.h"
#include "graphics/controls/TextEntryControl.h"
#include "pages/PagesUserDataFunctions.h"
#include "pages/trails/EditTrailPage.h"
#include "pages/trails/TrailPagesFixture.h"
#include "search/messages/DataSearchReplies.h"
#include "search/records/CountedResult.h"
#include "search/records/ResultLists.h"
#include "storage/userdata/Waypoint.h"
#include "support/store/FullUserData.h"

using namespace trailtest;

namespace {

// Works the page through its controls, buttons and box answers, then compares the trail store, the
// calls recorded in mTrails and the boxes shown. Edits are written when the page is left, so a
// test changes a control first and then calls Close or sends EXIT. "Navigate" takes a longer path:
// the press posts a search request, AnswerRoute plays the reply, the page stores waypoints and a
// route, and the registered editor function leaves the route's number in gEditedRoute.
int16_t gEditedRoute = -1;
// Takes the place of the route editor in the page registry and keeps only the route number, so no
// further page opens.
void _EditRoute(const tRefPtr<tWindow>&, int16_t route) { gEditedRoute = route; }

class EditTrailPageTest : public tTrailPagesTest {
protected:
    void SetUp() override {
        tTrailPagesTest::SetUp();
        RegisterUserDataFunctions(&mFunctions);
        // -1 means that no editor was opened. The tests that check for a number of at least 0
        // depend on this reset.
        gEditedRoute = -1;
        tPageRegistry::tMakers makers;
        makers.editRoute = &_EditRoute;
        PageRegistry().SetMakers(makers);
    }
    void TearDown() override {
        // The page is let go while the user data functions are still registered, and the
        // registration ends before mFunctions is destroyed with the fixture.
        mPage = nullptr;
        RegisterUserDataFunctions(nullptr);
        tTrailPagesTest::TearDown();
    }
    void Open(uint16_t trail) {
        mPage = MakeRef<tEditTrailPage>(mParent, trail);
        mPage->HandleEvent(kEventOpen);
    }
    // Close, Press and Answer call the page directly instead of sending it an event, so each of
    // them takes the page's lock itself.
    void Close() {
        tWindowLock lock(mPage->Mutex());
        mPage->Close();
    }
    void Press(int16_t slot) {
        tWindowLock lock(mPage->Mutex());
        mPage->OnButtonPressed(slot);
    }
    void Answer(int16_t answer) {
        tWindowLock lock(mPage->Mutex());
        mPage->OnMessageBoxAnswer(answer);
    }
    // Changes the control's state without any key or button event. The page takes notice of it
    // when it is closed.
    void SetChecked(int16_t slot, bool on) {
        auto* box = dynamic_cast<tCheckBoxControl*>(mPage->ControlAt(slot));
        ASSERT_NE(box, nullptr);
        box->mChecked = on;
    }
    bool Checked(int16_t slot) {
        auto* box = dynamic_cast<tCheckBoxControl*>(mPage->ControlAt(slot));
        return box && box->mChecked;
    }
    std::string EntryText(int16_t slot) {
        auto* entry = dynamic_cast<tCharacterEntryControl*>(mPage->ControlAt(slot));
        if (!entry) return "";
        tString text;
        entry->GetText(&text);
        return PlainText(text);
    }
    uint16_t MaxPoints(uint16_t trail) {
        uint16_t maximum = 0;
        mStore.GetTrailMaxPoints(static_cast<int16_t>(trail), &maximum);
        return maximum;
    }
    uint16_t PointCount(uint16_t trail) {
        uint16_t count = 0;
        mStore.GetTrailPointCount(static_cast<int16_t>(trail), &count);
        return count;
    }
    // Answers the last request 20 with the points.
    void AnswerRoute(const std::vector<tMercatorPoint>& points) {
        ASSERT_FALSE(mSearch.posts.empty());
        ASSERT_EQ(mSearch.posts.back().request, 20);
        tRefPtr<tTrailRouteReply> reply = MakeRef<tTrailRouteReply>();
        // The reply carries the number of the latest post, which ties it to the request the page
        // is waiting for.
        reply->mNumber = static_cast<uint16_t>(mSearch.lastNumber);
        tTrailPointList list;
        list.mCount = static_cast<int16_t>(points.size());
        // One element more than the points, so even an empty list gets an array with room for one.
        // mCount alone says how many are filled.
        list.mItems = tRefArray<tMercatorPoint>::Make(static_cast<int32_t>(points.size()) + 1);
        for (size_t i = 0; i < points.size(); ++i) list.mItems[static_cast<int32_t>(i)] = points[i];
        SetResult(reply.Get(), list);
        // The broker gets the reply before the event is delivered, so the answer is already there
        // when the page hears of it.
        Broker().OnReply(*reply);
        mPage->DeliverEvent(tEditTrailPage::kRouteFromTrailEvent);
    }
    // Goes from each position in the route to a waypoint number and from there to the waypoint's
    // name. A route with two points comes out like "(Far): (1) (2)".
    std::string RouteText(int16_t route) {
        tString name;
        mStore.ReadRouteName(route, &name);
        std::string text = PlainText(name) + ":";
        uint16_t count = 0;
        mStore.GetRouteWaypointCount(route, &count);
        for (int16_t i = 0; i < static_cast<int16_t>(count); ++i) {
            uint16_t number = 0;
            mStore.GetRouteWaypoint(route, i, &number);
            tWaypoint waypoint;
            mStore.ReadWaypoint(static_cast<int16_t>(number), &waypoint);
            text += " " + PlainText(waypoint.mName);
        }
        return text;
    }
    uint16_t WaypointCount() {
        uint16_t count = 0;
        mStore.GetWaypointCount(&count);
        return count;
    }

    tPagesUserDataFunctions mFunctions;
    tRefPtr<tEditTrailPage> mPage;
};

TEST_F(EditTrailPageTest, NewTrailLeftWithExitGetsTheDefaults) {
    // With 1 and 3 taken, the first free name is the 2 in the gap and not a 4.
    StoreTrail("Trail 1", 3);
    StoreTrail("Trail 3", 3);
    Open(tEditTrailPage::kNewTrail);
    EXPECT_EQ(EntryText(tEditTrailPage::kName), "Trail 2");
    EXPECT_EQ(EntryText(tEditTrailPage::kMaxPoints), "2000");
    EXPECT_TRUE(Checked(tEditTrailPage::kActive));
    EXPECT_TRUE(Checked(tEditTrailPage::kVisible));
    // The trail doesn't exist yet, so there is nothing to make a route from.
    EXPECT_FALSE(mPage->ControlAt(tEditTrailPage::kNavigate)->mEnabled);
    mPage->HandleEvent(kEventExit);
    mPage->HandleEvent(ReleaseEvent(kEventExit));
    ASSERT_EQ(TrailCount(), 3);
    // Once the trail is stored, the page holds its real index in place of kNewTrail.
    const uint16_t made = mPage->Trail();
    ASSERT_NE(made, tEditTrailPage::kNewTrail);
    EXPECT_EQ(TrailName(made), "Trail 2");
    EXPECT_EQ(MaxPoints(made), 2000);
    uint8_t visible = 0;
    mStore.GetTrailVisible(static_cast<int16_t>(made), &visible);
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(windowtest::Join(mTrails.calls), "active " + std::to_string(made));
}

TEST_F(EditTrailPageTest, NewTrailAtTheLimitShowsOnlyTheLimitBox) {
    for (int i = 0; i < 100; ++i) StoreTrail(("T" + std::to_string(i)).c_str(), 0);
    Drain();
    Open(tEditTrailPage::kNewTrail);
    EXPECT_EQ(BoxText(),
              "Error: No more trails are allowed. You must delete an existing trail before "
              "another can be added.");
    // 100 trails are the limit. Opening must stop at the box, without making a trail or touching
    // the recording.
    EXPECT_EQ(TrailCount(), 100);
    EXPECT_TRUE(mTrails.calls.empty());
}

TEST_F(EditTrailPageTest, NewTrailLeftInAFullStoreShowsTheOutOfSpaceBox) {
    StoreTrail("Trail 1", 3);
    Open(tEditTrailPage::kNewTrail);
    Drain();
    {
        // The store counts as full for as long as this object lives, so the block spans just the
        // EXIT that tries to save the new trail.
        const tFullUserData full;
        mPage->HandleEvent(kEventExit);
        mPage->HandleEvent(ReleaseEvent(kEventExit));
    }
    EXPECT_EQ(BoxText(),
              "Error: Out of data storage space. Delete waypoints, routes, icons, or trails to "
              "free storage.");
    EXPECT_EQ(TrailCount(), 1);
    // No trail was stored, so there is none to switch the recording to.
    EXPECT_TRUE(mTrails.calls.empty());
}

TEST_F(EditTrailPageTest, ActiveMovesTheRecordingAndUncheckingStopsIt) {
    const uint16_t first = StoreTrail("First", 2);
    const uint16_t second = StoreTrail("Second", 2);
    // The recording starts on the other trail, so the box of the second one opens unchecked, and
    // closing it checked has to move the recording over.
    mTrails.active = first;
    Open(second);
    EXPECT_FALSE(Checked(tEditTrailPage::kActive));
    SetChecked(tEditTrailPage::kActive, true);
    Close();
    EXPECT_EQ(mTrails.active, second);

    // Forgets the call that moved the recording, so the comparison below sees only what unchecking
    // caused.
    mTrails.calls.clear();
    Open(second);
    EXPECT_TRUE(Checked(tEditTrailPage::kActive));
    SetChecked(tEditTrailPage::kActive, false);
    Close();
    // -1 stands for recording no trail at all.
    EXPECT_EQ(windowtest::Join(mTrails.calls), "active -1");
}

TEST_F(EditTrailPageTest, FullTrailAtTheStoreLimitKeepsItsMaximumAndPoints) {
    const uint16_t trail = StoreTrail("Long", 10000, 10000);
    ASSERT_EQ(PointCount(trail), 10000);
    Open(trail);
    // The entry has four digits, so a maximum of 10000 shows as 9999. Closing must not take that
    // for an edit, since writing it back would set the maximum below the 10000 points already
    // stored.
    EXPECT_EQ(EntryText(tEditTrailPage::kMaxPoints), "9999");
    Close();
    EXPECT_EQ(MaxPoints(trail), 10000);
    EXPECT_EQ(PointCount(trail), 10000);
}

TEST_F(EditTrailPageTest, ChangedMaximumIsWritten) {
    const uint16_t trail = StoreTrail("Short", 5, 500);
    Open(trail);
    auto* entry = dynamic_cast<tNumberEntryControl*>(mPage->ControlAt(tEditTrailPage::kMaxPoints));
    ASSERT_NE(entry, nullptr);
    // The counterpart of the untouched entry: a value that really differs from the one shown has
    // to be written on closing.
    entry->SetIntValue(300);
    Close();
    EXPECT_EQ(MaxPoints(trail), 300);
}

TEST_F(EditTrailPageTest, DeletingTheRecordedTrailStopsRecording) {
    const uint16_t trail = StoreTrail("Recorded", 4);
    mTrails.active = trail;
    Open(trail);
    Press(tEditTrailPage::kDelete);
    EXPECT_EQ(BoxText(), "Warning: Delete this trail?");
    // Answer 2 leaves the trail alone and answer 1 deletes it.
    Answer(2);
    EXPECT_EQ(TrailCount(), 1);
    Answer(1);
    EXPECT_EQ(TrailCount(), 0);
    // A single call in the list also shows that answer 2 didn't touch the recording.
    EXPECT_EQ(windowtest::Join(mTrails.calls), "active -1");
}

TEST_F(EditTrailPageTest, FiveZoomInPressesReplayTheTrailFourDoNothing) {
    const uint16_t trail = StoreTrail("Replay", 4);
    Open(trail);
    Drain();
    // Full presses with their releases, one short of the number needed, so nothing may have
    // happened yet.
    for (int i = 0; i < 4; ++i) {
        mPage->HandleEvent(kEventZoomIn);
        mPage->HandleEvent(ReleaseEvent(kEventZoomIn));
    }
    EXPECT_EQ(mSimulator.sets, 0);
    EXPECT_TRUE(mTrails.calls.empty());
    EXPECT_EQ(Commands().find("close 1/2022"), std::string::npos);
    // The fifth one acts on the press itself; no release is sent before the checks.
    mPage->HandleEvent(kEventZoomIn);
    EXPECT_EQ(mSimulator.sets, 1);
    EXPECT_TRUE(mSimulator.settings.mOn);
    EXPECT_FALSE(mSimulator.settings.mAutoMove);
    EXPECT_EQ(windowtest::Join(mTrails.calls), "replay " + std::to_string(trail));
    EXPECT_NE(Commands().find("close 1/2022"), std::string::npos);
}

TEST_F(EditTrailPageTest, NavigateMakesTheNamedRouteAndOpensEditRoute) {
    const uint16_t trail = StoreTrail("Walk", 6);
    Open(trail);
    Press(tEditTrailPage::kNavigate);
    // This box stays up while the request is out. Nothing is stored until the reply arrives.
    EXPECT_EQ(BoxText(), "Working...: Creating a route from the trail. Please wait.");
    ASSERT_EQ(mSearch.posts.size(), 1u);
    EXPECT_EQ(mSearch.posts[0].query.mTrailIndex, trail);
    AnswerRoute({{10, 10}, {20, 20}, {30, 30}});
    EXPECT_NE(Commands().find("close 1/2"), std::string::npos);
    ASSERT_GE(gEditedRoute, 0);
    // The route takes the trail's name in brackets, and its new waypoints are numbered from (1) in
    // the order of the points. The trail keeps its own name.
    EXPECT_EQ(RouteText(gEditedRoute), "(Walk): (1) (2) (3)");
    EXPECT_EQ(TrailName(trail), "Walk");
}

TEST_F(EditTrailPageTest, NavigateStopsAtAFullStoreWithOneBox) {
    const uint16_t trail = StoreTrail("Far", 6);
    uint16_t limit = 0;
    tDataStorageClient::GetMaxWaypoints(&limit);
    // Fills the store until two waypoints are left, so a reply with five points runs out of room
    // at the third. The limit is asked for and not written here as a number.
    for (int32_t i = 0; WaypointCount() < limit - 2; ++i) {
        tWaypoint waypoint;
        waypoint.mName = tString(("W" + std::to_string(i)).c_str());
        waypoint.mPosition = tMercatorPoint(i, i);
        uint16_t slot = 0;
        ASSERT_EQ(mStore.CreateWaypoint(waypoint, &slot), 0);
    }
    Open(trail);
    Press(tEditTrailPage::kNavigate);
    Drain();
    // Forgets the windows pushed so far, the "Working..." box among them, so the count below
    // covers only what the reply brings up.
    mPushed.clear();
    AnswerRoute({{10, 10}, {20, 20}, {30, 30}, {40, 40}, {50, 50}});
    Drain();
    int boxes = 0;
    for (const auto& window : mPushed)
        if (dynamic_cast<tMessageBox*>(window.Get())) ++boxes;
    // One box for the whole reply, not one for each of the three points that found no room.
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(BoxText(),
              "Error: No more waypoints are allowed. You must delete an existing waypoint before "
              "another can be added.");
    ASSERT_GE(gEditedRoute, 0);
    // The points that did fit are kept as a shorter route, and the editor still opens on it.
    EXPECT_EQ(RouteText(gEditedRoute), "(Far): (1) (2)");
}

}  // namespace
