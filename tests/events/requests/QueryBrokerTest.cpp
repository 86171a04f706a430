#include <gtest/gtest.h>

#include <vector>

#include "events/requests/MapPlotterLinks.h"
#include "events/requests/QueryBroker.h"
#include "support/NumberedHandle.h"

namespace {

std::vector<int32_t> gEvents;
void RecordEvent(int32_t event) { gEvents.push_back(event); }

struct tPosted {
    int16_t request;
    int16_t number;
    int32_t value;
    tExitKey exit = {};
};

class tFakeDataSearch : public tDataSearchLinks {
public:
    void PostMapQuery(int16_t requestId, int16_t number, const tMapQuery& query,
                      const tMailboxAddress&) override {
        posted.push_back({requestId, number, query.mViewSlot});
    }
    void PostSearch(int16_t requestId, int16_t number, const tSearchQuery& query,
                    const tMailboxAddress&) override {
        posted.push_back({requestId, number, HandleNumber(query.mItem), query.mExit});
    }
    void StartNameSearch(int16_t, const tSearchQuery& query, const tMailboxAddress&) override {
        nameSearches.push_back(query.mListIndex);
    }
    void CancelNameSearch() override { ++nameCancels; }
    void CancelMapQueries() override { ++mapCancels; }
    void CancelTideRequest(int16_t number) override { tideCancels.push_back(number); }
    void LoadUserDataFromStream(const tMailboxAddress&, tByteBlock block) override {
        loaded.push_back(block.mLength);
    }

    std::vector<tPosted> posted;
    std::vector<int32_t> nameSearches;
    int32_t nameCancels = 0;
    int32_t mapCancels = 0;
    std::vector<int16_t> tideCancels;
    std::vector<int32_t> loaded;
};

class tFakeMap : public tMapPlotterLinks {
public:
    void ReadMapViewMode(int32_t, int32_t* mode, int32_t* route) override {
        *mode = viewMode;
        *route = -1;
    }
    void SetMarkedItems(const tCountedHandle*, int16_t) override { ++markedCalls; }
    int32_t viewMode = 0;
    int32_t markedCalls = 0;
};

tRefPtr<tDataSearchReply> Reply(int16_t id, int16_t number) {
    tRefPtr<tDataSearchReply> reply = MakeRef<tDataSearchReply>(id);
    reply->mNumber = static_cast<uint16_t>(number);
    return reply;
}

tMapQuery Slot(int32_t slot) {
    tMapQuery query;
    query.mViewSlot = static_cast<uint16_t>(slot);
    return query;
}

class QueryBrokerTest : public testing::Test {
protected:
    void SetUp() override {
        gEvents.clear();
        RegisterDataSearchLinks(&search);
        RegisterMapPlotterLinks(&map);
    }
    void TearDown() override {
        RegisterDataSearchLinks(nullptr);
        RegisterMapPlotterLinks(nullptr);
    }

    tFakeDataSearch search;
    tFakeMap map;
    tQueryBroker broker{RecordEvent};
};

// Each map query's reply becomes its event; replies to older requests are dropped.
TEST_F(QueryBrokerTest, MapRepliesBecomeTheirEventsAndStaleOnesAreDropped) {
    struct tRow {
        tQueryBroker::tMapKind kind;
        int16_t request, reply;
        int32_t event;
    };
    const tRow rows[] = {{tQueryBroker::kObjectInfo, 0, 1, 15},
                         {tQueryBroker::kWaypointsRoutes, 2, 3, 16},
                         {tQueryBroker::kTrails, 75, 76, 17},
                         {tQueryBroker::kIcons, 4, 5, 18}};
    for (const tRow& row : rows) {
        SCOPED_TRACE(row.request);
        gEvents.clear();
        search.posted.clear();
        const int16_t first = broker.RequestMapQuery(row.kind, Slot(2));
        const int16_t second = broker.RequestMapQuery(row.kind, Slot(2));
        ASSERT_EQ(search.posted.size(), 2u);
        EXPECT_EQ(search.posted[1].request, row.request);
        tRefPtr<tDataSearchReply> old = Reply(row.reply, first);
        old->mValue16 = 1;
        broker.OnReply(*old);
        EXPECT_TRUE(gEvents.empty());
        tRefPtr<tDataSearchReply> current = Reply(row.reply, second);
        current->mValue16 = 2;
        current->mFlag = 1;
        broker.OnReply(*current);
        EXPECT_EQ(gEvents, std::vector<int32_t>{row.event});
        EXPECT_EQ(broker.MapResult(row.kind, 2).ready, 1);
        EXPECT_EQ(broker.MapResult(row.kind, 2).value, 2);
        EXPECT_FALSE(broker.MapPending(row.kind, 2));
    }
}

TEST_F(QueryBrokerTest, ReplyAfterTheResultWasClearedIsDropped) {
    const int16_t number = broker.RequestMapWaypointsAndRoutes(Slot(0));
    broker.ClearMapResult(tQueryBroker::kWaypointsRoutes, 0);
    broker.OnReply(*Reply(3, number));
    EXPECT_TRUE(gEvents.empty());
    EXPECT_EQ(broker.MapResult(tQueryBroker::kWaypointsRoutes, 0).ready, 0);
}

// Cancelling a window's map queries drops the answer of its object-information question, and
// says so; the other kinds' answers are still kept and announced.
TEST_F(QueryBrokerTest, CancellingMapQueriesDropsOnlyTheObjectInformationAnswer) {
    struct tRow {
        tQueryBroker::tMapKind kind;
        int16_t reply;
        bool dropped;
        std::vector<int32_t> events;
    };
    const tRow rows[] = {{tQueryBroker::kObjectInfo, 1, true, {}},
                         {tQueryBroker::kWaypointsRoutes, 3, false, {16}},
                         {tQueryBroker::kTrails, 76, false, {17}},
                         {tQueryBroker::kIcons, 5, false, {18}}};
    for (const tRow& row : rows) {
        SCOPED_TRACE(row.reply);
        gEvents.clear();
        const int32_t cancels = search.mapCancels;
        const int16_t number = broker.RequestMapQuery(row.kind, Slot(1));
        EXPECT_EQ(broker.CancelMapQueries(1), row.dropped);
        EXPECT_EQ(search.mapCancels, cancels + 1);
        // The cancelled query answers all the same.
        tRefPtr<tDataSearchReply> answer = Reply(row.reply, number);
        answer->mFlag = 1;
        broker.OnReply(*answer);
        EXPECT_EQ(gEvents, row.events);
        EXPECT_FALSE(broker.MapPending(row.kind, 1));
        broker.MapResult(row.kind, 1) = {};
    }
    // Nothing asked, nothing dropped; the running query is stopped all the same.
    const int32_t cancels = search.mapCancels;
    EXPECT_FALSE(broker.CancelMapQueries(1));
    EXPECT_EQ(search.mapCancels, cancels + 1);
}

TEST_F(QueryBrokerTest, SingleRepliesBecomeTheirEvents) {
    struct tRow {
        tQueryBroker::tSingleKind kind;
        int16_t reply;
        int32_t event;
    };
    const tRow rows[] = {
        {tQueryBroker::kRecent, 23, 21},         {tQueryBroker::kNearest, 25, 22},
        {tQueryBroker::kRouteFromTrail, 21, 23}, {tQueryBroker::kIntersections, 36, 24},
        {tQueryBroker::kStreets, 38, 25},        {tQueryBroker::kAddress, 46, 32},
        {tQueryBroker::kRouteSummary, 9, 33}};
    for (const tRow& row : rows) {
        SCOPED_TRACE(row.reply);
        gEvents.clear();
        const int16_t first = broker.RequestSingle(row.kind, {});
        const int16_t second = broker.RequestSingle(row.kind, {});
        broker.OnReply(*Reply(row.reply, first));
        EXPECT_TRUE(gEvents.empty());
        broker.OnReply(*Reply(row.reply, second));
        EXPECT_EQ(gEvents, std::vector<int32_t>{row.event});
    }
}

TEST_F(QueryBrokerTest, NearestSearchMayAnswerMoreThanOnce) {
    tSearchQuery query;
    query.mNameFilter = tString("Harbour");
    const int16_t number = broker.FindNearest(query, 0);
    EXPECT_EQ(search.posted.back().request, 88);
    broker.OnReply(*Reply(25, number));
    broker.OnReply(*Reply(25, number));
    EXPECT_EQ(gEvents, (std::vector<int32_t>{22, 22}));
    broker.FindNearest(tSearchQuery{}, 0);
    EXPECT_EQ(search.posted.back().request, 24);
}

TEST_F(QueryBrokerTest, HighwayExitUnderTheCursorFetchesItsDetailsThenTheExitList) {
    const int16_t number = broker.RequestObjectInfo(Slot(1));
    tRefPtr<tDataSearchReply> info = Reply(1, number);
    info->mKind = 8;
    info->mItem = MakeNumberedHandle(4711);
    broker.OnReply(*info);
    EXPECT_TRUE(gEvents.empty());
    ASSERT_EQ(search.posted.back().request, 57);
    EXPECT_EQ(search.posted.back().value, 4711);
    tRefPtr<tDataSearchReply> details = Reply(59, search.posted.back().number);
    details->mExit = tExitKey{2, 7, 11};
    broker.OnReply(*details);
    ASSERT_EQ(search.posted.back().request, 54);
    // Request 54 asks for the exit that reply 59 named.
    EXPECT_EQ(search.posted.back().exit, (tExitKey{2, 7, 11}));
    EXPECT_EQ(broker.ExitDetails(1).ready, 1);
    EXPECT_TRUE(gEvents.empty());
    broker.OnReply(*Reply(58, search.posted.back().number));
    EXPECT_EQ(gEvents, std::vector<int32_t>{15});
    EXPECT_EQ(broker.ExitList(1).ready, 1);
    // Exit details nobody waits for are still announced.
    broker.OnReply(*Reply(59, 999));
    EXPECT_EQ(gEvents, (std::vector<int32_t>{15, 15}));
}

TEST_F(QueryBrokerTest, NameSearchesBeforeDataSearchIsLocatedWaitAndOnlyTheLastIsSent) {
    for (int32_t value : {1, 2, 3}) {
        tSearchQuery query;
        query.mListIndex = value;
        broker.StartNameSearch(query);
    }
    EXPECT_TRUE(search.nameSearches.empty());
    broker.SetReplyAddress(tMailboxAddress{3, 1});
    EXPECT_EQ(search.nameSearches, std::vector<int32_t>{3});
    // A cancelled search keeps nothing; a finished one is announced.
    tRefPtr<tDataSearchReply> cancelled = Reply(63, 0);
    cancelled->mValue = 1;
    broker.OnReply(*cancelled);
    EXPECT_TRUE(gEvents.empty());
    broker.StartNameSearch(tSearchQuery{});
    broker.OnReply(*Reply(63, 0));
    EXPECT_EQ(gEvents, std::vector<int32_t>{36});
}

TEST_F(QueryBrokerTest, NewTideRequestCancelsTheOldOneWhoseReplyChangesNothing) {
    broker.RequestTideStation({});
    broker.RequestTideStation({});
    EXPECT_EQ(search.tideCancels, (std::vector<int16_t>{0, 1}));
    broker.OnReply(*Reply(70, 1));
    EXPECT_TRUE(gEvents.empty());
    broker.OnReply(*Reply(70, 2));
    EXPECT_EQ(gEvents, std::vector<int32_t>{37});
}

TEST_F(QueryBrokerTest, UserDataRepliesAreTakenWhateverTheirNumber) {
    for (int16_t id : {12, 13, 17, 18}) broker.OnReply(*Reply(id, 1234));
    EXPECT_EQ(gEvents, (std::vector<int32_t>{30, 31, 28, 29}));
    tByteBlock block;
    block.mLength = 10;
    broker.LoadReceivedUserData(block);
    EXPECT_EQ(search.loaded, std::vector<int32_t>{10});
}

TEST_F(QueryBrokerTest, MapWindowShowingAChosenPointOnlyAnnouncesTheRefresh) {
    map.viewMode = 6;
    broker.RefreshNavigationDisplays();
    EXPECT_EQ(map.markedCalls, 0);
    EXPECT_EQ(gEvents, std::vector<int32_t>{35});
    map.viewMode = 0;
    broker.RefreshNavigationDisplays();
    EXPECT_EQ(map.markedCalls, 1);
}

}  // namespace
