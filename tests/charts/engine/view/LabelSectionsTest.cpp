/*
 * Builds small charts in memory and checks how label and point sections are read and how the
 * resulting lists are turned. Load writes a chart of one cell and points the view at its data;
 * Labels calls the reader until it no longer reports a full list, and joins the parts. Cursor and
 * state stay in the fixture between those calls, as the reader resumes from them. Word 0 of a list
 * counts the words after it; a label is its packed characters, then x, y, flags and two offsets.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "charts/engine/sections/LabelSections.h"
#include "support/charts/ChartBytesSource.h"
#include "charts/engine/view/ChartRotation.h"
#include "support/charts/ChartFileWriter.h"
#include "support/charts/ChartSectionWriter.h"

namespace {

// A plain chart of one cell (scale unit 512: 512 stored units across) holding the sections;
// the view's zoom gives the shift difference zoom - 12.
class LabelSections : public ::testing::Test {
protected:
    void Load(const std::vector<tCellSectionSpec>& sections, int32_t zoom = 12) {
        tPlainChartSpec spec;
        tPlainCellSpec cell;
        cell.scaleUnit = 512;
        cell.data = PlainCellData(sections);
        spec.cells = {cell};
        tPlainChartLayout layout;
        // Without this, make_unique would build the new source first, and the old one's destructor
        // would then clear the callbacks just set.
        mSource.reset();  // its end clears the callbacks
        mSource = std::make_unique<tChartBytesSource>(WritePlainChart(spec, &layout));
        mView = tChartViewRecord{};
        mView.mCell.mScale = 512 * 4096;
        mView.mCell.mResolutionShift = 12;
        mView.mCell.mCellValue = static_cast<int32_t>(layout.cellData[0]);
        mView.mZoom = zoom;
    }

    // Reads every label of the kind, in calls of the capacity.
    tChartStatus Labels(int32_t kind, int32_t capacity = 256) {
        mList.clear();
        std::vector<int32_t> list(static_cast<size_t>(capacity));
        tChartStatus status = 0;
        for (int32_t call = 0; call < 100; ++call) {
            status = ReadCellLabels(mView, mCursor, mState, call == 0, kind, list.data(), capacity);
            mList.insert(mList.end(), list.begin() + 1, list.begin() + 1 + list[0]);
            if (status != kChartListFull) break;
        }
        return status;
    }

    std::unique_ptr<tChartBytesSource> mSource;
    tChartViewRecord mView;
    tChartCursor mCursor;
    tChartSectionState mState;
    std::vector<int32_t> mList;
};

int32_t Chars(const std::string& text) {
    int32_t word = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // The first character sits in the lowest byte and the last has its top bit set: AB is 0x41
        // and 0xC2, so 0xC241. The text may have at most four characters, since a fifth would
        // shift by 32.
        const uint32_t c = static_cast<uint8_t>(text[i]) | (i + 1 == text.size() ? 0x80u : 0u);
        word |= static_cast<int32_t>(c << (8 * i));
    }
    return word;
}

TEST_F(LabelSections, LevelsChooseTheShiftDifferences) {
    const std::vector<uint8_t> section =
        LabelSection({{1, 0, {{0x05, 10, 20, 0x83, 0x9A, "AB"}}}});
    for (const auto& [zoom, taken] : {std::pair{12, true}, {13, false}, {14, true}, {10, true}}) {
        Load({{5, section}}, zoom);
        EXPECT_EQ(Labels(5), kChartSuccess) << zoom;
        if (!taken) {
            EXPECT_TRUE(mList.empty()) << zoom;
            continue;
        }
        const int32_t b = zoom - 12;
        // Block base 1 stands for 256 units, so x is 266: 66 at zoom 14, 1064 at zoom 10. Level
        // byte 0x05 has bits 0 and 2 set but not bit 1, and a shift of 1 leaves the label out.
        const int32_t x = b >= 0 ? (256 + 10) >> b : (256 + 10) << -b;
        const int32_t y = b >= 0 ? 20 >> b : 20 << -b;
        // Flags: style bit 7 -> bit 0, style bits 0 to 1 -> bits 1 to 2; offsets 0x9A.
        EXPECT_EQ(mList, (std::vector<int32_t>{Chars("AB"), x, y, 1 | (3 << 1), -8, -4})) << zoom;
    }
}

TEST_F(LabelSections, BlocksAndCharacters) {
    Load({{7, LabelSection({{0, 0, {{0xFF, 1, 2, 0, 0, "HARBOUR"}}},
                            {9, 9, {{0x01, 3, 4, 0, 0x10, "X"}}},  // base outside the cell
                            {1, 1, {{0x81, 5, 6, 0, 0, "Y"}}}})}});
    // HARBOUR fills two words. Base 9 is 2304 units, beyond the cell's 512, so X is dropped. Bit 7
    // of the level byte, set in 0xFF and 0x81, comes out as flag 128.
    EXPECT_EQ(Labels(7), kChartSuccess);
    EXPECT_EQ(mList, (std::vector<int32_t>{0x42524148, Chars("OUR"), 1, 2, 128, 0, 0, Chars("Y"),
                                           261, 262, 128, 0, 0}));
}

TEST_F(LabelSections, EmptySectionsAndWrongKinds) {
    Load({{2, {0, 0}}, {4, PointSection({})}});
    EXPECT_EQ(Labels(2), kChartSuccess);
    EXPECT_TRUE(mList.empty());
    EXPECT_EQ(Labels(3), kChartNoSection);
    EXPECT_EQ(Labels(4), kChartNotSectionKind);
    EXPECT_EQ(Labels(14), kChartNotSectionKind);
    Load({{2, {0, 0}}}, 19);
    EXPECT_EQ(Labels(2), kChartShiftRange);
}

TEST_F(LabelSections, ALabelWithoutTerminatorEndsItsBlock) {
    std::vector<uint8_t> section =
        LabelSection({{0, 0, {{0x01, 1, 1, 0, 0, "AB"}, {0x01, 2, 2, 0, 0, "CD"}}},
                      {0, 0, {{0x01, 3, 3, 0, 0, "E"}}}});
    section[2 + 2 + 5 + 1] &= 0x7F;  // "AB" loses its terminator: the block's rest is characters
    // CD has to lose its mark as well, or the characters begun at AB would end at D. The sums put
    // B at byte 10 and D at byte 17, with a label head of 5 bytes before each text.
    section[2 + 2 + 5 + 2 + 5 + 1] &= 0x7F;
    Load({{2, section}});
    EXPECT_EQ(Labels(2), kChartSuccess);
    EXPECT_EQ(mList, (std::vector<int32_t>{Chars("E"), 3, 3, 0, 0, 0}));
}

TEST_F(LabelSections, AFullListResumesAndALabelTooLongIsSkipped) {
    std::vector<tLabelSpec> labels;
    for (uint8_t i = 0; i < 20; ++i) labels.push_back({0x01, i, i, 0, 0, "LBL"});
    // Placed after five labels, so that labels on both sides of it are checked; its 50 words of
    // characters alone exceed the 23 that a list of 24 can hold.
    labels.insert(labels.begin() + 5, tLabelSpec{0x01, 99, 99, 0, 0, std::string(200, 'W')});
    Load({{2, LabelSection({{0, 0, labels}})}});
    EXPECT_EQ(Labels(2, 24), kChartSuccess);  // 14 words of room: two labels a call
    ASSERT_EQ(mList.size(), size_t{20 * 6});
    for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(mList[static_cast<size_t>(6 * i + 1)], i);
}

TEST_F(LabelSections, PointsInsideTheCellAreKept) {
    Load({{4, PointSection({10, 20, 0, 5, 600, 5, 511, 511, 512, 3, 7, 8})}}, 13);
    tChartSectionState state;
    std::vector<int32_t> list(6);
    // Six words hold the count and two points; a third would need seven. Points on the cell's
    // edges are dropped, x = 0 and x = 512 alike, while 511 stays and becomes 511 >> 1 = 255.
    EXPECT_EQ(ReadCellPoints(mView, mCursor, state, true, list.data(), 6), kChartListFull);
    EXPECT_EQ(std::vector<int32_t>(list.begin(), list.begin() + 5),
              (std::vector<int32_t>{4, 5, 10, 255, 255}));
    EXPECT_EQ(ReadCellPoints(mView, mCursor, state, false, list.data(), 6), kChartSuccess);
    EXPECT_EQ(std::vector<int32_t>(list.begin(), list.begin() + 3),
              (std::vector<int32_t>{2, 3, 4}));
}

TEST(LabelRotation, AnchorsTurnAboutTheCentreAndOffsetsAboutTheOrigin) {
    tChartRotation r;
    ChartEngineRotationSetCentre(r, 100, 100);
    ChartEngineRotationSetAngle(r, 90);
    std::vector<int32_t> labels = {13, 0x44434241, static_cast<int32_t>(0xC5u), 110, 100, 0, 8, 0,
                                   Chars("Z"), 100, 90, 0, 0, -4};
    // The top bit in 0xC5 ends the first text and so shows where its anchor begins. Offsets ignore
    // the centre: (8, 0) becomes (0, 8), while the anchor (110, 100) becomes (100, 110).
    RotateLabelList(r, labels.data());
    EXPECT_EQ(labels, (std::vector<int32_t>{13, 0x44434241, static_cast<int32_t>(0xC5u), 100, 110,
                                            0, 0, 8, Chars("Z"), 110, 100, 0, 4, 0}));
    std::vector<int32_t> points = {4, 110, 100, 100, 90};
    RotatePointList(r, points.data());
    EXPECT_EQ(points, (std::vector<int32_t>{4, 100, 110, 110, 100}));
}

}  // namespace
