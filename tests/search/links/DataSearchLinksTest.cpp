// EventGenerator's links reach the DataSearch task through the client: the query broker's
// route summary goes there and back, and the start-up's route count is the store's real one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "events/requests/QueryBroker.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "search/SearchTestSupport.h"
#include "search/links/DataSearchLinksSearch.h"
#include "search/messages/DataSearchReplies.h"
#include "storage/store/DataStorage.h"
#include "storage/store/DataStorageClient.h"
#include "storage/store/DataStore.h"
#include "storage/store/FlashLog.h"

using namespace searchtest;

namespace {

std::vector<int32_t> gEvents;
// A plain function given to the broker, with no object to write to, so the events collect in a
// global that SetUp clears before each test.
void RecordEvent(int32_t event) { gEvents.push_back(event); }

// Request 8's work: answers the route's index times 1.5 nautical miles.
tDataSearchWork RouteSummaryWork() {
    tDataSearchWork work = RecordingWork();
    work.computeRouteLength = [](uint16_t sequence, uint16_t route, tReplyTo replyTo) {
        Calls().push_back("computeRouteLength " + std::to_string(sequence) + " " +
                          std::to_string(route));
        tRefPtr<tRouteSummaryReply> reply = MakeRef<tRouteSummaryReply>();
        // The request's number travels back in the reply. The broker compares it with its latest
        // request, so without it an outdated answer could not be told from the current one.
        reply->mNumber = sequence;
        reply->mDouble = route * 1.5;
        tRefPtr<tMessage> message(reply);
        tMailbox::Post(&replyTo, &message, kPostTimeout);
    };
    return work;
}

// Registers the work and the links by address. Both are members of the fixture, so they outlive
// their use: TearDown clears the two registrations, in reverse order, before the members are
// destroyed.
class DataSearchLinksTest : public testing::Test {
protected:
    void SetUp() override {
        Calls().clear();
        gEvents.clear();
        SetDataSearchWork(&mWork);
        RegisterDataSearchLinks(&mLinks);
    }
    void TearDown() override {
        RegisterDataSearchLinks(nullptr);
        SetDataSearchWork(nullptr);
    }

    tDataSearchWork mWork = RouteSummaryWork();
    tDataSearchLinksSearch mLinks;
};

}  // namespace

TEST_F(DataSearchLinksTest, RouteSummaryGoesThroughTheTaskAndBackToTheBroker) {
    RunWithDataSearch(2, [] {
        tMailbox replies;
        tQueryBroker broker(RecordEvent);
        broker.SetReplyAddress(replies.Address());
        tSearchQuery query;
        query.mRouteIndex = 4;
        const int16_t older = broker.RequestSingle(tQueryBroker::kRouteSummary, query);
        query.mRouteIndex = 6;
        // Sent before any reply is read, so the first request is already outdated when its answer
        // reaches the broker.
        const int16_t newer = broker.RequestSingle(tQueryBroker::kRouteSummary, query);
        EXPECT_EQ(Calls(),
                  (std::vector<std::string>{"computeRouteLength " + std::to_string(older) + " 4",
                                            "computeRouteLength " + std::to_string(newer) + " 6"}));

        // The older number's reply is dropped; the current one becomes the summary and event 33.
        tRefPtr<tMessage> reply;
        ASSERT_EQ(replies.Get(&reply), kMailboxOk);
        // The cast relies on the mailbox receiving nothing but DataSearch replies. This one
        // carries 4 * 1.5 = 6.0, and the checks below show that it neither raises an event nor
        // changes the summary.
        broker.OnReply(static_cast<const tDataSearchReply&>(*reply));
        EXPECT_TRUE(gEvents.empty());
        EXPECT_EQ(broker.RouteSummary(), 0.0);
        ASSERT_EQ(replies.Get(&reply), kMailboxOk);
        EXPECT_EQ(reply->mFamily, kDataSearchId);
        EXPECT_EQ(reply->mId, kRouteSummaryReplyId);
        broker.OnReply(static_cast<const tDataSearchReply&>(*reply));
        EXPECT_EQ(gEvents, std::vector<int32_t>{33});
        // Route 6 times 1.5, from the newer request.
        EXPECT_EQ(broker.RouteSummary(), 9.0);
    });
}

// The flagged-waypoint clean-up at start-up deletes only on a real count: DataSearch counts
// every stored route that holds the waypoint once, however often it holds it.
TEST(DataSearchRouteCount, CountsEachRouteHoldingTheWaypointOnce) {
    // Static, so the lambda given to the harness can use it without a capture. mkdtemp writes the
    // finished name into its argument, which is why path is a local array and not a pointer to a
    // literal.
    static std::string dir = [] {
        char path[] = "/tmp/searchstoreXXXXXX";
        return std::string(mkdtemp(path));
    }();
    tKernelHarness harness;
    harness.Start(100, "RouteCount", [] {
        // The log path is set and the parts are attached before StartUp, so the store starts on
        // this test's own file.
        TheFlashLog().SetPath((dir + "/unit.dat").c_str());
        AttachStoreParts();
        TheDataStore().StartUp();
        tDataStorageClient store;
        // Stores a waypoint and returns its slot, which is the index that routes and the count
        // query use.
        auto waypoint = [&](const char* name) {
            tWaypoint w;
            w.mName = tString(name);
            uint16_t slot = 0;
            EXPECT_EQ(store.CreateWaypoint(w, &slot), 0);
            return static_cast<int16_t>(slot);
        };
        // Inserts each point at its own index, so the route keeps the given order and may hold the
        // same waypoint twice.
        auto route = [&](std::vector<int16_t> points) {
            uint16_t slot = 0;
            EXPECT_EQ(store.CreateRoute(tString(), &slot), 0);
            for (size_t i = 0; i < points.size(); ++i)
                store.InsertRouteWaypoint(static_cast<int16_t>(slot), static_cast<int16_t>(i),
                                          points[i]);
        };
        const int16_t a = waypoint("A"), b = waypoint("B"), c = waypoint("C");
        // Across the three routes a occurs three times but in only two of them, so counting
        // occurrences would give 3 instead of 2. b is in all three and c in none.
        route({a, b, a});
        route({b, a});
        route({b});

        tDataSearchLinksSearch links;
        struct tCase {
            int16_t waypoint;
            int16_t routes;
        };
        for (const tCase& row : {tCase{a, 2}, tCase{b, 3}, tCase{c, 0}}) {
            // Starts at -1 so that the expected 0 for c has to be written by the call.
            int16_t count = -1;
            // What comes back through count is the number of routes holding the waypoint.
            EXPECT_EQ(links.GetWaypointByIndex(row.waypoint, &count),
                      tDataSearchLinks::kRouteCountOk);
            EXPECT_EQ(count, row.routes) << row.waypoint;
        }
        // Routes go before the waypoints they hold, so no route is left naming a deleted slot.
        store.DeleteAllRoutes();
        store.DeleteAllWaypoints();
    });
    harness.Finish();
}
