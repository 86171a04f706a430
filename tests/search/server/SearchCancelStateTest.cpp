// The cancel protocol: a cancel stores a fresh request number as its mark and sets its flag;
// a search clears the flag when it starts only if it was sent after the cancel.
#include <gtest/gtest.h>

#include "base/containers/RequestCounter.h"
#include "map/search/MapSearchHooks.h"
#include "search/client/DataSearchClient.h"
#include "search/server/SearchCancelState.h"

namespace {

class SearchCancelStateTest : public testing::Test {
protected:
    void SetUp() override { ResetSearchCancelState(); }
    void TearDown() override { ResetSearchCancelState(); }
};

enum tSearchKind { kNameSearch, kNearest, kNearestByText };

std::atomic<uint8_t>& Flag(tSearchKind kind) {
    return kind == kNameSearch ? NameSearchCancelled() : NearestCancelled();
}
std::atomic<int32_t>& Mark(tSearchKind kind) {
    return kind == kNameSearch ? NameSearchCancelMark() : NearestCancelMark();
}
void Cancel(tSearchKind kind) {
    tDataSearchClient client;
    if (kind == kNameSearch)
        client.CancelNameSearch();
    else
        client.CancelNearest();
}
void Begin(tSearchKind kind, int32_t number) {
    if (kind == kNameSearch) BeginNameSearch(number);
    if (kind == kNearest) BeginNearestSearch(number);
    if (kind == kNearestByText) BeginNearestByTextSearch(number);
}

}  // namespace

TEST_F(SearchCancelStateTest, EachCancelDrawsAFreshNumberAndSetsItsFlagWithNoSearchRunning) {
    for (tSearchKind kind : {kNameSearch, kNearest}) {
        SCOPED_TRACE(kind);
        const int32_t before = NextRequestNumber();
        Cancel(kind);
        EXPECT_EQ(Flag(kind), 1);
        EXPECT_GT(Mark(kind), before);
        const int32_t first = Mark(kind);
        Cancel(kind);
        EXPECT_GT(Mark(kind), first);
    }
}

TEST_F(SearchCancelStateTest, OnlyRequestsSentAfterTheCancelClearTheFlag) {
    struct tCase {
        tSearchKind kind;
        int32_t offset;  // the request number relative to the mark
        bool cleared;
    };
    // clang-format off
    const tCase cases[] = {
        {kNameSearch,    +1, true},  {kNameSearch,    0, false}, {kNameSearch,    -1, false},
        {kNearest,       +1, true},  {kNearest,       0, false}, {kNearest,       -1, false},
        // Request 88 clears at the mark too: the mark used its number up.
        {kNearestByText, +1, true},  {kNearestByText, 0, true},  {kNearestByText, -1, false},
    };
    // clang-format on
    for (const tCase& row : cases) {
        SCOPED_TRACE(testing::Message() << row.kind << " " << row.offset);
        Cancel(row.kind == kNameSearch ? kNameSearch : kNearest);
        const tSearchKind flagKind = row.kind == kNameSearch ? kNameSearch : kNearest;
        Begin(row.kind, Mark(flagKind) + row.offset);
        EXPECT_EQ(Flag(flagKind), row.cleared ? 0 : 1);
    }
}

TEST_F(SearchCancelStateTest, MapQueryCancelSetsTheFlagAndEveryMapQueryClearsIt) {
    tDataSearchClient().CancelMapQueries();
    EXPECT_EQ(MapQueryCancelled(), 1);
    BeginMapQuery();
    EXPECT_EQ(MapQueryCancelled(), 0);
}

TEST_F(SearchCancelStateTest, TideAndCurrentCancelsStoreTheirNumbers) {
    tDataSearchClient client;
    client.CancelTideRequest(5);
    client.CancelCurrentRequest(65535);
    EXPECT_EQ(TideCancelMark(), 5);
    EXPECT_EQ(CurrentCancelMark(), 65535);
}

// The map database's cancel before a change of the map set stops all three searches.
TEST_F(SearchCancelStateTest, CancelOfAllSearchesSetsEveryFlag) {
    const int32_t before = NextRequestNumber();
    CancelAllSearchState();
    EXPECT_EQ(MapQueryCancelled(), 1);
    EXPECT_EQ(NearestCancelled(), 1);
    EXPECT_EQ(NameSearchCancelled(), 1);
    EXPECT_GT(NearestCancelMark(), before);
    EXPECT_GT(NameSearchCancelMark(), before);
}
