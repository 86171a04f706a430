// The street, intersection and address searches as the running unit asks them: the query
// broker posts requests 37, 35 and 45 through the links, the DataSearch task runs the built
// works over the catalogue's street maps, and the broker keeps replies 38, 36 and 46 whole and
// announces events 25, 24 and 32.
#include <gtest/gtest.h>

#include "StreetMaps.h"
#include "events/requests/QueryBroker.h"
#include "search/SearchTestSupport.h"
#include "search/links/DataSearchLinksSearch.h"
#include "search/records/CountedResult.h"
#include "search/records/ResultLists.h"
#include "search/stored/StoredQueryFixture.h"

using namespace streettest;

namespace {

// The broker is given a plain function, which cannot capture a local list, so the events gather
// here and the test clears them first.
std::vector<int32_t> gEvents;
void RecordEvent(int32_t event) { gEvents.push_back(event); }

TEST(StreetQueriesBroker, RepliesReachTheBrokerWithTheirListsWhole) {
    gEvents.clear();
    SetDataSearchWork(nullptr);
    tDataSearchLinksSearch links;
    RegisterDataSearchLinks(&links);
    tStreetMaps maps;
    tStreetMapSpec spec;
    tStreetFeatureSpec main = Line(-100, 0, {{200, 0}});
    // Type 2 with a right from of zero gives house number 5 on the left side alone, hence the
    // single address expected below.
    main.ranges = {{2, 1, {1, 10, 0, 0}}};
    spec.entries = {tStreetEntrySpec{"MAIN ST", "", 0, {main}},
                    tStreetEntrySpec{"OAK ST", "", 0, {Line(30, -100, {{0, 200}})}}};
    maps.Install({spec});

    searchtest::RunWithDataSearch(3, [&] {
        tMailbox replies;
        tQueryBroker broker(RecordEvent);
        broker.SetReplyAddress(replies.Address());
        // One query carries the inputs of all three searches.
        tSearchQuery query;
        query.mStreet.mName = tString("MAIN ST");
        query.mStreetQuery.mAnyPlace = true;
        query.mStreetQuery.mAnyPostalCode = true;
        query.mFirstStreet = tString("MAIN ST");
        query.mSecondStreet = tString("OAK ST");
        query.mHouseNumber = 5;
        broker.RequestSingle(tQueryBroker::kStreets, query);
        broker.RequestSingle(tQueryBroker::kIntersections, query);
        broker.RequestSingle(tQueryBroker::kAddress, query);
        while (tRefPtr<tDataSearchReply> reply = storedtest::Take(replies)) broker.OnReply(*reply);
        // The replies are handled in the order of the requests, so the events come in that order
        // too.
        EXPECT_EQ(gEvents, (std::vector<int32_t>{25, 24, 32}));

        const tQueryBroker::tKept& streets = broker.SingleResult(tQueryBroker::kStreets);
        ASSERT_TRUE(streets.reply);
        const tStreetResultList* streetList = ResultOf<tStreetResultList>(*streets.reply);
        ASSERT_TRUE(streetList);
        EXPECT_EQ(streetList->mCount, 1);
        // The count says how many items are filled, while the item array keeps its full size of 50
        // on the way through the reply.
        EXPECT_EQ(streetList->mItems.Count(), 50);

        const tQueryBroker::tKept& crossings = broker.SingleResult(tQueryBroker::kIntersections);
        ASSERT_TRUE(crossings.reply);
        const auto* crossingList = ResultOf<tIntersectionResultList>(*crossings.reply);
        ASSERT_TRUE(crossingList);
        ASSERT_EQ(crossingList->mCount, 1);
        // MAIN ST runs along northing 0 and OAK ST along easting 30, so they meet at (0, 30),
        // northing first.
        EXPECT_EQ((*crossingList)[0].mPosition, tMercatorPoint(0, 30));

        const tQueryBroker::tKept& address = broker.SingleResult(tQueryBroker::kAddress);
        ASSERT_TRUE(address.reply);
        const auto* addressList = ResultOf<tAddressResultList>(*address.reply);
        ASSERT_TRUE(addressList);
        EXPECT_EQ(addressList->mCount, 1);
        EXPECT_EQ(addressList->mMaximum, 0);
    });
    // The links object is local to this test, so its registration has to be taken back before it
    // is destroyed. A failed ASSERT above returns from the lambda only, so this line is still
    // reached.
    RegisterDataSearchLinks(nullptr);
}

}  // namespace
