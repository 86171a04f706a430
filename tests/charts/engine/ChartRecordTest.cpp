// Record framing: tag words, length widths, key flags, searches along continuation chains,
// and the ends of walks over hostile chains.
#include <gtest/gtest.h>

#include "charts/engine/ChartRecord.h"
#include "support/charts/ChartFileWriter.h"
#include "support/charts/ChartRig.h"

namespace {

constexpr int32_t kHandle = ChartHandle(0, 0);

class ChartRecords : public ::testing::Test {
protected:
    void Load(tChartBytes bytes) {
        bytes.PadTo(600);
        mRig.LoadChart("FRAME.NV2", bytes.mBytes);
        ASSERT_EQ(mRig.Host().ChartCount(), 1);
    }
    tChartRecordCursor At(int32_t position) {
        tChartRecordCursor record;
        ChartCursorInit(record.mCursor, kHandle, position);
        return record;
    }

    tChartRig mRig;
};

// The charts here are 600 bytes long: a stored length that runs past the end is cut there.
TEST_F(ChartRecords, TagWordsGiveCodeWidthAndKeyFlag) {
    struct {
        uint16_t tag;
        uint32_t length;
        int32_t code;
        int32_t width;
        bool key;
        int32_t kept;
    } const cases[] = {
        {0x8044, 0x0102, 4, 2, true, 0x0102},  {0x0004, 0x05, 4, 1, false, 0x05},
        {0x0084, 0x30201, 4, 4, false, 594},   {0x80C4, 0x70605, 4, 4, true, 594},
        {0x803F, 0x09, 63, 1, true, 0x09},     {0x7FC0, 0x0A0B0C, 0, 4, false, 594},
        {0x0044, 596, 4, 2, false, 596},       {0x00C4, 0xFFFFFFFF, 4, 4, false, 594},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        tChartBytes bytes;
        bytes.U16(c.tag);
        for (int32_t i = 0; i < c.width; ++i) bytes.U8(c.length >> (8 * i));
        Load(bytes);
        tChartRecordCursor record = At(0);
        EXPECT_EQ(ChartReadRecordHead(record), c.code);
        EXPECT_EQ(record.mLengthWidth, c.width);
        EXPECT_EQ(record.mLength, c.kept);
        EXPECT_EQ(record.mDataStart, 2 + c.width);
        EXPECT_EQ(record.mDataEnd, 2 + c.width + c.kept);
        EXPECT_EQ(ChartRecordKeyFlagClear(record), !c.key);
    }
}

TEST_F(ChartRecords, SearchPassesOverRecordsWithoutTheKeyFlag) {
    tChartBytes bytes;
    AppendChartRecord(bytes, {4, {1, 2, 3}, false});  // 0x0004
    AppendChartRecord(bytes, {9, {0}, true});         // another code
    const size_t keyed = AppendChartRecord(bytes, {4, {7, 8}, true, tLengthWidth::kTwo});
    AppendChartContinuation(bytes, kChartChainEnd);
    Load(bytes);
    tChartRecordCursor record = At(0);
    EXPECT_EQ(ChartFindRecord(record, 4), 4);
    EXPECT_EQ(record.mTag, 0x8044);
    EXPECT_EQ(record.mDataStart, static_cast<int32_t>(keyed + 4));
    EXPECT_EQ(record.mCursor.mPosition, record.mDataStart);
    EXPECT_TRUE(ChartRecordBeforeEnd(record));
    EXPECT_EQ(ChartReadU16(record.mCursor), 0x0807);
    EXPECT_TRUE(ChartRecordAtEnd(record));
    // The next record is the chain's code-0 record.
    EXPECT_EQ(ChartNextRecord(record), 0);
}

TEST_F(ChartRecords, ContinuationChains) {
    // 0: record 7, then on at 100; 100: record 9, then on at 50; 50: record 4 (keyed), then end.
    tChartBytes bytes;
    AppendChartRecord(bytes, {7, {1}, true});
    AppendChartContinuation(bytes, 100);
    bytes.PadTo(50);
    AppendChartRecord(bytes, {4, {2, 2}, true});
    AppendChartContinuation(bytes, kChartChainEnd);
    bytes.PadTo(100);
    AppendChartRecord(bytes, {9, {3}, true});
    AppendChartContinuation(bytes, 50);
    Load(bytes);
    struct {
        int32_t code;
        int32_t found;
        int32_t dataStart;
    } const cases[] = {{7, 7, 3}, {9, 9, 103}, {4, 4, 53}, {5, 0, -1}, {63, 0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        tChartRecordCursor record = At(0);
        EXPECT_EQ(ChartFindRecord(record, c.code), c.found);
        if (c.dataStart >= 0) {
            EXPECT_EQ(record.mDataStart, c.dataStart);
        }
    }
}

TEST_F(ChartRecords, CountedBlocksAreSkipped) {
    tChartBytes bytes;
    bytes.U16(3);
    bytes.U8(1);
    bytes.U8(2);
    bytes.U8(3);
    bytes.U16(0xBEEF);
    Load(bytes);
    tChartRecordCursor record = At(0);
    EXPECT_EQ(ChartSkipCountedBlock(record), 3);
    EXPECT_EQ(ChartReadU16(record.mCursor), 0xBEEF);
}

// Chains that would loop for ever, or run off the chart, end with the walk's own status.
TEST_F(ChartRecords, HostileChainsEnd) {
    struct tCase {
        const char* rule;
        tChartBytes bytes;
    };
    std::vector<tCase> cases;
    cases.push_back({"all zeros", {}});
    {
        tChartBytes b;
        AppendChartRecord(b, {7, {1}, true});
        AppendChartContinuation(b, 0);
        cases.push_back({"back to the start", b});
    }
    {
        tChartBytes b;
        AppendChartContinuation(b, 0x7FFFFFF0);
        cases.push_back({"past the end", b});
    }
    {
        tChartBytes b;
        AppendChartContinuation(b, 0x80000000);
        cases.push_back({"a negative position", b});
    }
    {
        // A ring of 40 continuations: longer than the positions a walk remembers.
        tChartBytes b;
        for (uint32_t i = 0; i < 40; ++i) AppendChartContinuation(b, ((i + 1) % 40) * 7);
        cases.push_back({"a long ring", b});
    }
    {
        // A record whose length runs to the end of the int32 range.
        tChartBytes b;
        b.U16(ChartTag(9, 4, true));
        b.U32(0x7FFFFFFF);
        cases.push_back({"a huge length", b});
    }
    for (tCase& c : cases) {
        SCOPED_TRACE(c.rule);
        Load(c.bytes);
        tChartRecordCursor record = At(0);
        EXPECT_EQ(ChartFindRecord(record, 4), kChartWalkEnded);
    }
}

}  // namespace
