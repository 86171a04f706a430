// The DataSearch task hands each request's fields, in order and with the reply address last,
// to its work; everything else that reaches its mailbox is released without effect.
#include <gtest/gtest.h>

#include <functional>

#include "kernel/memory/HandlePool.h"
#include "kernel/memory/Heap.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/servers/ServerRegistry.h"
#include "kernel/tasks/Scheduler.h"
#include "search/SearchTestSupport.h"
#include "search/client/DataSearchClient.h"
#include "search/messages/DataSearchReplies.h"
#include "search/server/DataSearchDispatch.h"

using namespace searchtest;

namespace {

constexpr tMailboxAddress kReplyTo{7, 3};
constexpr tMailboxAddress kRequester{4, 9};

tMapViewBytes View() {
    tMapViewBytes view;
    view.mBytes[0] = 11;
    view.mBytes[103] = 22;
    return view;
}

tStreetName Street() {
    tStreetName street;
    street.mName = tString("Main");
    street.mType = tString("St");
    street.mPrefix = 3;
    street.mSuffix = 5;
    return street;
}

tSearchName Place() {
    tSearchName place;
    place.mCity = tString("Olathe");
    place.mCounty = tString("Johnson");
    place.mState = tString("KS");
    place.mCountry = tString("USA");
    return place;
}

tStreetQuery Query() {
    tStreetQuery query;
    query.mAnyPlace = false;
    query.mPlace = Place();
    query.mAnyPostalCode = true;
    query.mPostalCode = tString("66061");
    return query;
}

tByteBlock Block() {
    tByteBlock block;
    block.mBuffer = tRefArray<uint8_t>::Make(4);
    block.mBuffer[0] = 42;
    block.mLength = 4;
    block.mTag = 9;
    return block;
}

tCountedHandle Handle() {
    tCountedHandle handle;
    HandlePool().CreateHandle(tRefPtr<tObject>(MakeRef<tObject>()), &handle);
    return handle;
}

struct tRequestCase {
    int16_t id;
    std::function<void(tDataSearchClient&)> post;
    const char* expected;
};

// The position (0.5, -1.25) prints as given; the street, place and query as built above.
std::vector<tRequestCase> RequestCases() {
    const tPosition at(0.5, -1.25);
    const tMercatorPoint world(100, -200);
    // clang-format off
    return {
        {0, [=](tDataSearchClient& c) { c.RequestObjectInfo(1, kRequester, 2, world, View(), tPoint16{30, 40}, 8, 4, kReplyTo); },
         "objectInfoAt 1 @4.9 2 (100,-200) view11.22 <30,40> 8 4 @7.3"},
        {2, [=](tDataSearchClient& c) { c.RequestMapWaypointsAndRoutes(2, kRequester, 1, world, View(), 6, kReplyTo); },
         "findWaypointAtPoint 2 @4.9 1 (100,-200) view11.22 6 @7.3"},
        {4, [=](tDataSearchClient& c) { c.RequestMapIcons(3, kRequester, 1, world, View(), 6, kReplyTo); },
         "findIconAtPoint 3 @4.9 1 (100,-200) view11.22 6 @7.3"},
        {8, [](tDataSearchClient& c) { c.RequestRouteSummary(4, 17, kReplyTo); },
         "computeRouteLength 4 17 @7.3"},
        {10, [](tDataSearchClient& c) { c.RequestLegDistance(5, 17, 3, kReplyTo); },
         "computeLegLength 5 17 3 @7.3"},
        {14, [](tDataSearchClient& c) { c.SaveUserData(15, 2, 123456, kReplyTo); },
         "saveUserData 15 2 Data.usr 123456 @7.3"},
        // The buffer's references: the caller's, the request's and the work's copy.
        {15, [](tDataSearchClient& c) { c.LoadUserDataFromStream(Block(), kReplyTo); },
         "loadUserDataBlock block4/9/42 refs3 @7.3"},
        {16, [](tDataSearchClient& c) { c.SaveUserDataToStream(Block(), kReplyTo); },
         "sendUserDataBlock block4/9/42 refs3 @7.3"},
        {19, [](tDataSearchClient& c) { c.LoadUserData(3, 1, kReplyTo); },
         "loadUserData 3 1 Data.usr @7.3"},
        {20, [](tDataSearchClient& c) { c.CreateRouteFromTrail(6, 12, kReplyTo); },
         "makeRouteFromTrail 6 12 @7.3"},
        {22, [=](tDataSearchClient& c) { c.FindNearestWaypoints(7, at, 50, kReplyTo); },
         "findNearestWaypoints 7 (0.5,-1.25) 50 @7.3"},
        {24, [=](tDataSearchClient& c) { c.FindNearest(1001, 8, 2, tString("Food"), tString("Pizza"), true, tString("Joe"), true, at, 25, kReplyTo); },
         "searchNearest 1001 8 2 Food Pizza true Joe true (0.5,-1.25) 25 @7.3"},
        {35, [](tDataSearchClient& c) { c.FindIntersections(9, tString("Main"), tString("Elm"), Query(), kReplyTo); },
         "searchIntersections 9 Main Elm {false {Olathe/Johnson/KS/USA} true 66061} @7.3"},
        {37, [](tDataSearchClient& c) { c.FindStreets(10, Street(), Query(), kReplyTo); },
         "searchStreets 10 {Main St 3 5} {false {Olathe/Johnson/KS/USA} true 66061} @7.3"},
        {45, [](tDataSearchClient& c) { c.FindAddress(11, 1600, Street(), Place(), kReplyTo); },
         "searchAddress 11 1600 {Main St 3 5} {Olathe/Johnson/KS/USA} @7.3"},
        {54, [](tDataSearchClient& c) { c.FindHighwayExits(12, tExitKey{2, 300, 4}, kReplyTo); },
         "describeExit 12 {2 300 4} @7.3"},
        // The request holds a second use of the caller's handle while the work runs.
        {57, [](tDataSearchClient& c) { c.GetExitDetails(13, Handle(), kReplyTo); },
         "locateExit 13 handle2 @7.3"},
        {61, [](tDataSearchClient& c) { c.SaveUserDataFile(1, 2, tString("Trip.usr"), 99, kReplyTo); },
         "saveUserData 1 2 Trip.usr 99 @7.3"},
        {62, [](tDataSearchClient& c) { c.LoadUserDataFile(8, 2, tString("Trip.usr"), kReplyTo); },
         "loadUserData 8 2 Trip.usr @7.3"},
        {64, [](tDataSearchClient& c) { c.StartNameSearch(1002, 3, tString("Food"), tString(""), false, tString("PIZ"), 6, 2, kReplyTo); },
         "searchNames 1002 3 Food  false PIZ 6 2 @7.3"},
        {69, [](tDataSearchClient& c) { c.RequestTideStation(Handle(), 86400, 48, 14, kReplyTo); },
         "loadTideStation handle2 86400 48 14 @7.3"},
        {72, [](tDataSearchClient& c) { c.RequestCurrentStation(Handle(), 3600, 24, 15, kReplyTo); },
         "loadCurrentStation handle2 3600 24 15 @7.3"},
        {75, [=](tDataSearchClient& c) { c.RequestMapTrails(16, kRequester, 3, world, View(), 7, kReplyTo); },
         "findTrailAtPoint 16 @4.9 3 (100,-200) view11.22 7 @7.3"},
        {88, [=](tDataSearchClient& c) { c.FindNearestByText(1003, 17, 1, tString("Food"), tString(""), false, tString("oe"), at, 1000, 26, kReplyTo); },
         "searchNearestByText 1003 17 1 Food  false oe (0.5,-1.25) 1000 26 @7.3"},
    };
    // clang-format on
}

class DataSearchDispatchTest : public testing::Test {
protected:
    void SetUp() override {
        Calls().clear();
        SetDataSearchWork(&RecordingWork());
    }
    void TearDown() override { SetDataSearchWork(nullptr); }
};

}  // namespace

TEST_F(DataSearchDispatchTest, EveryRequestReachesItsWorkWithItsFieldsInOrder) {
    const std::vector<tRequestCase> cases = RequestCases();
    ASSERT_EQ(cases.size(), 24u);
    int32_t bytesBefore = 0;
    RunWithDataSearch(static_cast<int32_t>(cases.size()), [&] {
        bytesBefore = MemBytesInUse();
        for (const tRequestCase& row : cases) {
            SCOPED_TRACE(row.id);
            Calls().clear();
            tDataSearchClient client;
            row.post(client);
            ASSERT_EQ(Calls().size(), 1u);
            EXPECT_EQ(Calls()[0], row.expected);
        }
        // Every request, its texts, handles and blocks were freed after its work.
        EXPECT_EQ(MemBytesInUse(), bytesBefore);
    });
}

// The handler table holds exactly the request ids; reply ids and the synchronous range are
// empty.
TEST_F(DataSearchDispatchTest, OnlyTheRequestIdsHaveHandlers) {
    std::vector<int16_t> handled;
    for (int16_t id = 0; id < 89; ++id)
        if (DataSearchHandler(id)) handled.push_back(id);
    for (int16_t id = 10000; id < 10028; ++id) EXPECT_EQ(DataSearchHandler(id), nullptr);
    const std::vector<int16_t> expected = {0,  2,  4,  8,  10, 14, 15, 16, 19, 20, 22, 24,
                                           35, 37, 45, 54, 57, 61, 62, 64, 69, 72, 75, 88};
    EXPECT_EQ(handled, expected);
}

TEST_F(DataSearchDispatchTest, ForeignRepliesAndUnknownIdsAreReleasedWithoutEffect) {
    RunWithDataSearch(4, [] {
        const int32_t bytesBefore = MemBytesInUse();
        const tMailboxAddress server = ServerRegistry().FirstMailbox(kDataSearchId);
        // A reply id, the first id past table A, and request 0's id in another family.
        tRefPtr<tMessage> strays[] = {tRefPtr<tMessage>(MakeRef<tObjectInfoReply>()),
                                      MakeRef<tMessage>(kDataSearchId, 89),
                                      MakeRef<tMessage>(6, 0)};
        for (tRefPtr<tMessage>& stray : strays) {
            EXPECT_EQ(tMailbox::Post(&server, &stray, kPostTimeout), kMailboxOk);
            stray = tRefPtr<tMessage>();
        }
        EXPECT_TRUE(Calls().empty());
        EXPECT_EQ(MemBytesInUse(), bytesBefore);
        // The task still serves the next request.
        tDataSearchClient().RequestRouteSummary(1, 2, kReplyTo);
        EXPECT_EQ(Calls(), std::vector<std::string>{"computeRouteLength 1 2 @7.3"});
    });
}

// A synchronous request (table B) finds no handler: DataSearch serves none.
TEST_F(DataSearchDispatchTest, SynchronousRequestIdsFindNoHandler) {
    for (int16_t id : {int16_t{10000}, int16_t{10027}}) {
        tRefPtr<tRequestMessage> request = MakeRef<tRequestMessage>(kDataSearchId, id);
        DispatchDataSearchMessage(*request);
    }
    EXPECT_TRUE(Calls().empty());
}

// A block received over the PC link stays alive in the request after the PC link has let go
// of it, until the work has read it.
TEST_F(DataSearchDispatchTest, BlockOutlivesTheSendersReference) {
    RunWithDataSearch(1, [] {
        // Above the DataSearch task while posting, so that the request waits in the mailbox.
        BoostPriority(50, -1);
        {
            tByteBlock block = Block();
            tDataSearchClient().LoadUserDataFromStream(block, kReplyTo);
        }
        EXPECT_TRUE(Calls().empty());
        EndPriorityBoost();
        TaskDelay(0);  // yields to the DataSearch task
        // The request's reference and the work's copy.
        EXPECT_EQ(Calls(), std::vector<std::string>{"loadUserDataBlock block4/9/42 refs2 @7.3"});
    });
}
