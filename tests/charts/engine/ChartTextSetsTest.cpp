// Text sets of a cell-indexed chart: record 5, the dictionary of the current set, lookups by
// bisection and by walking, wide texts and the fall-back to set 0.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "charts/engine/ChartRecord.h"
#include "charts/engine/ChartTextSets.h"
#include "support/charts/ChartBytesSource.h"
#include "support/charts/ChartFileWriter.h"
#include "support/charts/ChartRig.h"

namespace {

constexpr int32_t kHandle = ChartHandle(0, 0);

// A test calls Select, which loads a chart into mRig and selects it in mContext, and then Text,
// which looks a key up in that selection. Some tests change fields of the selection in between to
// force one path of the lookup.
class ChartTexts : public ::testing::Test {
protected:
    ChartTexts() : mContext(std::make_unique<tChartEngineContext>()) {}

    tChartStatus Select(const tIndexedChartSpec& spec, int32_t textSet = 0) {
        mRig.LoadChart("TEXTS.NV2", WriteIndexedChart(spec));
        EXPECT_EQ(mRig.Host().ChartCount(), 1);
        // The handle is the same for each chart, and selecting the selected handle does nothing,
        // so without the reset a second chart would not be read.
        ChartEngineResetSelection(*mContext);
        mContext->mSelection.mCurrentTextSet = textSet;
        tChartSelection* selection = nullptr;
        return ChartEngineSelectChart(*mContext, kHandle, &selection);
    }

    tChartStatus Text(uint16_t key, std::string* text, int32_t room = 64) {
        uint8_t buffer[64] = {};
        // length goes in as the room in bytes and comes back as the length of the text, 0 when
        // nothing was found. room must not exceed the 64 bytes of buffer.
        int32_t length = room;
        const tChartStatus status = ChartEngineGetText(mContext->mSelection, key, buffer, &length);
        text->assign(reinterpret_cast<const char*>(buffer), length);
        return status;
    }

    tChartRig mRig;
    std::unique_ptr<tChartEngineContext> mContext;
};

TEST_F(ChartTexts, LookupsInTheSample) {
    ASSERT_EQ(Select(SampleIndexedChart()), kChartSuccess);
    EXPECT_EQ(mContext->mSelection.mTextSetCount, 2);
    EXPECT_EQ(mContext->mSelection.mRangeCount, 2);
    // Key 11 lies between the entries 10 and 12 of the first range, so hitting a range is not
    // enough. A room of 3 cuts the text and still succeeds. Keys 0 and 2 give built-in texts under
    // a status of their own.
    struct {
        uint16_t key;
        int32_t room;
        tChartStatus status;
        std::string text;
    } const cases[] = {
        {10, 64, kChartSuccess, "Harbour"},    {12, 64, kChartSuccess, "Light"},
        {25, 64, kChartSuccess, "Buoy"},       {10, 3, kChartSuccess, "Har"},
        {11, 64, kChartTextNotFound, ""},      {19, 64, kChartTextNotFound, ""},
        {30, 64, kChartTextNotFound, ""},      {9, 64, kChartTextNotFound, ""},
        {2, 64, kChartBuiltInText, "Unknown"}, {0, 64, kChartBuiltInText, "ERROR TEXT (ENGLISH)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        std::string text;
        EXPECT_EQ(Text(c.key, &text, c.room), c.status);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(ChartTexts, WideTextsAndTheFallBackToSetZero) {
    ASSERT_EQ(Select(SampleIndexedChart(), 1), kChartSuccess);
    std::string text;
    EXPECT_EQ(Text(10, &text), kChartSuccess);
    // The length is given because the text contains zero bytes, which would end a plain C string
    // after the first letter.
    EXPECT_EQ(text, std::string("\x41\x00\x42\x00", 4));
    // Three bytes of room hold one whole two-byte letter; half of the second is not copied.
    EXPECT_EQ(Text(10, &text, 3), kChartSuccess);
    EXPECT_EQ(text, std::string("\x41\x00", 2));
    // Not in set 1: set 0 holds it.
    EXPECT_EQ(Text(12, &text), kChartSuccess);
    EXPECT_EQ(text, "Light");
    EXPECT_EQ(Text(25, &text), kChartSuccess);
    EXPECT_EQ(text, "Buoy");
    EXPECT_EQ(Text(26, &text), kChartTextNotFound);
}

TEST_F(ChartTexts, SelectionStatuses) {
    tIndexedChartSpec spec = SampleIndexedChart();
    EXPECT_EQ(Select(spec, 2), kChartNoSuchTextSet);
    EXPECT_EQ(Select(spec, -1), kChartNoSuchTextSet);

    // Eleven text sets: the first ten are kept.
    spec.textSets.resize(11, spec.textSets[0]);
    spec.textSets[10].id[0] = 'x';
    EXPECT_EQ(Select(spec, 9), kChartSuccess);
    EXPECT_EQ(mContext->mSelection.mTextSetCount, kMaxTextSets);
    // Slot 9 is the last one kept and holds a copy of set 0, whose id starts with e. An x here
    // would mean that the eleventh set had overwritten it.
    EXPECT_EQ(mContext->mSelection.mTextSets[9].mId[0], 'e');

    // Selecting the selected chart again does nothing.
    mContext->mSelection.mRangeCount = 0;
    tChartSelection* selection = nullptr;
    EXPECT_EQ(ChartEngineSelectChart(*mContext, kHandle, &selection), kChartSuccess);
    EXPECT_EQ(selection, &mContext->mSelection);
    // The zero written before the call serves as a marker: a real selection would have counted the
    // ranges again.
    EXPECT_EQ(mContext->mSelection.mRangeCount, 0);

    // A chart without record 5.
    tChartBytes bytes;
    tChartBytes header;
    // The magic and 130 data bytes are what the header reader insists on, so the selection gets
    // past record 16 and fails for want of record 5.
    header.U32(0x081273AB);
    header.PadTo(130);
    AppendChartRecord(bytes, {16, header.mBytes, true, tLengthWidth::kTwo});
    AppendChartRecord(bytes, {4, {}, true});
    AppendChartContinuation(bytes, kChartChainEnd);
    bytes.PadTo(600);
    mRig.LoadChart("TEXTS.NV2", bytes.mBytes);
    // kHandle is still selected from the chart with eleven sets, so without the reset the call
    // below would succeed and not look at the new chart.
    ChartEngineResetSelection(*mContext);
    EXPECT_EQ(ChartEngineSelectChart(*mContext, kHandle, &selection), kChartNoTextSets);
}

// 1501 ranges of two keys each: the dictionary keeps 1500 and a lookup beyond walks on from
// where it stopped; bisection and walking find the same text for every key.
TEST_F(ChartTexts, BisectionAndWalkingAgree) {
    tIndexedChartSpec spec = SampleIndexedChart();
    spec.textSets.resize(1);
    spec.textSets[0].ranges.clear();
    for (uint16_t r = 0; r < 1501; ++r) {
        const uint16_t low = static_cast<uint16_t>(10 + 3 * r);  // every third key is missing
        spec.textSets[0].ranges.push_back(
            {low,
             static_cast<uint16_t>(low + 2),
             {{low, NarrowText("t" + std::to_string(low))},
              {static_cast<uint16_t>(low + 1), NarrowText("u" + std::to_string(low + 1))}}});
    }
    // A full dictionary has its own status but leaves the selection usable, which the lookups
    // below depend on.
    ASSERT_EQ(Select(spec), kChartDictionaryFull);
    ASSERT_EQ(mContext->mSelection.mRangeCount, kMaxTextRanges);
    const int32_t ranges = mContext->mSelection.mRangeCount;
    // Keys 4510 and 4511 belong to the last range, the one the dictionary has no room for; 4513 is
    // the first key after that range.
    for (uint16_t key = 9; key <= 10 + 3 * 1501; ++key) {
        std::string bisected;
        const tChartStatus found = Text(key, &bisected);
        // An empty dictionary walks the whole text set.
        mContext->mSelection.mRangeCount = 0;
        mContext->mSelection.mDictionaryFull = 0;
        std::string walked;
        const tChartStatus walkedStatus = Text(key, &walked);
        // Count and flag go back together, so that the next key is bisected again.
        mContext->mSelection.mRangeCount = ranges;
        mContext->mSelection.mDictionaryFull = 1;
        ASSERT_EQ(found, walkedStatus) << key;
        ASSERT_EQ(bisected, walked) << key;
        const int32_t offset = (key - 10) % 3;
        // The last key has offset 0 and would pass for a key with a text, and key 9 has offset -1,
        // so both need a test of their own.
        if (key < 10 || offset == 2 || key == 10 + 3 * 1501) {
            ASSERT_EQ(found, kChartTextNotFound) << key;
        } else {
            ASSERT_EQ(found, kChartSuccess) << key;
            ASSERT_EQ(bisected, (offset == 0 ? "t" : "u") + std::to_string(key)) << key;
        }
    }
}

// Entries and records that run past their ends end the record, never a read beyond it.
TEST_F(ChartTexts, EntriesPastTheirRecordEnd) {
    tIndexedChartSpec spec = SampleIndexedChart();
    spec.textSets.resize(1);
    tIndexedChartLayout layout;
    std::vector<uint8_t> bytes = WriteIndexedChart(spec, &layout);
    // The length of "Light" (key 12, the second entry of the first range) claims 200 bytes.
    const size_t range = layout.textSetAt[0] + 3 + 4;
    // An entry is a 16-bit key, a 16-bit length and the text, so Harbour takes 4 + 7 = 11 bytes.
    // range already lies past the record head and the two bounds.
    const size_t second = range + 4 + 7;
    ASSERT_EQ(bytes[second], 12);
    bytes[second + 2] = 200;
    mRig.LoadChart("TEXTS.NV2", bytes);
    ChartEngineResetSelection(*mContext);
    tChartSelection* selection = nullptr;
    ASSERT_EQ(ChartEngineSelectChart(*mContext, kHandle, &selection), kChartSuccess);
    std::string text;
    EXPECT_EQ(Text(10, &text), kChartSuccess);
    EXPECT_EQ(text, "Harbour");
    EXPECT_EQ(Text(12, &text), kChartTextNotFound);
    EXPECT_EQ(text, "");
    EXPECT_EQ(Text(25, &text), kChartSuccess);
    // With no ranges in the dictionary the same lookups walk the records, and the bad entry must
    // end its record there too.
    mContext->mSelection.mRangeCount = 0;
    EXPECT_EQ(Text(12, &text), kChartTextNotFound);
    EXPECT_EQ(Text(25, &text), kChartSuccess);
}

// A record 48 whose length claims the int32 range: a lookup walks its entries to the chart's
// end, not through two gigabytes of zero entries.
TEST(ChartTextLookup, ARangeLongerThanTheChartEndsAtItsEnd) {
    tChartBytes bytes;
    bytes.U16(ChartTag(48, 4, true));
    bytes.U32(0x7FFFFFF0);
    bytes.U16(10);
    bytes.U16(20);
    bytes.U16(11);
    bytes.U16(2);
    bytes.Bytes(NarrowText("ab"));
    // The padding reads as entries of key 0 and length 0, four bytes each, so a lookup passes 16
    // of them before the chart ends.
    bytes.PadTo(bytes.Size() + 64);
    tChartBytesSource source(bytes.mBytes);
    auto context = std::make_unique<tChartEngineContext>();
    tChartSelection& selection = context->mSelection;
    selection.mHandle = kHandle;
    selection.mTextSetCount = 1;
    selection.mTextSets[0].mPosition = 0;
    uint8_t text[16] = {};
    int32_t length = sizeof text;
    // 15 lies within the bounds 10 and 20 but has no entry, so the search runs on through the
    // padding.
    EXPECT_EQ(ChartEngineGetText(selection, 15, text, &length), kChartTextNotFound);
    EXPECT_EQ(length, 0);
    // The failed call left 0 in length, so the room has to be set again.
    length = sizeof text;
    ASSERT_EQ(ChartEngineGetText(selection, 11, text, &length), kChartSuccess);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), length), "ab");
}

}  // namespace
