/*
 * Checks how the text lines of an object report become a short name and a grouped list. A line
 * without a leading space opens an object's block, and the indented "[code]: value" lines after it
 * belong to that block. The name is drawn from the first block, while the list gets one group per
 * block.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/host/queries/ChartObjectItem.h"

namespace {

std::vector<tString> Lines(const std::vector<std::string>& texts) {
    std::vector<tString> out;
    for (const std::string& t : texts) out.emplace_back(t.c_str());
    return out;
}

struct tNameCase {
    std::vector<std::string> lines;
    std::string name;
    bool depthOnly;
};

class ChartObjectNames : public ::testing::TestWithParam<tNameCase> {};

TEST_P(ChartObjectNames, FromTheReportLines) {
    const tNameCase& c = GetParam();
    const std::vector<tString> lines = Lines(c.lines);
    const tChartObjectName name =
        ChartObjectNameOf(lines.data(), static_cast<int32_t>(lines.size()));
    EXPECT_EQ(name.mName, tString(c.name.c_str()));
    EXPECT_EQ(name.mDepthOnly, c.depthOnly);
}

// Two depths in order join as "5 - 10", and a name that tells everything is depth-only. Trailing
// dots mark a name that leaves the object's lines to be listed: the light shows its functn and
// abrchr values but not its colour.
INSTANTIATE_TEST_SUITE_P(
    Names, ChartObjectNames,
    ::testing::Values(
        tNameCase{{"Depth area", " [DRVAL1]: 5", " [DRVAL2]: 10"}, "Depth area\n5 - 10", true},
        tNameCase{{"Depth area", " [DRVAL2]: 10"}, "Depth area\n10", true},
        tNameCase{{"Depth contour", " [VALDCO]: 20.00 Meters", " [VERDAT]: Mean sea level"},
                  "Depth contour\n20.00 Meters\nMean sea level",
                  true},
        // A depth line out of order, or any other line: the object keeps its lines.
        tNameCase{{"Depth area", " [DRVAL2]: 10", " [DRVAL1]: 5"}, "Depth area\n10...", false},
        tNameCase{{"Light", " [COLOUR]: Red", " [functn]: Harbour light", " [abrchr]: Fl R"},
                  "Light\nHarbour light\nFl R...",
                  false},
        // functn after the first block, or too short to hold a value, is not shown.
        tNameCase{{"Light", " [COLOUR]: Red", "Buoy", " [functn]: Buoy use"}, "Light...", false},
        tNameCase{{"Light", " [functn]:", "Coastline"}, "Light...", false}));

// The bracketed code is dropped and the value recapitalised, so " [COLOUR]: RED" is listed as
// "Red". Coastline is followed directly by another heading, so it still forms a group, with no
// lines.
TEST(ChartObjectGroups, HeadingsAndValuesInCapitalisedWords) {
    const std::vector<tString> lines = Lines({"LIGHT", " [COLOUR]: RED", " [COLOUR]: WHITE",
                                              "Coastline", "Depth area", " [DRVAL1]: 5.00 Meters"});
    tObjectInfo info;
    ASSERT_TRUE(ChartObjectGroups(lines.data(), static_cast<int32_t>(lines.size()), &info));
    EXPECT_EQ(info.mTitle, tString("Point Objects"));
    // Stops the test here on a wrong count, since the checks below index groups 0 to 2.
    ASSERT_EQ(info.mValues[2], 3);
    EXPECT_EQ(info.mGroups[0].mHeading, tString("Light"));
    ASSERT_EQ(info.mGroups[0].mLineCount, 2);
    EXPECT_EQ(info.mGroups[0].mLines[0], tString("Red"));
    EXPECT_EQ(info.mGroups[0].mLines[1], tString("White"));
    EXPECT_EQ(info.mGroups[1].mHeading, tString("Coastline"));
    EXPECT_EQ(info.mGroups[1].mLineCount, 0);
    EXPECT_EQ(info.mGroups[2].mLines[0], tString("5.00 Meters"));
}

// A null array is accepted with a count of 0; the call returns false and the group count stays 0.
TEST(ChartObjectGroups, NoLinesIsNoList) {
    tObjectInfo info;
    EXPECT_FALSE(ChartObjectGroups(nullptr, 0, &info));
    EXPECT_EQ(info.mValues[2], 0);
}

}  // namespace
