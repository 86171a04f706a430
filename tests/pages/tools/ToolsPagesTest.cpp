// The registration of the Timers menu's pages and the Trip Calculator: their window keys reach
// the page registry, and their layout tables are listed with the control types of their rows.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "graphics/controls/LayoutTables.h"
#include "pages/tools/ToolsPages.h"
#include "windows/registry/PageRegistry.h"

namespace {

constexpr int B = kLayoutButton, C = kLayoutCheckBox, L = kLayoutLabel, N = kLayoutNumberEntry,
              T = kLayoutTitle, V = kLayoutTextView, Z = kLayoutTimeEntry;
using tRows = std::vector<std::pair<int, int>>;

TEST(ToolsPagesTest, RegistersTheFourKeysAndTheirTables) {
    PageRegistry().Clear();
    for (int32_t id : {2024, 2025, 2026, 2027}) EXPECT_FALSE(PageRegistry().HasPage({1, id}));
    RegisterToolsPages();
    for (int32_t id : {2024, 2025, 2026, 2027}) EXPECT_TRUE(PageRegistry().HasPage({1, id})) << id;
    PageRegistry().Clear();

    const std::map<std::string, tRows> expected = {
        {"tAlarmClockPage", {{0, C}, {1, Z}, {2, Z}, {3, T}}},
        {"tUpTimerPage", {{0, C}, {1, C}, {2, B}, {3, Z}, {4, Z}, {5, T}}},
        {"tDownTimerPage", {{0, C}, {1, C}, {2, B}, {3, Z}, {4, Z}, {5, T}}},
        {"tTripCalculatorPage", {{0, C}, {1, N}, {5, L}, {2, B}, {4, V}, {3, T}}},
    };
    std::map<std::string, tRows> found;
    for (const tLayoutTable& table : LayoutTables()) {
        if (!expected.contains(table.page)) continue;
        tRows& rows = found[table.page];
        for (const tWindowLayoutRecord& row : table.rows) rows.push_back({row.index, row.type});
    }
    EXPECT_EQ(found, expected);
}

}  // namespace
