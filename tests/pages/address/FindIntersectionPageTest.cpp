// The Find Intersection page: record 69 and its defaults, the streets and the city picked on
// the Find By Name page, the two searches started by their buttons and by WAYPOINT, their
// errors, and the result pages opened from events 25 and 24.
#include <gtest/gtest.h>

#include "pages/address/AddressPagesTestSupport.h"
#include "pages/address/FindIntersectionPage.h"
#include "pages/address/IntersectionsPage.h"
#include "pages/address/StreetsFoundPage.h"
#include "pages/find/FindByNamePage.h"
#include "search/messages/DataSearchReplies.h"
#include "search/records/ResultLists.h"

using namespace addresstest;

namespace {

using P = tFindIntersectionPage;

// The fixture starts and ends each test without the page's settings record, so a query saved by
// one test cannot fill the fields of another. A test opens the page first, because Field, Choose
// and the key presses all work on mPage, then reads the error boxes, the recorded searches or the
// stored record.
class FindIntersectionPageTest : public tAddressPagesTest {
protected:
    void SetUp() override {
        tAddressPagesTest::SetUp();
        mStore.DeleteSettingsRecord(P::kSettingsRecord);
    }
    void TearDown() override {
        // The page reference goes first, while the store and the rest of the base fixture still
        // exist.
        mPage = nullptr;
        mStore.DeleteSettingsRecord(P::kSettingsRecord);
        tAddressPagesTest::TearDown();
    }
    void OpenPage() {
        mPage = OpenFactoryPage<P>(P::kKey);
        ASSERT_NE(mPage, nullptr);
    }
    // Gives false when the store returns a nonzero status, or when the stream reports its end
    // after the fields are read. The query may then be untouched or only partly filled, so callers
    // assert the result before looking at it.
    bool Stored(tFindIntersectionSettings* query) {
        tByteStream in;
        if (mStore.ReadSettingsRecord(P::kSettingsRecord, 0, in) != 0) return false;
        query->ReadFrom(in);
        return !in.EndOfData();
    }
    std::string Field(int16_t slot) { return FieldText(*mPage, slot); }
    // Picks the street of the focused field on the Find By Name page.
    void Choose(int16_t slot, const tStreetName& street) {
        // The focus is set directly instead of with arrow keys, so the helper works from whatever
        // field had it before. Afterwards the focus is still on this street field.
        mPage->mFocus = slot;
        Key(*mPage, kEventEnter);
        tFindByNamePage* chooser = Pushed<tFindByNamePage>();
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->Setup().mode, tFindByNameSetup::kStreetNames);
        // The callback is called here in place of a user picking a row, so the chooser itself is
        // never operated. It receives the page as a plain tWindow reference together with the
        // street.
        chooser->Setup().streetCallback(tRefPtr<tWindow>(mPage.Get()), street);
    }
    // Builds a reply list whose items keep their default values. The array has at least one
    // element even for a count of 0, so mCount alone says that a list is empty.
    template <class T>
    static tResultList<T> Results(int32_t count) {
        tResultList<T> list;
        list.mCount = static_cast<int16_t>(count);
        list.mItems = tRefArray<T>::Make(count > 0 ? count : 1);
        return list;
    }

    tRefPtr<P> mPage;
};

TEST_F(FindIntersectionPageTest, AMissingRecordGivesNothingChosenAndAnyPlaceWrittenBack) {
    OpenPage();
    EXPECT_EQ(Field(P::kFirstStreet), "None");
    EXPECT_EQ(Field(P::kSecondStreet), "None");
    EXPECT_EQ(Field(P::kCity), "Any");
    tFindIntersectionSettings stored;
    // SetUp deleted the record, so finding one now proves that opening the page wrote the
    // defaults.
    ASSERT_TRUE(Stored(&stored));
    EXPECT_FALSE(stored.firstChosen);
    EXPECT_FALSE(stored.secondChosen);
    EXPECT_TRUE(stored.filter.mAnyPlace);
    EXPECT_TRUE(stored.filter.mAnyPostalCode);
    EXPECT_EQ(PlainText(stored.filter.mPostalCode), "00000");
}

TEST_F(FindIntersectionPageTest, TheStoredQueryFillsTheFields) {
    tFindIntersectionSettings query;
    query.firstChosen = true;
    query.first = Street("Main", "St");
    // The place counts only while this flag is false. With it true the City field reads "Any",
    // even if a place is set.
    query.filter.mAnyPlace = false;
    query.filter.mPlace = Place("Bend", "Deschutes", "Oregon", "USA");
    tByteStream out;
    query.WriteTo(out);
    mStore.WriteSettingsRecord(P::kSettingsRecord, 0, out);
    OpenPage();
    EXPECT_EQ(Field(P::kFirstStreet), "Main St");
    EXPECT_EQ(Field(P::kSecondStreet), "None");
    // The state is spelled out here and the field shows the city alone. With "OR" as the state, as
    // in the city question test, it shows "Bend, OR".
    EXPECT_EQ(Field(P::kCity), "Bend");
}

TEST_F(FindIntersectionPageTest, WaypointSearchesTheFirstStreetOrTheCrossing) {
    OpenPage();
    Key(*mPage, kEventWaypoint);
    EXPECT_EQ(BoxText(), "Error: The first street selection has not been set.");
    EXPECT_TRUE(mSearch.requests.empty());

    Choose(P::kFirstStreet, Street("Main", "St"));
    EXPECT_EQ(Field(P::kFirstStreet), "Main St");
    Key(*mPage, kEventWaypoint);
    ASSERT_EQ(mSearch.requests.size(), 1u);
    // With only the first street chosen WAYPOINT sends request 37, the street search. Once both
    // are chosen the same key sends 35, the intersection search.
    EXPECT_EQ(mSearch.requests[0], 37);
    EXPECT_EQ(PlainText(mSearch.queries[0].mStreet.mType), "St");
    // No city was picked, so the defaults from the missing record reach the search unchanged.
    EXPECT_TRUE(mSearch.queries[0].mStreetQuery.mAnyPlace);
    EXPECT_EQ(PlainText(mSearch.queries[0].mStreetQuery.mPostalCode), "00000");
    EXPECT_EQ(BoxText(), "Working...: Finding street.  Please wait.");

    Choose(P::kSecondStreet, Street("Oak", "Ave"));
    EXPECT_EQ(Field(P::kSecondStreet), "Oak Ave");
    Key(*mPage, kEventWaypoint);
    ASSERT_EQ(mSearch.requests.size(), 2u);
    EXPECT_EQ(mSearch.requests[1], 35);
    // The crossing query carries the bare names: "Main" and "Oak", without "St" and "Ave".
    EXPECT_EQ(PlainText(mSearch.queries[1].mFirstStreet), "Main");
    EXPECT_EQ(PlainText(mSearch.queries[1].mSecondStreet), "Oak");
    EXPECT_EQ(BoxText(), "Working...: Finding street intersection.  Please wait.");
}

TEST_F(FindIntersectionPageTest, TheButtonsNeedTheirStreets) {
    OpenPage();
    mPage->mFocus = P::kFindIntersection;
    Key(*mPage, kEventEnter);
    EXPECT_EQ(BoxText(), "Error: The first street selection has not been set.");
    Choose(P::kFirstStreet, Street("Main", "St"));
    // Choose left the focus on the street field, so it has to return to the button before ENTER.
    mPage->mFocus = P::kFindIntersection;
    Key(*mPage, kEventEnter);
    // The streets are checked in order: with neither chosen the box names the first, and only with
    // the first one set does it name the second.
    EXPECT_EQ(BoxText(), "Error: The second street selection has not been set.");
    EXPECT_TRUE(mSearch.requests.empty());
    // Find First Street ignores the second street.
    mPage->mFocus = P::kFindFirst;
    Key(*mPage, kEventEnter);
    ASSERT_EQ(mSearch.requests.size(), 1u);
    EXPECT_EQ(mSearch.requests[0], 37);
}

TEST_F(FindIntersectionPageTest, TheCityQuestionPicksACityOrClearsTheRestriction) {
    OpenPage();
    mPage->mFocus = P::kCity;
    Key(*mPage, kEventEnter);
    EXPECT_EQ(BoxText(), "Question: Do you want to find streets only within a particular city?");
    // Answer 1 opens the Find By Name page in its city mode, and answer 2 lifts the restriction.
    mPage->DeliverMessageBoxAnswer(1);
    tFindByNamePage* cities = Pushed<tFindByNamePage>();
    ASSERT_NE(cities, nullptr);
    EXPECT_EQ(cities->Setup().mode, tFindByNameSetup::kCities);
    cities->Setup().cityCallback(tRefPtr<tWindow>(mPage.Get()), Place("Bend", "", "OR", "USA"));
    EXPECT_EQ(Field(P::kCity), "Bend, OR");

    Choose(P::kFirstStreet, Street("Main", "St"));
    Key(*mPage, kEventWaypoint);
    EXPECT_FALSE(mSearch.queries.back().mStreetQuery.mAnyPlace);
    EXPECT_EQ(mSearch.queries.back().mStreetQuery.mPlace, Place("Bend", "", "OR", "USA"));

    // The answer goes straight to the page, without asking the question again.
    mPage->DeliverMessageBoxAnswer(2);
    EXPECT_EQ(Field(P::kCity), "Any");
    EXPECT_TRUE(mPage->Query().filter.mAnyPlace);
    // Lifting the restriction only sets the flag. The place picked earlier stays in the query.
    EXPECT_EQ(mPage->Query().filter.mPlace, Place("Bend", "", "OR", "USA"));
}

TEST_F(FindIntersectionPageTest, EmptyResultsAreErrors) {
    OpenPage();
    Choose(P::kFirstStreet, Street("Main", "St"));
    Key(*mPage, kEventWaypoint);
    // Reading the commands also empties them, so the check below sees only what the events cause.
    Commands();
    // The reply has to be in place before the event is delivered, because the event carries no
    // result itself.
    Reply<tStreetsReply>(Results<tStreetResult>(0));
    mPage->DeliverEvent(P::kIntersectionsEvent);  // not this search's event
    EXPECT_EQ(Commands(), "");
    mPage->DeliverEvent(P::kStreetsEvent);
    EXPECT_EQ(BoxText(), "Error: No streets found.");

    // Choosing a second street turns the next WAYPOINT into an intersection search, which has its
    // own event and its own error text.
    Choose(P::kSecondStreet, Street("Oak", "Ave"));
    Key(*mPage, kEventWaypoint);
    Commands();
    Reply<tIntersectionsReply>(Results<tIntersectionResult>(0));
    mPage->DeliverEvent(P::kIntersectionsEvent);
    EXPECT_EQ(BoxText(), "Error: No intersections found.");
}

TEST_F(FindIntersectionPageTest, TheResultPagesOpenFromTheirEvents) {
    OpenPage();
    Choose(P::kFirstStreet, Street("Main", "St"));
    Key(*mPage, kEventWaypoint);
    Commands();
    Reply<tStreetsReply>(Results<tStreetResult>(3));
    mPage->DeliverEvent(P::kStreetsEvent);
    EXPECT_NE(Commands().find("close 1/2"), std::string::npos);
    ASSERT_NE(Pushed<tStreetsFoundPage>(), nullptr);

    Choose(P::kSecondStreet, Street("Oak", "Ave"));
    Key(*mPage, kEventWaypoint);
    Reply<tIntersectionsReply>(Results<tIntersectionResult>(2));
    mPage->DeliverEvent(P::kIntersectionsEvent);
    ASSERT_NE(Pushed<tIntersectionsPage>(), nullptr);

    // Closing drops both kept results.
    mPage->OnClose();
    // The kept results are read under the broker's mutex, which is taken only after OnClose has
    // finished dropping them.
    tMutexLock lock(Broker().Mutex());
    EXPECT_EQ(Broker().SingleResult(tQueryBroker::kStreets).ready, 0);
    EXPECT_EQ(Broker().SingleResult(tQueryBroker::kIntersections).ready, 0);
}

}  // namespace
