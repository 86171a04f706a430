// Hostile chart files: every start and every read of what it started ends with a status.
// (Each chart test runs under a CTest time-out; run under the address sanitizer with
// -DSANITIZE=address.)
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "charts/engine/ChartCellIndex.h"
#include "charts/engine/ChartRecord.h"
#include "charts/engine/ChartTextSets.h"
#include "support/charts/ChartFileWriter.h"
#include "support/charts/ChartRig.h"

namespace {

// The sample with enough texts to make the chart a few kilobytes long.
tIndexedChartSpec _LongIndexedChart() {
    tIndexedChartSpec spec = SampleIndexedChart();
    for (uint16_t r = 0; r < 40; ++r) {
        const uint16_t low = static_cast<uint16_t>(100 + 10 * r);
        tTextRangeSpec range{low, static_cast<uint16_t>(low + 9), {}};
        for (uint16_t k = 0; k < 10; ++k)
            range.entries.push_back({static_cast<uint16_t>(low + k), NarrowText("text")});
        spec.textSets[0].ranges.push_back(range);
    }
    return spec;
}

struct tHostileCase {
    std::string rule;
    std::string name;  // .NV2 cell-indexed, .001 plain
    std::vector<uint8_t> bytes;
};

std::vector<tHostileCase> _Cases() {
    std::vector<tHostileCase> cases;
    cases.push_back({"all zeros, indexed", "Z.NV2", std::vector<uint8_t>(4096)});
    cases.push_back({"all zeros, plain", "Z.001", std::vector<uint8_t>(4096)});
    cases.push_back({"all ones", "F.NV2", std::vector<uint8_t>(4096, 0xFF)});

    tIndexedChartLayout layout;
    const std::vector<uint8_t> indexed = WriteIndexedChart(_LongIndexedChart(), &layout);
    {
        std::vector<uint8_t> b = indexed;
        // The chain's end goes back to the start: a search for a missing record would loop.
        for (size_t i = 0; i < 4; ++i) b[layout.chainEndAt + i] = 0;
        cases.push_back({"a cyclic chain", "C.NV2", b});
        b = indexed;
        for (size_t i = 0; i < 4; ++i) b[layout.chainEndAt + i] = 0x55;
        cases.push_back({"a chain past the end", "C.NV2", b});
    }
    for (size_t cut : {size_t{513}, indexed.size() / 3, indexed.size() / 2, indexed.size() - 5})
        cases.push_back({"truncated at " + std::to_string(cut), "T.NV2",
                         std::vector<uint8_t>(indexed.begin(), indexed.begin() + cut)});
    {
        // Text set positions into the middle of records and past the end.
        std::vector<uint8_t> b = indexed;
        const size_t entries = layout.textSetsAt + 3;
        b[entries + 3] = 0x07;
        b[entries + 7 + 6] = 0x70;
        cases.push_back({"text sets at wrong positions", "S.NV2", b});
        // Cell positions into the middle of records and past the end.
        b = indexed;
        const size_t cells = layout.cellIndexAt + 3;
        b[cells] = 0x01;
        b[cells + 7] = 0x7F;
        cases.push_back({"cells at wrong positions", "P.NV2", b});
        // Record 4 claims the whole int32 range.
        b = indexed;
        b[layout.cellIndexAt] = 0x84;  // 4-byte length
        cases.push_back({"a cell index longer than the chart", "L.NV2", b});
    }
    {
        tIndexedChartSpec spec = _LongIndexedChart();
        spec.cells[0].scaleUnit = 0;
        spec.cells[1].scaleUnit = -1;
        spec.textSets.resize(11, spec.textSets[0]);
        cases.push_back({"scale units 0 and -1, 11 text sets", "U.NV2", WriteIndexedChart(spec)});
    }
    {
        tIndexedChartSpec spec = _LongIndexedChart();
        // A range whose entries claim more than the record holds.
        spec.textSets[0].ranges[0].entries[0].bytes.clear();
        std::vector<uint8_t> b = WriteIndexedChart(spec, &layout);
        b[layout.textSetAt[0] + 3 + 4 + 2] = 0xF0;
        b[layout.textSetAt[0] + 3 + 4 + 3] = 0xFF;
        cases.push_back({"entries past their record", "E.NV2", b});
    }

    tPlainChartSpec plain = SamplePlainChart();
    tPlainChartLayout plainLayout;
    std::vector<uint8_t> p = WritePlainChart(plain, &plainLayout);
    {
        std::vector<uint8_t> b = p;
        b[0] = 0xFF;  // a header length far past the end
        b[1] = 0xFF;
        cases.push_back({"a plain header past the end", "H.001", b});
        b = p;
        b[plainLayout.directoryAt + 2] = 0x7F;  // a cell past the end
        cases.push_back({"a plain cell past the end", "H.001", b});
        plain.cells[0].scaleUnit = 0;
        cases.push_back({"a plain cell of scale unit 0", "H.001", WritePlainChart(plain)});
        plain.endEntry = false;
        plain.cells[0].scaleUnit = 4;
        cases.push_back({"a plain directory without its end", "H.001", WritePlainChart(plain)});
    }
    return cases;
}

TEST(HostileCharts, StartsAndReadsEnd) {
    tChartRig rig;
    for (const tHostileCase& c : _Cases()) {
        SCOPED_TRACE(c.rule);
        const int32_t id = rig.LoadChart(c.name, c.bytes);
        ASSERT_NE(rig.Host().ChartFile(0), nullptr);
        EXPECT_EQ(rig.Host().ChartFile(0)->mFileId, id);
        EXPECT_EQ(rig.Context(0)->mFormatKind, c.name.find(".NV2") != std::string::npos ? 1 : 0);
        ExerciseCharts(rig.Host());
        const tChartEngineContext* context = rig.Context(0);
        ASSERT_NE(context, nullptr);
        EXPECT_LE(context->mCellCount, kMaxPlainCells);
        EXPECT_LE(context->mIndexCount, kMaxIndexedCells);
        EXPECT_LE(context->mSelection.mTextSetCount, kMaxTextSets);
        EXPECT_LE(context->mSelection.mRangeCount, kMaxTextRanges);
    }
}

TEST(HostileCharts, KnownOutcomes) {
    tChartRig rig;
    tIndexedChartSpec spec = _LongIndexedChart();
    spec.cells[0].scaleUnit = 0;
    spec.textSets.resize(11, spec.textSets[0]);
    rig.LoadChart("U.NV2", WriteIndexedChart(spec));
    const tChartEngineContext& context = *rig.Context(0);
    ASSERT_EQ(context.mIndexCount, 2);
    EXPECT_EQ(context.mIndex[0].mHasLevel, 0);
    EXPECT_EQ(context.mIndex[0].mLevel, 0);
    EXPECT_EQ(context.mIndex[1].mHasLevel, 1);
    EXPECT_EQ(context.mSelection.mTextSetCount, kMaxTextSets);
    EXPECT_EQ(context.mSelection.mRangeCount, 42);

    tIndexedChartLayout layout;
    std::vector<uint8_t> cyclic = WriteIndexedChart(SampleIndexedChart(), &layout);
    for (size_t i = 0; i < 4; ++i) cyclic[layout.chainEndAt + i] = 0;
    rig.LoadChart("C.NV2", cyclic);
    tChartRecordCursor record;
    ChartCursorInit(record.mCursor, ChartHandle(1, 0), 0);
    EXPECT_EQ(ChartFindRecord(record, 33), kChartWalkEnded);
    rig.Host().CloseReadSlot(1);
}

// A chart that replaces one of the same name has the same handle: when its start fails before
// the text sets are read, no context may keep the text sets and dictionary of the chart before
// (their positions would send lookups anywhere in the new file).
TEST(HostileCharts, AFailedStartKeepsNoTextsOfTheChartBefore) {
    tChartRig rig;
    tIndexedChartLayout layout;
    std::vector<uint8_t> bytes = WriteIndexedChart(_LongIndexedChart(), &layout);
    rig.LoadChart("S.NV2", bytes);
    uint8_t text[16] = {};
    int32_t length = sizeof text;
    ASSERT_EQ(ChartEngineGetText(rig.Context(0)->mSelection, 100, text, &length), kChartSuccess);
    rig.Host().CloseReadSlot(0);
    bytes[layout.cellIndexAt] = 0x06;  // no record 4: the cell index cannot be loaded
    rig.LoadChart("S.NV2", bytes);
    for (int16_t n = 0; n < tChartHost::kContextCount; ++n) {
        SCOPED_TRACE(n);
        const tChartSelection& selection = rig.Context(n)->mSelection;
        EXPECT_EQ(selection.mHandle, -1);
        EXPECT_EQ(selection.mTextSetCount, 0);
        EXPECT_EQ(selection.mRangeCount, 0);
        length = sizeof text;
        EXPECT_EQ(ChartEngineGetText(selection, 100, text, &length), kChartTextNotFound);
        EXPECT_EQ(length, 0);
    }
}

// Random damage to both sample charts, seeded so that a failure repeats.
TEST(HostileCharts, RandomDamageEnds) {
    tChartRig rig;
    std::mt19937 random(20261214);
    const std::vector<uint8_t> samples[] = {WriteIndexedChart(_LongIndexedChart()),
                                            WritePlainChart(SamplePlainChart())};
    for (int32_t round = 0; round < 300; ++round) {
        const bool indexed = round % 2 == 0;
        std::vector<uint8_t> bytes = samples[indexed ? 0 : 1];
        const int32_t flips = 1 + static_cast<int32_t>(random() % 8);
        for (int32_t f = 0; f < flips; ++f)
            bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        if (random() % 4 == 0) bytes.resize(513 + random() % (bytes.size() - 513));
        const int32_t id = rig.LoadChart(indexed ? "R.NV2" : "R.001", bytes);
        ASSERT_NE(rig.Host().ChartFile(0), nullptr);
        ASSERT_EQ(rig.Host().ChartFile(0)->mFileId, id);
        ExerciseCharts(rig.Host());
    }
}

}  // namespace
