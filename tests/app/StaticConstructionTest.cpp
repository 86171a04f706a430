// The fixed construction order of the server objects, and building and destroying them
// without the kernel running.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/StaticConstruction.h"
#include "app/TaskTable.h"
#include "windows/base/WindowCalculation.h"

namespace {

// Row order is the contract here: a row added, dropped or moved in StaticConstructionTable() needs
// the same change in this list, and the numbers logged in the destruction test below shift with
// it.
TEST(StaticConstructionTest, RowsStandInTheirFixedOrder) {
    using enum tStaticWhen;
    struct tExpected {
        const char* global;
        tStaticWhen when;
    };
    const tExpected expected[] = {
        {"Graphics mailbox reference", kEmptyReference},
        {"shared off-screen pixel buffer", kInsideGraphics},
        {"shared off-screen plane buffer", kInsideGraphics},
        {"blit lock", kInsideGraphics},
        {"tGraphics", kBuilt},
        {"tGroupManager", kBuilt},
        {"GPS mailbox reference", kEmptyReference},
        {"receiver message table", kWithSubsystem},
        {"tGpsServer", kBuilt},
        {"KeyServer mailbox reference", kEmptyReference},
        {"tKeyServer", kBuilt},
        {"tMenuServer", kBuilt},
        {"ModeServer mailbox reference", kEmptyReference},
        {"tModeServer", kBuilt},
        {"Navigation mailbox reference", kEmptyReference},
        {"tNavigationServer", kBuilt},
        {"tPlotter", kBuilt},
        {"SerialServer mailbox reference", kEmptyReference},
        {"tSerialServer", kBuilt},
        {"SunMoon mailbox reference", kEmptyReference},
        {"Tests mailbox reference", kEmptyReference},
        {"tTestsServer", kBuilt},
        {"tWindowCalculation", kBuilt},
        {"UI symbol pictures 69 to 72", kWithUiSymbols},
        {"page layout control types", kBuilt},
    };
    const auto rows = StaticConstructionTable();
    // Stops the test on a length mismatch, because the loop runs over rows and would otherwise
    // read past the end of expected.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // Orders count from 1, so tGraphics at index 4 has order 5.
        EXPECT_EQ(rows[i].order, static_cast<int16_t>(i + 1));
        EXPECT_EQ(std::string(rows[i].global), expected[i].global);
        EXPECT_EQ(rows[i].when, expected[i].when);
        // The layout types are constant data: built, with nothing to construct.
        const bool built = expected[i].when == kBuilt && rows[i].order != 25;
        // Both function pointers go together: a row has the two of them or neither. Mailbox
        // references, for instance, must leave both null.
        EXPECT_EQ(rows[i].constructGlobal != nullptr, built);
        EXPECT_EQ(rows[i].makeInstance != nullptr, built);
    }
}

TEST(StaticConstructionTest, ObjectsAreDestroyedInTheReverseOrderOfConstruction) {
    // Declared before the objects, which hold a pointer to it and still write to it while being
    // destroyed.
    std::vector<int16_t> log;
    { tServerObjects objects(&log); }
    // Construction logs a row's order and destruction logs it negated. The gaps are rows that
    // construct nothing: 7 and 8, for example, are a reference and a table made with its
    // subsystem.
    EXPECT_EQ(log, (std::vector<int16_t>{5,   6,   9,   11,  12,  14,  16,  17,  19,  22, 23,
                                         -23, -22, -19, -17, -16, -14, -12, -11, -9,  -6, -5}));
    // A second round on the same heap: nothing of the first was left behind in use.
    log.clear();
    { tServerObjects again(&log); }
    // Eleven constructions plus eleven destructions; this round checks the count, not the
    // sequence.
    EXPECT_EQ(log.size(), 22u);
}

// The row is found by name, so its position in the table is free to change.
TEST(StaticConstructionTest, TheWorkerRowOfTheTaskTableRunsTheWindowCalculationTask) {
    for (const tTaskRow& row : TaskTable()) {
        if (std::string(row.name) != "WindowCalculation") continue;
        EXPECT_EQ(row.priority, 62);
        EXPECT_EQ(row.stackSize, 10240);
        EXPECT_EQ(row.taskEntry, &WindowCalculationTask);
        return;
    }
    // Reached only when no row matched, since a match returns from the loop; without it a renamed
    // row would pass unchecked.
    FAIL() << "no WindowCalculation row";
}

}  // namespace
