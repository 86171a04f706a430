// New waypoint records: the next default name fills the lowest gap among three-digit names,
// and the record carries the default symbol, the altitude and kind 0 into the store.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/text/Char16.h"
#include "events/generator/EventGenerator.h"
#include "pages/waypoints/CreateWaypointRecord.h"
#include "storage/store/DataStorageClient.h"
#include "windows/registry/WindowManagerStoreFixture.h"

namespace {

// Exercises CreateWaypointRecord against the fixture's record store and reads the outcome back
// through mStore. The waypoints are wiped before and after each test, so the default name depends
// only on what the test itself stored. Store puts in waypoints under chosen names, and NextName
// then asks for a new record and reports the name it was given.
std::string Plain(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(tChar16::Code(text.At(i)));
    return out;
}

class CreateWaypointRecordTest : public wmtest::tStoreTest {
protected:
    void SetUp() override {
        wmtest::tStoreTest::SetUp();
        mStore.DeleteAllWaypoints();
    }
    void TearDown() override {
        mStore.DeleteAllWaypoints();
        wmtest::tStoreTest::TearDown();
    }
    void Store(const std::string& name) {
        tWaypoint waypoint;
        waypoint.mName = tString(name.c_str());
        uint16_t slot = 0;
        ASSERT_EQ(mStore.CreateWaypoint(waypoint, &slot), 0);
    }
    // The name comes from a record that is really created, so each call also takes up a slot and
    // its name; the cases therefore clear the store between calls.
    std::string NextName() {
        tWaypoint waypoint;
        uint16_t slot = 0;
        EXPECT_EQ(CreateWaypointRecord(nullptr, 0, 100, 200, 0, &slot, &waypoint), 0);
        return Plain(waypoint.mName);
    }
};

TEST_F(CreateWaypointRecordTest, NamesFillTheLowestGapOfThreeDigitNames) {
    struct tCase {
        std::vector<std::string> stored;
        std::string next;
    };
    // In the third case "1" and "0001" have the wrong length to count as 001, so 001 is still
    // free. In the second, 002 is the gap between 001 and 003.
    const tCase cases[] = {
        {{}, "001"},
        {{"001", "003"}, "002"},
        {{"1", "0001"}, "001"},
        {{"002", "HOME"}, "001"},
    };
    for (const tCase& c : cases) {
        mStore.DeleteAllWaypoints();
        for (const std::string& name : c.stored) Store(name);
        EXPECT_EQ(NextName(), c.next) << c.stored.size();
    }
}

TEST_F(CreateWaypointRecordTest, ThousandFollowsNineHundredNinetyNine) {
    // Stores 001 to 999, which leaves no gap among the three-digit names.
    for (int32_t i = 1; i <= 999; ++i) {
        char name[12];
        std::snprintf(name, sizeof name, "%03d", i);
        Store(name);
    }
    tWaypoint waypoint;
    uint16_t slot = 0;
    EXPECT_EQ(CreateWaypointRecord(nullptr, 0, 1, 2, 0, &slot, &waypoint), 0);
    EXPECT_EQ(Plain(waypoint.mName), "1000");
    // Every slot is taken now: the store's refusal comes back unchanged.
    EXPECT_NE(CreateWaypointRecord(nullptr, 0, 1, 2, 0, &slot, &waypoint), 0);
}

TEST_F(CreateWaypointRecordTest, RecordCarriesPositionSymbolAltitudeAndKeepsTheComment) {
    tWaypoint waypoint;
    waypoint.mComment = tString("note");
    // Kind 2 goes in and kind 0 is expected back, while the comment has to survive: the call
    // overwrites some fields of the caller's waypoint and leaves others.
    waypoint.mKind = 2;
    uint16_t slot = 999;
    ASSERT_EQ(CreateWaypointRecord(nullptr, 0, 4000, -5000, 321, &slot, &waypoint), 0);
    tWaypoint stored;
    ASSERT_EQ(mStore.ReadWaypoint(static_cast<int16_t>(slot), &stored), 0);
    EXPECT_EQ(stored.mPosition.mY, 4000);
    EXPECT_EQ(stored.mPosition.mX, -5000);
    EXPECT_EQ(stored.mAltitude, 321);
    EXPECT_EQ(stored.mSymbol, EventGenerator().DefaultSymbol());
    EXPECT_EQ(stored.mKind, 0);
    EXPECT_EQ(Plain(stored.mName), "001");
    EXPECT_EQ(Plain(stored.mComment), "note");
}

}  // namespace
