// The stored-data queries answered by the DataSearch task as the running unit asks them: the
// query broker posts each request through the links, the task runs the built work on the
// store, and the broker keeps the reply and announces its event: 16, 18 and 17 for the stored
// waypoint, icon and trail under the map cursor, 21 for the nearest stored waypoints, 23 for a
// route from a trail (read by the menu's point reader), 33 for a route's length.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "events/generator/MenuActionLinksEvents.h"
#include "events/requests/QueryBroker.h"
#include "events/startup/StartupSequenceHooks.h"
#include "search/SearchTestSupport.h"
#include "search/links/DataSearchLinksSearch.h"
#include "search/records/CountedResult.h"
#include "search/records/ResultLists.h"
#include "search/stored/RouteLength.h"
#include "search/stored/StoredQueryFixture.h"
#include "search/stored/TrailRoute.h"

using namespace searchtest;
using namespace storedtest;

namespace {

std::vector<int32_t> gEvents;
void RecordEvent(int32_t event) { gEvents.push_back(event); }

// The built works behind the real links, the fake settings and the store.
class StoredQueriesBroker : public testing::Test {
protected:
    void SetUp() override {
        gEvents.clear();
        SetDataSearchWork(nullptr);
        RegisterDataSearchLinks(&mLinks);
        RegisterStoredQuerySettings(&mSettings);
    }
    void TearDown() override {
        RegisterStoredQuerySettings(nullptr);
        RegisterDataSearchLinks(nullptr);
    }

    // Runs body on the store with a DataSearch task serving that many requests.
    void Run(int32_t requests, const std::function<void(tDataStorageClient&)>& body) {
        RunWithDataSearch(requests, [&] {
            StartStoreOnce();
            tDataStorageClient store;
            body(store);
            EmptyStore(store);
        });
    }

    tDataSearchLinksSearch mLinks;
    tFakeSettings mSettings;
};

// Hands every waiting reply to the broker.
void Deliver(tMailbox& replies, tQueryBroker& broker) {
    while (tRefPtr<tDataSearchReply> reply = Take(replies)) broker.OnReply(*reply);
}

}  // namespace

TEST_F(StoredQueriesBroker, MapCursorQueriesAnswerPerMapSlot) {
    Run(6, [&](tDataStorageClient& store) {
        Waypoint(store, {1000, 1200}, 0);
        const int16_t near = Waypoint(store, {1000, 1020}, 0);
        uint16_t icon = 0;
        ASSERT_EQ(store.CreateIcon(tIcon{{1900, 1000}, 5}, &icon), 0);
        ASSERT_EQ(store.CreateIcon(tIcon{{1010, 1000}, 5}, &icon), 0);
        const int16_t trail = Trail(store, {{0, 1040}, {2000, 1040}});

        tMailbox replies;
        tQueryBroker broker(RecordEvent);
        broker.SetReplyAddress(replies.Address());
        tMapQuery query;
        query.mViewSlot = 1;
        query.mWorldPoint = {1000, 1000};
        query.mView = View();
        query.mRadius = 5;
        broker.RequestMapWaypointsAndRoutes(query);
        broker.RequestMapIcons(query);
        broker.RequestMapTrails(query);
        Deliver(replies, broker);
        EXPECT_EQ(gEvents, (std::vector<int32_t>{16, 18, 17}));
        const tQueryBroker::tKept& waypoints = broker.MapResult(tQueryBroker::kWaypointsRoutes, 1);
        EXPECT_EQ(waypoints.ready, 1);
        EXPECT_EQ(waypoints.flag, 1);
        EXPECT_EQ(waypoints.value, near);
        const tQueryBroker::tKept& icons = broker.MapResult(tQueryBroker::kIcons, 1);
        EXPECT_EQ(icons.flag, 1);
        EXPECT_EQ(icons.value, 1);
        const tQueryBroker::tKept& trails = broker.MapResult(tQueryBroker::kTrails, 1);
        EXPECT_EQ(trails.ready, 1);
        EXPECT_EQ(trails.flag, 1);
        EXPECT_EQ(trails.value, trail);
        ASSERT_TRUE(trails.reply);
        EXPECT_EQ(trails.reply->mY, 1000);
        EXPECT_EQ(trails.reply->mX, 1040);
        EXPECT_EQ(broker.MapResult(tQueryBroker::kWaypointsRoutes, 0).ready, 0)
            << "another map slot keeps nothing";

        // With the objects hidden the same queries answer "nothing here".
        gEvents.clear();
        for (const int32_t option : {0, 1, 4}) mSettings.mOptions[option] = 0;
        broker.RequestMapWaypointsAndRoutes(query);
        broker.RequestMapIcons(query);
        broker.RequestMapTrails(query);
        Deliver(replies, broker);
        EXPECT_EQ(gEvents, (std::vector<int32_t>{16, 18, 17}));
        EXPECT_EQ(broker.MapResult(tQueryBroker::kWaypointsRoutes, 1).flag, 0);
        EXPECT_EQ(broker.MapResult(tQueryBroker::kIcons, 1).flag, 0);
        EXPECT_EQ(broker.MapResult(tQueryBroker::kTrails, 1).flag, 0);
    });
}

// The broker's route from a trail is what the menu's Navigate Trail reads back through the
// point reader DataSearch registers: the simplified trail, in the trail's order.
TEST_F(StoredQueriesBroker, RouteFromTrailReachesTheMenusPointReader) {
    Run(3, [&](tDataStorageClient& store) {
        std::vector<tMercatorPoint> points;
        for (int32_t i = 0; i < 500; ++i)
            points.push_back({4000000 + static_cast<int32_t>(4000 * std::sin(i * 0.02)), i * 300});
        const int16_t trail = Trail(store, points);
        uint16_t empty = 0;
        ASSERT_EQ(store.CreateTrail(&empty), 0);

        tQueryBroker& broker = StartupSequenceHooks().QueryBroker();
        tMailbox replies;
        broker.SetReplyAddress(replies.Address());
        SetRoutePointReader(ReadRouteFromTrailPoints);
        tMenuActionLinksEvents menu;
        std::vector<tMercatorPoint> route;

        menu.CreateRouteFromTrail(trail);
        Deliver(replies, broker);
        ASSERT_TRUE(menu.TakeRouteFromTrail(&route));
        const std::vector<tMercatorPoint> expected = SimplifyTrail(points);
        EXPECT_EQ(route, expected);
        ASSERT_GE(route.size(), 3u);
        EXPECT_EQ(route.front(), points.front());
        EXPECT_EQ(route.back(), points.back());

        // An empty trail, and a trail that is not there, give no route to follow.
        for (const int16_t none : {static_cast<int16_t>(empty), int16_t{-1}}) {
            menu.CreateRouteFromTrail(none);
            Deliver(replies, broker);
            route.clear();
            EXPECT_FALSE(menu.TakeRouteFromTrail(&route)) << none;
            EXPECT_TRUE(route.empty());
        }
        SetRoutePointReader(nullptr);
        broker.ClearSingleResult(tQueryBroker::kRouteFromTrail);
        broker.SetReplyAddress(kNoMailbox);
    });
}

TEST_F(StoredQueriesBroker, NearestWaypointsAndRouteLength) {
    Run(2, [&](tDataStorageClient& store) {
        const int16_t far = Waypoint(store, At(60.5, 10), 0, "FAR");
        Waypoint(store, At(60.01, 10), 1, "LEG");
        const int16_t near = Waypoint(store, At(60.1, 10), 0, "NEAR");
        const int16_t route = Route(store, {near, far});

        tMailbox replies;
        tQueryBroker broker(RecordEvent);
        broker.SetReplyAddress(replies.Address());
        tSearchQuery nearest;
        nearest.mPosition = tPosition(At(60, 10));
        nearest.mLimit = 5;
        broker.RequestSingle(tQueryBroker::kRecent, nearest);
        tSearchQuery summary;
        summary.mRouteIndex = static_cast<uint16_t>(route);
        broker.RequestSingle(tQueryBroker::kRouteSummary, summary);
        Deliver(replies, broker);
        EXPECT_EQ(gEvents, (std::vector<int32_t>{21, 33}));

        const tQueryBroker::tKept& kept = broker.SingleResult(tQueryBroker::kRecent);
        ASSERT_TRUE(kept.ready && kept.reply);
        const tNearWaypointList* list = ResultOf<tNearWaypointList>(*kept.reply);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->mCount, 2) << "the waypoint of kind 1 is no answer";
        EXPECT_EQ((*list)[0].mIndex, near);
        EXPECT_EQ((*list)[0].mName, tString("NEAR"));
        EXPECT_EQ((*list)[1].mIndex, far);
        // Latitude 60.1 to 60.5 along one meridian: 24 arc minutes (as far as map units hold them).
        EXPECT_NEAR(broker.RouteSummary(), 24.0, 1e-3);
    });
}
