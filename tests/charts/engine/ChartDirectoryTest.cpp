// The plain chart's cell directory and the cell-indexed chart's cell index, read through a
// started host from charts made by the test writer.
#include <gtest/gtest.h>

#include <memory>

#include "charts/engine/ChartCell.h"
#include "charts/engine/ChartCellDirectory.h"
#include "charts/engine/ChartCellIndex.h"
#include "charts/engine/ChartRecord.h"
#include "support/charts/ChartFileWriter.h"
#include "support/charts/ChartRig.h"

namespace {

constexpr int32_t kHandle = ChartHandle(0, 0);

// Each test loads charts through the rig, whose started host reads them in its own context.
// mContext is a second context, on which the tests call the readers directly to see their status.
class ChartDirectories : public ::testing::Test {
protected:
    ChartDirectories() : mContext(std::make_unique<tChartEngineContext>()) {}

    tChartRig mRig;
    std::unique_ptr<tChartEngineContext> mContext;
};

// A cell 1000 wide starting at x; the other fields keep the defaults of the spec, so a case
// changes just the field it is about.
tPlainCellSpec _PlainCell(int64_t x) {
    tPlainCellSpec cell;
    cell.xMin = x;
    cell.xMax = x + 1000;
    return cell;
}

// One chart with the status that reading its directory must return and the number of cells that
// must be kept, which can be above zero even when the status reports a failure.
struct tPlainCase {
    const char* rule;
    tPlainChartSpec spec;
    tChartStatus status;
    int32_t cells;
};

// Each case takes its own copy of the spec, so changing the spec afterwards for the next case
// leaves the earlier ones alone.
std::vector<tPlainCase> _PlainCases() {
    std::vector<tPlainCase> cases;
    tPlainChartSpec spec;
    cases.push_back({"a directory ending at once", spec, kChartSuccess, 0});
    for (int32_t n = 0; n < 400; ++n) spec.cells.push_back(_PlainCell(n * 1000));
    cases.push_back({"400 cells", spec, kChartSuccess, 400});
    // The directory holds 400 cells at most: entry 401 is reported as kChartDirectoryFull, and the
    // 400 already read stay.
    spec.cells.push_back(_PlainCell(-5000));
    cases.push_back({"401 entries", spec, kChartDirectoryFull, 400});

    tPlainChartSpec bounds;
    // The middle cell starts on the x limit of 20038300 and ends 1000 beyond it. The third cell is
    // valid but is not read, because the first bad cell ends the directory, so the count is 1.
    bounds.cells = {_PlainCell(0), _PlainCell(20038300), _PlainCell(0)};
    cases.push_back({"x out of range ends the directory", bounds, kChartBoundX, 1});
    // Replacing the whole cell brings x back into range, so y alone decides the next cases:
    // 15433199 is refused and 15433198, one less, is kept.
    bounds.cells[1] = _PlainCell(0);
    bounds.cells[1].yMax = 15433199;
    cases.push_back({"y out of range ends the directory", bounds, kChartBoundY, 1});
    bounds.cells[1].yMax = 15433198;
    cases.push_back({"y at the edge is kept", bounds, kChartSuccess, 3});
    // yMax still has its allowed value here, so the failure comes from the scale unit, although it
    // is reported with the same status as a y out of range.
    bounds.cells[1].scaleUnit = 0;
    cases.push_back({"scale unit 0 ends the directory", bounds, kChartBoundY, 1});

    tPlainChartSpec magic = SamplePlainChart();
    magic.magic[1] = 0x8643;
    cases.push_back({"a wrong magic reads nothing", magic, kChartWrongMagic, 0});
    tPlainChartSpec marker = SamplePlainChart();
    marker.marker = 236;
    cases.push_back({"no directory marker", marker, kChartNoMarker, 0});
    return cases;
}

TEST_F(ChartDirectories, PlainDirectories) {
    for (const tPlainCase& c : _PlainCases()) {
        SCOPED_TRACE(c.rule);
        mRig.LoadChart("PLAIN.001", WritePlainChart(c.spec));
        ASSERT_EQ(mRig.Host().ChartCount(), 1);
        // mContext lives through the whole loop, so the cells of the previous case are cleared
        // before the next directory is read into it.
        ChartEngineClearCellDirectory(*mContext);
        EXPECT_EQ(ChartEngineReadCellDirectory(*mContext, kHandle), c.status);
        EXPECT_EQ(mContext->mCellCount, c.cells);
        // The started context read the same directory.
        EXPECT_EQ(mRig.Context(0)->mCellCount, c.cells);
    }
}

TEST_F(ChartDirectories, PlainCellRecords) {
    tPlainChartLayout layout;
    mRig.LoadChart("PLAIN.001", WritePlainChart(SamplePlainChart(), &layout));
    const tChartEngineContext& context = *mRig.Context(0);
    ASSERT_EQ(context.mCellCount, 2);
    const tChartCell& coarse = context.mCells[0];
    EXPECT_EQ(coarse.mHandle, 0);
    EXPECT_EQ(coarse.mNumber, 0);
    EXPECT_EQ(coarse.mXMin, -400000);
    EXPECT_EQ(coarse.mYMin, -300000);
    EXPECT_EQ(coarse.mXMax, 400000);
    EXPECT_EQ(coarse.mYMax, 300000);
    EXPECT_EQ(coarse.mScale, 16 * 4096);
    EXPECT_EQ(coarse.mLevel, 7);  // floor(log2(16 x 4096 / 512))
    // The layout is filled in by the writer and tells where it put each cell's data, so the
    // expected value follows the file and is not a fixed number.
    EXPECT_EQ(coarse.mCellValue, static_cast<int32_t>(layout.cellData[0]));
    EXPECT_EQ(coarse.mCoordinateUnit, 6);
    EXPECT_EQ(coarse.mResolutionExponent, -12);
    EXPECT_EQ(coarse.mResolutionShift, 12);
    // The level extent is the extent divided by 2 to the power of the level: level 7 gives the
    // 128.
    EXPECT_NEAR(coarse.mLevelExtent, coarse.mExtent / 128, 1e-9);
    EXPECT_EQ(context.mCells[1].mLevel, 4);
    EXPECT_EQ(context.mCells[1].mNumber, 1);
    // The chart's record holds its first cell's bounds.
    ASSERT_EQ(context.mOpenChartCount, 1);
    EXPECT_EQ(context.mOpenCharts[0].mXMax, 400000);
    EXPECT_EQ(context.mOpenCharts[0].mYMin, -300000);
    EXPECT_EQ(context.mView.mChartHandle, 0);
}

TEST_F(ChartDirectories, CellExtentFollowsTheLatitudes) {
    double metres = 0;
    // One degree of latitude about the equator, the Mercator y of 1 degree on this sphere.
    ASSERT_TRUE(CellExtentMetres(0, 111325, 0, 0, &metres));
    EXPECT_NEAR(metres, 111136.2 * 1.0067642927 * 0.99998, 300);
    double half = 0;
    ASSERT_TRUE(CellExtentMetres(0, 111325, 3, 2, &half));
    // Compared before the next call, which fails and overwrites metres. With 3 and 2 as the third
    // and fourth arguments the extent is half of that with 0 and 0.
    EXPECT_DOUBLE_EQ(half, metres / 2);
    EXPECT_FALSE(CellExtentMetres(0, 15433199, 0, 0, &metres));
    // metres held the good extent from above, so this shows that a failure writes 0 and does not
    // leave the old value.
    EXPECT_EQ(metres, 0);
}

tIndexedCellSpec _IndexedCell(int32_t x) {
    tIndexedCellSpec cell;
    cell.xMin = x;
    cell.xMax = x + 1000;
    return cell;
}

// Holds finished bytes, unlike the plain cases, so that a case can also alter a written file or
// build one that the chart writer's spec does not describe. cellsWithLevel counts the kept cells
// for which a level could be worked out.
struct tIndexedCase {
    const char* rule;
    std::vector<uint8_t> bytes;
    tChartStatus status;
    int32_t cells;
    int32_t cellsWithLevel;
};

std::vector<tIndexedCase> _IndexedCases() {
    std::vector<tIndexedCase> cases;
    tIndexedChartSpec spec = SampleIndexedChart();
    cases.push_back({"the sample", WriteIndexedChart(spec), kChartSuccess, 2, 2});
    spec.cells.clear();
    for (int32_t n = 0; n < 500; ++n) spec.cells.push_back(_IndexedCell(n * 1000));
    cases.push_back({"500 cells", WriteIndexedChart(spec), kChartSuccess, 500, 500});
    // The index has room for 500 cells; entry 501 gives kChartIndexFull and the first 500 remain,
    // with their levels.
    spec.cells.push_back(_IndexedCell(-9000));
    cases.push_back({"501 index entries", WriteIndexedChart(spec), kChartIndexFull, 500, 500});

    tIndexedChartSpec odd = SampleIndexedChart();
    // Four bad cells follow the two of the sample: y too high, x too low, scale unit 0 and scale
    // unit -4. Here a bad cell does not end the reading as it does in a plain directory: 2 + 4 = 6
    // cells are kept and the sample's 2 have a level.
    odd.cells.push_back(_IndexedCell(0));
    odd.cells.back().yMax = 15433199;
    odd.cells.push_back(_IndexedCell(-20038301));
    odd.cells.push_back(_IndexedCell(0));
    odd.cells.back().scaleUnit = 0;
    odd.cells.push_back(_IndexedCell(0));
    odd.cells.back().scaleUnit = -4;
    cases.push_back(
        {"cells out of range are kept without level", WriteIndexedChart(odd), kChartSuccess, 6, 2});

    tIndexedChartSpec broken = SampleIndexedChart();
    // A wrong record code does end the reading: the first cell is kept, and the second returns
    // kChartNotCellHead.
    broken.cells[1].code = 18;
    cases.push_back(
        {"a cell that is no record 17", WriteIndexedChart(broken), kChartNotCellHead, 1, 1});

    std::vector<uint8_t> magic = WriteIndexedChart(SampleIndexedChart());
    // Flips one bit in the finished file, so everything but the magic is as in the sample.
    magic[4] ^= 1;
    cases.push_back({"a wrong magic", magic, kChartWrongIndexedMagic, 0, 0});

    // Built by hand from a single record 16 with an accepted magic, followed at once by the end of
    // the chain. The reader passes the magic check and then finds no record 4.
    tChartBytes noIndex;
    tChartBytes header;
    header.U32(0x081273AB);
    header.PadTo(130);
    AppendChartRecord(noIndex, {16, header.mBytes, true, tLengthWidth::kTwo});
    AppendChartContinuation(noIndex, kChartChainEnd);
    noIndex.PadTo(600);
    cases.push_back({"no record 4", noIndex.mBytes, kChartNoCellIndex, 0, 0});
    return cases;
}

TEST_F(ChartDirectories, CellIndexes) {
    for (const tIndexedCase& c : _IndexedCases()) {
        SCOPED_TRACE(c.rule);
        mRig.LoadChart("INDEX.NV2", c.bytes);
        ASSERT_EQ(mRig.Host().ChartCount(), 1);
        const tChartStartEntry entry{kHandle, nullptr};
        // Starts at -1 so that the cases expecting 0 cells show that the count is written on
        // failure too.
        int32_t cells = -1;
        // No clearing comes first, although mContext still holds the previous case's index: the
        // load itself must start afresh, or the counts would add up across the cases.
        EXPECT_EQ(ChartEngineLoadIndex(*mContext, &entry, 1, &cells), c.status);
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(mContext->mIndexCount, c.cells);
        int32_t withLevel = 0;
        for (int32_t i = 0; i < mContext->mIndexCount; ++i)
            withLevel += mContext->mIndex[i].mHasLevel;
        EXPECT_EQ(withLevel, c.cellsWithLevel);
        EXPECT_EQ(mRig.Context(0)->mIndexCount, c.cells);
    }
}

TEST_F(ChartDirectories, IndexedCellHeads) {
    mRig.LoadChart("INDEX.NV2", WriteIndexedChart(SampleIndexedChart()));
    const tChartEngineContext& context = *mRig.Context(0);
    EXPECT_EQ(context.mFormatKind, kChartFormatIndexed);
    ASSERT_EQ(context.mIndexCount, 2);
    const tChartCell& coarse = context.mIndex[0];
    EXPECT_EQ(coarse.mXMin, -400000);
    EXPECT_EQ(coarse.mYMax, 300000);
    // The scale is the same 65536 as in the plain sample, so the level is again floor(log2(65536 /
    // 512)) = 7.
    EXPECT_EQ(coarse.mScale, 16 << 12);
    EXPECT_EQ(coarse.mShiftedValue, 1 << 12);
    EXPECT_EQ(coarse.mLevel, 7);
    // The words checked here have different values, 2, 3, 6 and 10, so a reader that takes one
    // field from another's place fails.
    EXPECT_EQ(coarse.mHeadWords[1], 2);
    EXPECT_EQ(coarse.mMiddleWords[0], 3);
    EXPECT_EQ(coarse.mTailWords[1], 6);
    EXPECT_EQ(coarse.mTailValues[3], 10);
    EXPECT_EQ(coarse.mCoordinateUnit, 6.0);
    EXPECT_EQ(coarse.mResolutionExponent, -12.0);
    EXPECT_EQ(coarse.mCoordinateUnitShift, 6);
    EXPECT_EQ(coarse.mResolutionShift, 12);
    EXPECT_EQ(context.mIndex[1].mNumber, 1);
}

}  // namespace
