// The recent finds: the list operations, and settings record 102 as the client loads and saves
// it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/streams/ByteStream.h"
#include "search/SearchTestSupport.h"
#include "search/client/DataSearchClient.h"
#include "search/records/RecentFindList.h"
#include "support/MemorySettings.h"

using searchtest::Text;

namespace {

tRecentFind Find(const char* name, int32_t northing = 0, int32_t easting = 0) {
    return tRecentFind{tString(name), tMercatorPoint(northing, easting)};
}

// The names in order, and a list built from names at positions (i, -i).
std::string Names(const tRecentFindList& list) {
    std::string names;
    for (int32_t i = 0; i < list.Count(); ++i) names += (i ? " " : "") + Text(list.At(i).mName);
    return names;
}

tRecentFindList List(const std::vector<const char*>& names) {
    tRecentFindList list;
    // InsertAt at an index equal to the count appends, so the list keeps the order given; Add
    // would put each name in front and reverse it.
    for (size_t i = 0; i < names.size(); ++i)
        list.InsertAt(Find(names[i], static_cast<int32_t>(i), -static_cast<int32_t>(i)),
                      static_cast<int32_t>(i));
    return list;
}

// Record 102 by hand: int16 n, then per entry a 32-bit length, the name's bytes, the northing
// and the easting, little-endian.
std::vector<uint8_t> Record(int16_t count, const std::vector<tRecentFind>& entries) {
    // The count is written as given, not taken from entries, so a test can claim a wrong one: -3
    // becomes FD FF, low byte first.
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)};
    auto put32 = [&](int32_t value) {
        // The cast to unsigned keeps the two's complement bits of a negative value: -5 gives FB FF
        // FF FF.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
    };
    for (const tRecentFind& entry : entries) {
        const std::string name = Text(entry.mName);
        put32(static_cast<int32_t>(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        put32(entry.mPosition.mY);
        put32(entry.mPosition.mX);
    }
    return bytes;
}

}  // namespace

TEST(RecentFindList, AddingAnEqualEntryMovesItToTheFront) {
    tRecentFindList list = List({"A", "B", "C", "D"});
    list.Add(tMercatorPoint(2, -2), tString("C"));
    EXPECT_EQ(Names(list), "C A B D");
    // The same name elsewhere, or another name at the same place, is a new entry.
    list.Add(tMercatorPoint(9, 9), tString("C"));
    // (3, -3) is D's place, but the name differs, so D stays and E goes in front.
    list.Add(tMercatorPoint(3, -3), tString("E"));
    EXPECT_EQ(Names(list), "E C C A B D");
}

TEST(RecentFindList, AddingToATwentyEntryListDropsTheOldest) {
    tRecentFindList list;
    for (int32_t i = 0; i < 21; ++i)
        list.Add(tMercatorPoint(i, i), tString(std::to_string(i).c_str()));
    ASSERT_EQ(list.Count(), 20);
    EXPECT_EQ(Text(list.At(0).mName), "20");
    EXPECT_EQ(Text(list.At(19).mName), "1");
}

TEST(RecentFindList, RemoveTakesOnlyTheFirstEqualEntry) {
    tRecentFindList list = List({"A", "B"});
    // Equal to entry 0 in name and position, so Remove has two matches, and the A left at the end
    // shows that it took the front one.
    list.InsertAt(Find("A", 0, 0), 2);
    list.Remove(tMercatorPoint(0, 0), tString("A"));
    EXPECT_EQ(Names(list), "B A");
    list.Remove(tMercatorPoint(5, 5), tString("B"));  // not at that place
    EXPECT_EQ(Names(list), "B A");
}

TEST(RecentFindList, InsertAtGrowsAFullListByHalfPlusOne) {
    struct tCase {
        int32_t count;
        int32_t capacity;
    };
    // Capacities after each insertion into a list that starts empty.
    const tCase cases[] = {{1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 7}, {8, 11}};
    tRecentFindList list;
    int32_t inserted = 0;
    for (const tCase& row : cases) {
        while (inserted < row.count) list.InsertAt(Find("X"), inserted++);
        // A full list of capacity c grows to c + c / 2 + 1, which gives 0, 1, 2, 4, 7, 11. The row
        // for count 4 checks that nothing grows while there is room.
        EXPECT_EQ(list.Capacity(), row.capacity) << row.count;
    }
    list.InsertAt(Find("front"), 0);
    list.InsertAt(Find("middle"), 4);
    EXPECT_EQ(Text(list.At(0).mName), "front");
    EXPECT_EQ(Text(list.At(4).mName), "middle");
    EXPECT_EQ(list.Count(), 10);
}

TEST(RecentFindList, MoveShiftsTheEntriesBetweenTowardsFrom) {
    struct tCase {
        int32_t to, from;
        const char* names;
    };
    // The entry at from ends up at index to and the others keep their order. Move(3, 0) takes A
    // out, shifts B, C and D one place to the front and puts A at 3; {2, 2} changes nothing.
    const tCase cases[] = {
        {0, 3, "D A B C E"}, {3, 0, "B C D A E"}, {2, 2, "A B C D E"}, {4, 1, "A C D E B"}};
    for (const tCase& row : cases) {
        tRecentFindList list = List({"A", "B", "C", "D", "E"});
        list.Move(row.to, row.from);
        EXPECT_EQ(Names(list), row.names) << row.to << " " << row.from;
    }
}

TEST(RecentFindList, ElementPastTheCountOrCapacityGrowsTheList) {
    tRecentFindList list = List({"A", "B"});
    ASSERT_EQ(list.Capacity(), 2);
    list.Element(1)->mName = tString("b");
    EXPECT_EQ(list.Count(), 2);
    // Index 5 lies past the count, so the list grows to six entries, and 2, 3 and 4 come into
    // being with empty names.
    list.Element(5)->mName = tString("F");
    EXPECT_EQ(list.Count(), 6);
    // The growth follows the index asked for, not the old capacity of 2: 5 + 2 + 2 = 9, where one
    // growth step of InsertAt would give 4.
    EXPECT_EQ(list.Capacity(), 5 + 5 / 2 + 2);
    // Four spaces: one before each of the three empty names and one before F.
    EXPECT_EQ(Names(list), "A b    F");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
}

class RecentFindsRecordTest : public testing::Test {
protected:
    testsupport::tConnectedMemorySettings settings;
    tDataSearchClient client;
};

TEST_F(RecentFindsRecordTest, SavedRecordMatchesTheStreamFormByteForByte) {
    tRecentFindList list;
    list.Add(tMercatorPoint(-5, 70000), tString("Dock"));
    list.Add(tMercatorPoint(1234567, -2), tString("Home Base"));
    client.SaveRecentFinds(list);
    EXPECT_EQ(settings.Record(102),
              Record(2, {Find("Home Base", 1234567, -2), Find("Dock", -5, 70000)}));

    tRecentFindList loaded = List({"stale"});
    client.LoadRecentFinds(&loaded);
    EXPECT_EQ(Names(loaded), "Home Base Dock");
    EXPECT_EQ(loaded.At(1).mPosition, tMercatorPoint(-5, 70000));
}

TEST_F(RecentFindsRecordTest, ALongerListWritesItsFirstTwenty) {
    tRecentFindList list;
    // InsertAt does not hold the list to twenty entries as Add does, which is how it can reach 25.
    for (int32_t i = 0; i < 25; ++i) list.InsertAt(Find("P", i, i), i);
    client.SaveRecentFinds(list);
    const std::vector<uint8_t>& record = settings.Record(102);
    ASSERT_GE(record.size(), 2u);
    EXPECT_EQ(record[0] | record[1] << 8, 20);
    // Two bytes of count, then per entry 4 for the length, 1 for "P" and 8 for the position: 262
    // in all.
    EXPECT_EQ(record.size(), 2u + 20u * (4 + 1 + 8));
}

TEST_F(RecentFindsRecordTest, ARecordOfTwentyFiveEntriesLoadsTheFirstTwenty) {
    std::vector<tRecentFind> entries;
    for (int32_t i = 0; i < 25; ++i) entries.push_back(Find(std::to_string(i).c_str(), i, -i));
    settings.Record(102) = Record(25, entries);
    tRecentFindList list;
    client.LoadRecentFinds(&list);
    ASSERT_EQ(list.Count(), 20);
    EXPECT_EQ(Text(list.At(19).mName), "19");
    EXPECT_EQ(list.At(19).mPosition, tMercatorPoint(19, -19));
}

TEST_F(RecentFindsRecordTest, ARecordNeverWrittenLeavesTheListAsItWas) {
    // Unlike a damaged record, which still clears out the old entries, a missing one leaves A and
    // B in place.
    tRecentFindList list = List({"A", "B"});
    client.LoadRecentFinds(&list);
    EXPECT_EQ(Names(list), "A B");
}

// A damaged record gives the entries it holds whole: never a negative count, never an entry
// read past the record's end.
TEST_F(RecentFindsRecordTest, ADamagedRecordGivesOnlyTheEntriesReadWhole) {
    // Each entry takes 4 + 5 + 8 = 17 bytes, so the record has 36. Dropping 5 leaves 31, three
    // bytes into South's position at 28; keeping 25 ends after two of South's five letters.
    const std::vector<uint8_t> two = Record(2, {Find("North", 10, 20), Find("South", -10, -20)});
    struct tCase {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* names;
    };
    const tCase cases[] = {
        {"negative count", Record(-3, {Find("North", 10, 20)}), ""},
        {"ends in the second position", std::vector<uint8_t>(two.begin(), two.end() - 5), "North"},
        {"ends in the second name", std::vector<uint8_t>(two.begin(), two.begin() + 25), "North"},
        {"claims more than it holds", Record(4, {Find("North", 10, 20), Find("South", -10, -20)}),
         "North South"},
    };
    for (const tCase& row : cases) {
        SCOPED_TRACE(row.what);
        settings.Record(102) = row.bytes;
        // A non-empty start shows that the old entry goes even when no entry can be read, as with
        // the negative count.
        tRecentFindList list = List({"stale"});
        client.LoadRecentFinds(&list);
        EXPECT_EQ(Names(list), row.names);
        EXPECT_GE(list.Count(), 0);
    }
}
