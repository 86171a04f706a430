// The synchronous operations hand their callers empty outputs whenever the work fails, even
// when the work left something behind and the caller passed outputs of an earlier call.
#include <gtest/gtest.h>

#include <functional>

#include "kernel/memory/HandlePool.h"
#include "search/SearchTestSupport.h"
#include "search/client/DataSearchClient.h"

namespace {

// Works that fill every output with junk and fail.
tDataSearchWork FailingWork() {
    // Members not replaced below keep their built behaviour, so a client call that reaches one of
    // those would not fail on purpose.
    tDataSearchWork work = BuiltDataSearchWork();
    work.countRoutesWithWaypoint = [](uint16_t, uint16_t* count) {
        *count = 9;
        return int32_t{1};
    };
    work.findNamedItemNear = [](int32_t, int32_t, const tString&, tCountedHandle* item) {
        // A live object goes into the handle, so a client that forgot to empty it would give the
        // caller a non-null Object().
        HandlePool().CreateHandle(tRefPtr<tObject>(MakeRef<tObject>()), item);
        return int32_t{1};
    };
    auto count = [](int32_t* out) {
        *out = 9;
        // Counts fail with 2 where the other works fail with 1. A client that answered a fixed 1
        // for failures would be caught by the count test.
        return int32_t{2};
    };
    auto first = [](tIndexRef* out) {
        *out = tIndexRef{3, 4};
        return int32_t{1};
    };
    auto position = [](int16_t, int32_t, int32_t* out) {
        *out = 9;
        return int32_t{1};
    };
    auto step = [](uint8_t, int16_t, int32_t, int16_t, tIndexRef* out) {
        *out = tIndexRef{3, 4};
        return int32_t{1};
    };
    // The three operations share one signature, so one lambda serves them. The same holds for the
    // groups below.
    work.countStreetNames = work.countCities = work.countHighways = count;
    work.firstStreetName = work.firstCity = work.firstHighway = first;
    work.getStreetNamePosition = work.getCityPosition = work.getHighwayPosition = position;
    work.stepStreetName = work.stepCity = work.stepHighway = step;
    work.lookupStreetName = work.lookupHighway = [](const tStreetName&, tIndexRef* out) {
        *out = tIndexRef{3, 4};
        return int32_t{1};
    };
    work.lookupCity = [](const tSearchName&, tIndexRef* out) {
        *out = tIndexRef{3, 4};
        return int32_t{1};
    };
    auto names = [](int16_t, int32_t, int16_t, int16_t, tNameIndexEntryList* list, int16_t* rows,
                    int16_t* anchor) {
        // Count and array are both set, because a reset that cleared just one of them would leave
        // the list inconsistent.
        list->mCount = 1;
        list->mItems = tRefArray<tNameIndexEntry>::Make(1);
        *rows = 1;
        *anchor = 1;
        return int32_t{1};
    };
    work.listStreetNames = work.listHighwayNames = names;
    work.listCities = [](int16_t, int32_t, int16_t, int16_t, tCityIndexEntryList* list,
                         int16_t* rows, int16_t* anchor) {
        list->mCount = 1;
        list->mItems = tRefArray<tCityIndexEntry>::Make(1);
        *rows = 1;
        *anchor = 1;
        return int32_t{1};
    };
    work.listExitsAround = [](const tExitKey&, int16_t, int16_t, tHighwayResultList* list,
                              int16_t* row, int32_t* total) {
        list->mCount = 1;
        list->mItems = tRefArray<tHighwayResult>::Make(1);
        *row = 1;
        *total = 1;
        return int32_t{1};
    };
    work.findHighwayAtPoint = [](const tMercatorPoint&, tStreetName* highway) {
        // Name and prefix are filled here while the test presets type and suffix. Only a reset of
        // the whole value, after the work has run, removes both kinds of leftovers.
        highway->mName = tString("I-35");
        highway->mPrefix = 2;
        return int32_t{1};
    };
    work.findNextExit = [](const tMercatorPoint&, uint8_t, double, const tStreetName&,
                           tExitKey* exit, tString* number, tString* second, tString* mile,
                           uint8_t* behind) {
        *exit = tExitKey{1, 2, 3};
        *number = *second = *mile = tString("x");
        *behind = 1;
        return int32_t{1};
    };
    return work;
}

// Stands for the output of an earlier call: a count of 2 with an allocated array of 2 default
// elements.
template <class T>
tResultList<T> Filled() {
    tResultList<T> list;
    list.mCount = 2;
    list.mItems = tRefArray<T>::Make(2);
    return list;
}

// Installs the failing works around each test. The installed pointer leads into the fixture
// itself, so TearDown has to withdraw it before mWork is destroyed, or later tests would reach a
// dead object. The client member is constructed before SetUp runs, so it must pick up the works
// when an operation is called, not at construction.
class SynchronousResetTest : public testing::Test {
protected:
    void SetUp() override { SetDataSearchWork(&mWork); }
    void TearDown() override { SetDataSearchWork(nullptr); }

    tDataSearchWork mWork = FailingWork();
    tDataSearchClient client;
};

}  // namespace

// The caller starts with 5, the work writes 9 and the test wants 0. A 5 would mean no reset at
// all, a 9 a reset done only before the work ran.
TEST_F(SynchronousResetTest, CountsAndPositionsBecomeZero) {
    using tCountOp = int32_t (tDataSearchClient::*)(int32_t*);
    for (tCountOp op : {&tDataSearchClient::CountStreetNames, &tDataSearchClient::CountCities,
                        &tDataSearchClient::CountHighways}) {
        int32_t count = 5;
        // The work's own code 2 has to come through unchanged although the output is cleared.
        EXPECT_EQ((client.*op)(&count), 2);
        EXPECT_EQ(count, 0);
    }
    using tPositionOp = int32_t (tDataSearchClient::*)(const tIndexRef&, int32_t*);
    for (tPositionOp op :
         {&tDataSearchClient::GetStreetNamePosition, &tDataSearchClient::GetCityPosition,
          &tDataSearchClient::GetHighwayPosition}) {
        int32_t position = 5;
        EXPECT_EQ((client.*op)(tIndexRef{1, 1}, &position), 1);
        EXPECT_EQ(position, 0);
    }
    // This operation takes an int16_t output while its work writes a uint16_t, so it is tested
    // apart from the int32_t counts.
    int16_t routes = 5;
    EXPECT_EQ(client.CountRoutesWithWaypoint(3, &routes), 1);
    EXPECT_EQ(routes, 0);
}

TEST_F(SynchronousResetTest, IndexReferencesBecomeZeroZero) {
    // The nine operations take different arguments. Wrapping each in a lambda gives them one
    // shape, so a single loop can check them.
    const std::function<int32_t(tIndexRef*)> ops[] = {
        [&](tIndexRef* out) { return client.FirstStreetName(out); },
        [&](tIndexRef* out) { return client.FirstCity(out); },
        [&](tIndexRef* out) { return client.FirstHighway(out); },
        [&](tIndexRef* out) {
            return client.StepStreetName(1, tIndexRef{1, 1}, 2, out);
        },
        [&](tIndexRef* out) {
            return client.StepCity(0, tIndexRef{1, 1}, 2, out);
        },
        [&](tIndexRef* out) {
            return client.StepHighway(1, tIndexRef{1, 1}, 2, out);
        },
        [&](tIndexRef* out) { return client.LookupStreetName(tStreetName(), out); },
        [&](tIndexRef* out) { return client.LookupCity(tSearchName(), out); },
        [&](tIndexRef* out) { return client.LookupHighway(tStreetName(), out); },
    };
    for (const auto& op : ops) {
        tIndexRef ref{7, 8};
        EXPECT_EQ(op(&ref), 1);
        // The outer parentheses are needed: the preprocessor would otherwise split the macro's
        // arguments at the comma inside the braces.
        EXPECT_EQ(ref, (tIndexRef{0, 0}));
    }
}

// Each listing gets a filled list and non-zero numbers, then has to return the work's 1 with the
// count at zero, the array released and both numbers cleared.
TEST_F(SynchronousResetTest, ListingsAreEmptiedWithZeroCounts) {
    using tNamesOp = int32_t (tDataSearchClient::*)(const tIndexRef&, int32_t, int32_t,
                                                    tNameIndexEntryList*, int16_t*, int16_t*);
    for (tNamesOp op :
         {&tDataSearchClient::ListStreetNames, &tDataSearchClient::ListHighwayNames}) {
        tNameIndexEntryList list = Filled<tNameIndexEntry>();
        int16_t rows = 5, anchor = 5;
        EXPECT_EQ((client.*op)(tIndexRef{1, 1}, 6, 2, &list, &rows, &anchor), 1);
        EXPECT_EQ(list.mCount, 0);
        // A zero count is not enough: the array must be gone too, whether it was the caller's of
        // two elements or the work's of one.
        EXPECT_FALSE(list.mItems);
        EXPECT_EQ(rows, 0);
        EXPECT_EQ(anchor, 0);
    }
    // Cities have their own entry type, so this call cannot share the member pointer of the loop
    // above.
    tCityIndexEntryList cities = Filled<tCityIndexEntry>();
    int16_t rows = 5, anchor = 5;
    EXPECT_EQ(client.ListCities(tIndexRef{1, 1}, 6, 2, &cities, &rows, &anchor), 1);
    EXPECT_EQ(cities.mCount, 0);
    EXPECT_FALSE(cities.mItems);
    // Untouched values would add up to 10 and the work's junk to 2.
    EXPECT_EQ(rows + anchor, 0);

    tHighwayResultList exits;
    exits.mCount = 2;
    exits.mItems = tRefArray<tHighwayResult>::Make(2);
    int16_t row = 5;
    // Exits report a 32-bit total in place of the 16-bit anchor of the other listings.
    int32_t total = 5;
    EXPECT_EQ(client.ListExitsAround(tExitKey{1, 2, 3}, 2, 2, &exits, &row, &total), 1);
    EXPECT_EQ(exits.mCount, 0);
    EXPECT_FALSE(exits.mItems);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(total, 0);
}

TEST_F(SynchronousResetTest, ItemsTextsAndExitsAreEmptied) {
    tCountedHandle item;
    EXPECT_EQ(client.FindNamedItemNear(tMercatorPoint(1, 2), tString("Dock"), &item), 1);
    // The caller's handle was empty to begin with, so a non-null object here could only be the one
    // the work created.
    EXPECT_EQ(item.Object(), nullptr);

    tStreetName highway;
    // The work does not write these two fields, so they survive unless the client clears the whole
    // name.
    highway.mType = tString("Hwy");
    highway.mSuffix = 3;
    EXPECT_EQ(client.GetHighwayExitInfo(tMercatorPoint(1, 2), &highway), 1);
    EXPECT_TRUE(highway == tStreetName());

    tExitKey exit{4, 4, 4};
    tString number("1"), second("2"), mile("3");
    uint8_t behind = 7;
    // The highway passed in is already the default name left by the previous call. That does not
    // matter, since the work ignores its inputs and fails anyway.
    EXPECT_EQ(client.ListHighwayExits(tMercatorPoint(1, 2), 1, 0.5, highway, &exit, &number,
                                      &second, &mile, &behind),
              1);
    EXPECT_EQ(exit, tExitKey());
    EXPECT_TRUE(number.IsEmpty() && second.IsEmpty() && mile.IsEmpty());
    EXPECT_EQ(behind, 0);
}

// Until the name-index searches are built, the client finds nothing and still resets.
TEST(DataSearchClientUnbuilt, IndexOperationsAnswerOneWithEmptyOutputs) {
    // A plain TEST without the fixture, so no failing works are installed and the client runs on
    // its defaults.
    tDataSearchClient client;
    // The windows of rows are not built yet.
    tNameIndexEntryList list;
    int16_t rows = 5;
    int16_t anchor = 5;
    EXPECT_EQ(client.ListStreetNames(tIndexRef{0, 0}, 4, 1, &list, &rows, &anchor), 1);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(anchor, 0);
    // The counts are built: with no map open they count nothing.
    int32_t count = 5;
    // Returns 0, unlike the listing above, so this zero is the result of a successful count and
    // not of a reset after failure.
    EXPECT_EQ(client.CountStreetNames(&count), 0);
    EXPECT_EQ(count, 0);
    tCountedHandle item;
    EXPECT_EQ(client.FindNamedItemNear(tMercatorPoint(1, 2), tString("Dock"), &item), 1);
    EXPECT_EQ(item.Object(), nullptr);
}
