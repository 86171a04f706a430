// The category searches as the running unit asks them: the query broker posts requests 24 and
// 64 through the links, the DataSearch task runs the built works over fixture maps, and the
// broker announces every reply 25 with event 22 (keeping the last list) and each kept name page
// with event 36, dropping the reply of a name search it cancelled.
#include <gtest/gtest.h>

#include "CategoryMaps.h"
#include "events/requests/QueryBroker.h"
#include "search/SearchTestSupport.h"
#include "search/categories/NameSearch.h"
#include "search/categories/NearestSearch.h"
#include "search/links/DataSearchLinksSearch.h"
#include "search/records/CountedResult.h"
#include "search/records/ResultLists.h"
#include "search/server/SearchCancelState.h"
#include "search/stored/StoredQueryFixture.h"

using namespace cattest;

namespace {

std::vector<int32_t> gEvents;
void RecordEvent(int32_t event) { gEvents.push_back(event); }

uint32_t gNow = 0;
uint32_t _Now() { return gNow += 40; }
const tNearestSearchHooks kClock{_Now, nullptr, nullptr};

tCategoryMapSpec _Map(int32_t count) {
    tCategoryMapSpec spec;
    spec.kinds = {{"Food", "", false, 3}};
    for (int32_t i = 0; i < count; ++i)
        spec.places.push_back({"Place " + std::to_string(1000 + i), 700 * i, -300 * i, 0});
    return spec;
}

class CategoryQueriesBroker : public ::testing::Test {
protected:
    void SetUp() override {
        gEvents.clear();
        ResetSearchCancelState();
        SetDataSearchWork(nullptr);
        RegisterDataSearchLinks(&mLinks);
    }
    void TearDown() override {
        RegisterDataSearchLinks(nullptr);
        SetDataSearchWork(nullptr);
        SetNearestSearchHooks(nullptr);
        ResetSearchCancelState();
    }
    tDataSearchLinksSearch mLinks;
    tCategoryMaps mMaps;
};

TEST_F(CategoryQueriesBroker, EveryNearestReplyIsEventTwentyTwoAndTheFinalListIsKept) {
    ASSERT_TRUE(mMaps.Install({_Map(150)}));
    SetNearestSearchHooks(&kClock);
    searchtest::RunWithDataSearch(1, [&] {
        tMailbox replies;
        tQueryBroker broker(RecordEvent);
        broker.SetReplyAddress(replies.Address());
        tSearchQuery query;
        query.mCategory = T("Food");
        query.mLimit = 40;
        broker.FindNearest(query, 0);
        int32_t count = 0;
        while (tRefPtr<tDataSearchReply> reply = storedtest::Take(replies)) {
            broker.OnReply(*reply);
            ++count;
        }
        EXPECT_GE(count, 2);  // partial replies, then the final one
        EXPECT_EQ(gEvents, std::vector<int32_t>(static_cast<size_t>(count), 22));
        const tQueryBroker::tKept& kept = broker.SingleResult(tQueryBroker::kNearest);
        ASSERT_TRUE(kept.reply);
        const tFindResult* list = ResultOf<tFindResult>(*kept.reply);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->mFinal, 1);
        ASSERT_EQ(list->mCount, 40);
        EXPECT_EQ(Text((*list)[0].mName), "Place 1000");
    });
}

// Request 64 as it would run when the page's second search cancels it before it starts.
tDataSearchWork gWork;
int32_t gNameCalls = 0;
void _CancelledFirst(int32_t requestNumber, int32_t subList, const tString& category,
                     const tString& subcategory, bool given, const tString& text, uint16_t size,
                     uint16_t above, tReplyTo replyTo) {
    if (gNameCalls++ == 0) CancelNameSearchState();
    SearchNames(requestNumber, subList, category, subcategory, given, text, size, above, replyTo);
}

TEST_F(CategoryQueriesBroker, ASecondNameSearchCancelsTheFirstAndItsRowsArriveWithEventThirtySix) {
    ASSERT_TRUE(mMaps.Install({_Map(30)}));
    gWork = BuiltDataSearchWork();
    gWork.searchNames = _CancelledFirst;
    gNameCalls = 0;
    SetDataSearchWork(&gWork);
    searchtest::RunWithDataSearch(2, [&] {
        tMailbox replies;
        tQueryBroker broker(RecordEvent);
        broker.SetReplyAddress(replies.Address());
        tSearchQuery query;
        query.mCategory = T("Food");
        query.mPageSize = 5;
        query.mRowsAbove = 1;
        query.mNameFilter = T("Place 1003");
        broker.StartNameSearch(query);
        query.mNameFilter = T("Place 1020");
        broker.StartNameSearch(query);  // the first has not answered: it is cancelled
        while (tRefPtr<tDataSearchReply> reply = storedtest::Take(replies)) broker.OnReply(*reply);
        EXPECT_EQ(gEvents, (std::vector<int32_t>{36}));
        const tQueryBroker::tKept& kept = broker.NameSearchResult();
        ASSERT_TRUE(kept.reply);
        const tNameSearchResult* rows = ResultOf<tNameSearchResult>(*kept.reply);
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->mCount, 5);
        EXPECT_EQ(Text((*rows)[0].mName), "Place 1019");
        EXPECT_EQ(kept.reply->mExtra[1], 1);
    });
    EXPECT_EQ(gNameCalls, 2);
}

}  // namespace
