// Requests 54 and 57 and the next-exit search over fixture maps whose highway records list exit
// point records.
#include <gtest/gtest.h>

#include <numbers>

#include "../indexes/IndexMaps.h"
#include "base/text/Char16.h"
#include "kernel/memory/HandlePool.h"
#include "map/search/MapExitItem.h"
#include "search/exits/ExitDetails.h"
#include "search/exits/NextExit.h"

using namespace indextest;

namespace {

// Installs maps built from small specs and compares what the exit searches return with exits whose
// places and texts are known. HighwayMap supplies the base map, and tests change a copy of its
// spec before installing it. A key leads through DescribeExitKey to texts, services and an item
// handle, and LocateExitItem leads from such a handle back to the key. The next-exit search starts
// from a point, a heading and a highway name instead. The searches take no map argument, so
// Install has to come before them.
constexpr double kEast = std::numbers::pi / 2;
// Headings are in radians: east is about 1.571 and west about 4.712, half a turn apart.
constexpr double kWest = 3 * std::numbers::pi / 2;

// Narrows each character code to one byte, which is enough for the ASCII texts of these fixtures
// but would garble wider characters.
std::string Utf(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(tChar16::Code(text.At(i)));
    return out;
}

// Puts exits on one line at north 4000. Next searches from the same north, so the distance to an
// exit is simply the difference in east.
tExitSpec Exit(const std::string& number, int32_t east, uint32_t order, int32_t mile = 0) {
    tExitSpec exit;
    exit.number = number;
    exit.east = east;
    exit.north = 4000;
    exit.order = order;
    exit.mile = mile;
    return exit;
}

// I-70 runs east with four exits 10000 units apart; US-40 has one exit.
tIndexMapSpec HighwayMap() {
    tIndexMapSpec spec;
    spec.streets = {{"I-70", "", 0, 0}, {"Main", "St", 0, 0}, {"US-40", "", 0, 0}};
    // These are positions in spec.streets, so "Main" is no highway. In a key the highway number
    // counts within this list: US-40 is highway 1 although it is street 2.
    spec.highways = {0, 2};
    tExitSpec first = Exit("12B", 0, 10);
    first.second = "Topeka";
    tServiceSpec fuel;
    fuel.names = {"Shell", "Station"};
    fuel.kind = 3;
    fuel.description = "Gas";
    fuel.texts = {"Open 24h", "Diesel"};
    fuel.symbol = 5;
    tServiceSpec food;
    food.names = {"Diner"};
    food.kind = 1;
    food.description = "Food";
    first.services = {fuel, food};
    // The rows run parallel to spec.highways, so a highway added there needs a row here. The
    // second exit has a mile but no number, which makes its name fall back to the mile.
    spec.exits = {{first, Exit("", 10000, 20, 305), Exit("14", 20000, 30), Exit("15", 30000, 40)},
                  {Exit("1", 50000, 5)}};
    return spec;
}

// Writes map, highway and exit in that order, so "0/0/1" is the second exit of the first highway
// on the first map.
std::string Key(const tExitKey& key) {
    return std::to_string(key.mMap) + "/" + std::to_string(key.mHighway) + "/" +
           std::to_string(key.mExit);
}

// The cast gives null when the handle holds no object or one of another type, so callers check the
// result before reading fields.
tRefPtr<tMapExitItem> ItemOf(const tCountedHandle& handle) {
    tRefPtr<tObject> object;
    HandlePool().GetObject(&object, handle);
    return tRefPtr<tMapExitItem>(dynamic_cast<tMapExitItem*>(object.Get()));
}

// Holds the answers of one search. The field behind is an int because its starting value of -1
// does not fit the uint8_t that the search writes.
struct tNext {
    int32_t result = -1;
    tExitKey key;
    std::string number;
    std::string mile;
    int behind = -1;
};

tNext Next(int32_t east, uint8_t useDirection, double heading, const std::string& highway) {
    tNext next;
    tStreetName name;
    name.mName = tString(highway.c_str());
    tString number, second, mile;
    // Starts at 9, a value no test expects, so a search that left it unwritten would fail the
    // comparison.
    uint8_t behind = 9;
    next.result = FindNextExit(tMercatorPoint(4000, east), useDirection, heading, name, &next.key,
                               &number, &second, &mile, &behind);
    next.number = Utf(number);
    next.mile = Utf(mile);
    next.behind = behind;
    return next;
}

}  // namespace

TEST(ExitDetails, AnExitIsDescribedWithItsNameItsTextsAndItsServices) {
    tIndexMaps maps;
    maps.Install({HighwayMap()});
    tObjectInfoResult info;
    // Asserted rather than expected, because the checks below mean nothing if no exit was
    // described.
    ASSERT_TRUE(DescribeExitKey(tExitKey{0, 0, 0}, &info));
    EXPECT_EQ(Utf(info.mFirstText), "12B");
    EXPECT_EQ(Utf(info.mSecondText), "Topeka");
    EXPECT_EQ(info.mKind, 8);
    EXPECT_EQ(info.mPosition, tMercatorPoint(4000, 0));
    const tRefPtr<tMapExitItem> item = ItemOf(info.mItem);
    ASSERT_TRUE(item);
    EXPECT_EQ(Utf(item->mName), "Exit 12B");
    EXPECT_EQ(item->mMapIndex, 0);
    EXPECT_EQ(item->mNameReference, 1);  // the slot of I-70
    // The label entry with the smallest threshold, the first of two equal ones.
    EXPECT_EQ(item->mLabelStyle.mDefaultSymbol, 2);
    ASSERT_EQ(info.mServiceCount, 2);
    // The two name words of the spec come back joined by a space.
    EXPECT_EQ(Utf(info.mServices[0].mName), "Shell Station");
    EXPECT_EQ(info.mServices[0].mKind, 3);
    EXPECT_EQ(Utf(info.mServices[0].mDescription), "Gas");
    ASSERT_EQ(info.mServices[0].mTextCount, 2);
    EXPECT_EQ(Utf(info.mServices[0].mTexts[0]), "Open 24h");
    EXPECT_EQ(Utf(info.mServices[0].mTexts[1]), "Diesel");
    EXPECT_EQ(Utf(info.mServices[1].mName), "Diner");
    EXPECT_EQ(info.mServices[1].mTextCount, 0);

    // The same info is used again on purpose: its two services must drop to none, so a description
    // has to replace what an earlier one left.
    ASSERT_TRUE(DescribeExitKey(tExitKey{0, 0, 1}, &info));
    EXPECT_EQ(Utf(ItemOf(info.mItem)->mName), "Mile 305");
    EXPECT_EQ(Utf(info.mThirdText), "305");
    EXPECT_EQ(info.mServiceCount, 0);
}

TEST(ExitDetails, AKeyThatNamesNoExitIsAnsweredEmpty) {
    tIndexMaps maps;
    maps.Install({HighwayMap()});
    // Each key is one step outside a valid range: exits run 0 to 3 on highway 0, highways 0 to 1,
    // and the only map is 0.
    for (const tExitKey& key : {tExitKey{0, 0, 4}, tExitKey{0, 0, -1}, tExitKey{0, 2, 0},
                                tExitKey{0, -1, 0}, tExitKey{1, 0, 0}, tExitKey{-1, 0, 0}}) {
        SCOPED_TRACE(Key(key));
        tObjectInfoResult info;
        EXPECT_FALSE(DescribeExitKey(key, &info));
        EXPECT_TRUE(info.mFirstText.IsEmpty());
        EXPECT_FALSE(info.mItem.Object());
        EXPECT_EQ(info.mServiceCount, 0);
    }
}

TEST(ExitDetails, AnExitRecordWithoutLabelEntriesKeepsItsOwnSymbol) {
    tIndexMaps maps;
    tIndexMapSpec spec = HighwayMap();
    spec.exits[0][2].withoutBands = true;
    maps.Install({spec});
    tObjectInfoResult info;
    ASSERT_TRUE(DescribeExitKey(tExitKey{0, 0, 2}, &info));
    EXPECT_EQ(Utf(info.mFirstText), "14");
    const tRefPtr<tMapExitItem> item = ItemOf(info.mItem);
    ASSERT_TRUE(item);
    // Compared with a default-built style, so the test still holds if that default symbol changes.
    EXPECT_EQ(item->mLabelStyle.mDefaultSymbol, tLabelStyle().mDefaultSymbol);
}

TEST(ExitDetails, APickedExitIsFoundAgainByItsRecordOnItsHighway) {
    tIndexMaps maps;
    maps.Install({HighwayMap()});
    tObjectInfoResult info;
    ASSERT_TRUE(DescribeExitKey(tExitKey{0, 1, 0}, &info));
    // Values that fit no exit of the map, so a match below can only come from the search.
    tExitKey key{7, 7, 7};
    tStreetName highway;
    ASSERT_TRUE(LocateExitItem(info.mItem, &key, &highway));
    EXPECT_EQ(Key(key), "0/1/0");
    EXPECT_EQ(Utf(highway.mName), "US-40");

    // An item that is not an exit, and no item at all.
    tCountedHandle point;
    HandlePool().CreateHandle(tRefPtr<tObject>(MakeRef<tMapDetailItem>(tMapItem::kPoint).Get()),
                              &point);
    for (const tCountedHandle& handle : {point, tCountedHandle()}) {
        key = tExitKey{7, 7, 7};
        // On failure both outputs are cleared as well. In the first pass the name still holds
        // "US-40" from the search above.
        EXPECT_FALSE(LocateExitItem(handle, &key, &highway));
        EXPECT_EQ(Key(key), "0/0/0");
        EXPECT_TRUE(highway.mName.IsEmpty());
    }
}

TEST(NextExit, TheDirectionOfTravelMovesTheNearestExitOnOrBack) {
    tIndexMaps maps;
    maps.Install({HighwayMap()});
    // Exits lie at 0, 10000, 20000 and 30000, and I-70 runs east. From 12000 the nearest is exit
    // 1, 2000 to the west. Heading east it has been passed, so the answer moves on to exit 2;
    // heading west it is still to come and stays. In these cases behind is 1 exactly when the
    // direction is used and runs against the highway.
    struct tCase {
        int32_t east;
        uint8_t useDirection;
        double heading;
        std::string key;
        int behind;
    } cases[] = {
        {12000, 0, kWest, "0/0/1", 0},  // flag clear: the nearest exit
        {12000, 1, kEast, "0/0/2", 0},  // with the highway, the nearest lies behind: the next
        {8000, 1, kEast, "0/0/1", 0},   // with the highway, the nearest lies ahead
        {12000, 1, kWest, "0/0/1", 1},  // against it, the nearest lies ahead
        {8000, 1, kWest, "0/0/0", 1},   // against it, the nearest lies behind: the one before
        {31000, 1, kEast, "0/0/3", 0},  // past the last exit it stays the last
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.east) + " " + std::to_string(c.heading));
        const tNext next = Next(c.east, c.useDirection, c.heading, "I-70");
        EXPECT_EQ(next.result, kNextExitFound);
        EXPECT_EQ(Key(next.key), c.key);
        EXPECT_EQ(next.behind, c.behind);
    }
    // From 9000 the nearest exit is the one at 10000, which has a mile and no number.
    const tNext mile = Next(9000, 0, 0.0, "I-70");
    EXPECT_EQ(mile.number, "");
    EXPECT_EQ(mile.mile, "305");
}

TEST(NextExit, AHighwayOfOneExitAndUnknownOrUnreadableHighways) {
    tIndexMaps maps;
    tIndexMapSpec spec = HighwayMap();
    spec.streets.push_back({"K-10", "", 0, 0});
    spec.highways.push_back(3);
    tExitSpec broken = Exit("9", 0, 1);
    broken.definition = 99;
    // Third row, matching the third highway pushed above. K-10 is thus found by name but its exit
    // cannot be read, which must give a different result from an unknown name.
    spec.exits.push_back({broken});
    maps.Install({spec});
    // With a single exit there is no neighbour to move to, so the heading must not change the
    // answer.
    for (double heading : {0.0, kEast, kWest}) {
        const tNext one = Next(0, 1, heading, "US-40");
        EXPECT_EQ(one.result, kNextExitFound);
        EXPECT_EQ(Key(one.key), "0/2/0");  // US-40 sorts after K-10 now
    }
    EXPECT_EQ(Next(0, 1, 0.0, "Nowhere").result, kNextExitNoHighway);
    EXPECT_EQ(Next(0, 1, 0.0, "K-10").result, kNextExitUnreadable);
}

TEST(NextExit, OfTwoMapsAtEqualDistanceTheEarlierMapsExitStays) {
    tIndexMaps maps;
    tIndexMapSpec near = HighwayMap();
    // Both copies have an exit exactly at 10000, so a later map may replace the best exit only
    // when it is strictly nearer.
    maps.Install({near, near});
    EXPECT_EQ(Key(Next(10000, 0, 0.0, "I-70").key), "0/0/1");
    tIndexMapSpec closer = HighwayMap();
    // Now the first map's exit is 1000 away from the searched point and the second map's is 0, so
    // the second map wins.
    closer.exits[0][1].east = 11000;
    maps.Install({near, closer});
    EXPECT_EQ(Key(Next(11000, 0, 0.0, "I-70").key), "1/0/1");
}

TEST(NextExit, HighwayDirectionIsZeroWithoutAStep) {
    const tMercatorPoint one[] = {tMercatorPoint(5, 5)};
    // A direction needs two points; with one or none the result is exactly 0.0.
    EXPECT_EQ(HighwayDirection(one, 1), 0.0);
    EXPECT_EQ(HighwayDirection(one, 0), 0.0);
    const tMercatorPoint east[] = {tMercatorPoint(0, 0), tMercatorPoint(0, 10)};
    EXPECT_DOUBLE_EQ(HighwayDirection(east, 2), kEast);
    const tMercatorPoint west[] = {tMercatorPoint(0, 10), tMercatorPoint(0, 0)};
    EXPECT_DOUBLE_EQ(HighwayDirection(west, 2), kWest);
}

TEST(NextExit, TheHighwayAtAPointIsTheOneThePickedLineNames) {
    tIndexMaps maps;
    tIndexMapSpec spec = HighwayMap();
    spec.pickHighway = 1;  // US-40
    maps.Install({spec});
    tStreetName highway;
    // The point is at east 9000, close to an exit of I-70, while the exit of US-40 is at 50000.
    // The answer therefore follows the picked line and not the nearest exit.
    EXPECT_EQ(FindHighwayAtPoint(tMercatorPoint(12000, 9000), &highway), kNextExitFound);
    EXPECT_EQ(Utf(highway.mName), "US-40");
    // Far from the line, and a line whose name word no highway record carries.
    EXPECT_EQ(FindHighwayAtPoint(tMercatorPoint(600000, 600000), &highway), kNextExitNoHighway);
    EXPECT_TRUE(highway.mName.IsEmpty());
    spec = HighwayMap();
    maps.Install({spec});
    EXPECT_EQ(FindHighwayAtPoint(tMercatorPoint(12000, 9000), &highway), kNextExitNoHighway);
}
