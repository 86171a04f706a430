/*
 * Runs the engine's view selection on small charts held in memory and checks which cell, zoom and
 * status a request gets. The fixture writes a plain chart from a list of square cells, serves its
 * bytes to the engine and reads the cell directory into one context, so cell numbers are positions
 * in that list. The context keeps the selected view between calls, which is why a repeated request
 * answers differently from a first one. The indexed selection runs on the same cells copied into
 * the context's index, and the grid step test needs no chart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "charts/engine/ChartCellDirectory.h"
#include "charts/engine/ChartEngineStart.h"
#include "support/charts/ChartBytesSource.h"
#include "charts/engine/view/ChartViewSelect.h"
#include "support/charts/ChartFileWriter.h"

namespace {

// Builds a square cell from its centre and half its side: Cell(400000, 2048, 300000, 0) spans x
// from -100000 to 700000 and y from -400000 to 400000.
tPlainCellSpec Cell(int64_t half, uint16_t g, int64_t cx = 0, int64_t cy = 0) {
    tPlainCellSpec cell;
    cell.xMin = cx - half;
    cell.xMax = cx + half;
    cell.yMin = cy - half;
    cell.yMax = cy + half;
    cell.scaleUnit = g;
    return cell;
}

// Three overlapping cells of levels 15, 14 and 12 about the origin.
class ViewSelect : public ::testing::Test {
protected:
    ViewSelect() : mContext(std::make_unique<tChartEngineContext>()) {}

    // The assertions in here return from Load only, so a test goes on after a failed load, with
    // the failure recorded.
    void Load(const std::vector<tPlainCellSpec>& cells, int32_t width = 320,
              int32_t height = 240) {
        tPlainChartSpec spec;
        spec.cells = cells;
        // Assigning without this reset would construct the new source first and destroy the old
        // one afterwards, and the old one's end would then clear the callbacks under the new
        // source.
        mSource.reset();  // its end clears the callbacks
        mSource = std::make_unique<tChartBytesSource>(WritePlainChart(spec));
        ChartEngineInit(*mContext, width, height);
        ChartEngineClearCellDirectory(*mContext);
        ASSERT_EQ(ChartEngineReadCellDirectory(*mContext, 0), kChartSuccess);
        // The tests compare mNumber with positions in the list, which holds only if each cell came
        // through the directory.
        ASSERT_EQ(mContext->mCellCount, static_cast<int32_t>(cells.size()));
    }

    // The half sides 2000000, 400000 and 50000 decide which cells hold a test point: (1000, 1000)
    // lies in all three, (1500000, 0) in cell 0 only and (3000000, 0) in none.
    void LoadThree() {
        Load({Cell(2000000, 4096), Cell(400000, 2048), Cell(50000, 512)});
    }

    std::unique_ptr<tChartEngineContext> mContext;
    std::unique_ptr<tChartBytesSource> mSource;
};

// One request and its expected result. A cell of -1 means that no view may come back, and the zoom
// is then not looked at.
struct tViewCase {
    const char* rule;
    tChartPoint point;
    double scale;
    int32_t mode;
    int32_t kind;
    tChartStatus status;
    int32_t cell;
    int32_t zoom;
};

// Finest scales: cell 0 0.0326, cell 1 0.0132, cell 2 0.0066; exact cells need zoom 12 or more.
const tViewCase kViewCases[] = {
    {"the fine cell is exact", {1000, 1000}, 20, 0, 1, kChartSuccess, 2, 12},
    {"above the fine cell's level", {1000, 1000}, 40, 2, 1, kChartSuccess, 1, 12},
    {"the coarse cell", {1000, 1000}, 100, 2, 1, kChartSuccess, 0, 12},
    {"the coarse cell zoomed out", {1000, 1000}, 400, 1, 1, kChartSuccess, 0, 14},
    {"the coarsest level shows the whole cell", {1000, 1000}, 1000, 0, 1, kChartSuccess, 0, 15},
    {"fallback at the wanted scale", {1000, 1000}, 0.2, 0, 1, kChartFallbackScale, 2, 5},
    {"fallback of kind 2 on a narrow area", {1000, 1000}, 0.2, 2, 2, kChartFallbackScale, 2, 12},
    {"fallback of another kind", {1000, 1000}, 0.2, 2, 3, kChartNearestScale, 2, 12},
    {"finer mode takes the shift scale", {1000, 1000}, 0.2, 1, 1, kChartNearestScale, 2, 12},
    {"coarser mode takes the coarsest scale", {1000, 1000}, 5000, 0, 1, kChartNearestScale, 0, 15},
    {"nothing serves", {1000, 1000}, 5000, 1, 1, kChartNoCell, -1, 0},
    {"only the coarse cell holds the point", {1500000, 0}, 40, 2, 1, kChartFallbackScale, 0, 10},
    {"outside every cell", {3000000, 0}, 40, 2, 1, kChartNoCell, -1, 0},
    {"an endless scale", {1000, 1000}, HUGE_VAL, 2, 1, kChartNoCell, -1, 0},
};

TEST_F(ViewSelect, CellZoomAndStatusForEachView) {
    LoadThree();
    for (const tViewCase& c : kViewCases) {
        // Drops the view of the previous case, so that no request is answered as unchanged. The
        // cells stay loaded, as the directory is read only once before the loop.
        ChartEngineInit(*mContext, 320, 240);
        tChartViewRecord* view = nullptr;
        EXPECT_EQ(ChartEngineSelectCell(*mContext, &c.point, 1, c.scale, c.mode, c.kind, &view),
                  c.status)
            << c.rule;
        if (c.cell < 0) {
            EXPECT_EQ(view, nullptr) << c.rule;
            continue;
        }
        ASSERT_NE(view, nullptr) << c.rule;
        EXPECT_EQ(view->mCell.mNumber, c.cell) << c.rule;
        EXPECT_EQ(view->mZoom, c.zoom) << c.rule;
        // The view's scale is the cell's finest scale doubled once per zoom step. In the first
        // case 0.0066 * 2^12 is about 27 for a wanted 20, since the step below would give only
        // about 13.5.
        EXPECT_NEAR(view->mViewScale, std::ldexp(view->mCell.mLevelExtent, c.zoom) *
                                          kChartScalePerMetre, 1e-9)
            << c.rule;
        // The point lies in the view's raster.
        EXPECT_LE(view->mLowerX, view->mCentreX) << c.rule;
        EXPECT_GE(view->mUpperX, view->mCentreX) << c.rule;
        // The width is the plain difference of the bounds, with no one added.
        EXPECT_EQ(view->mUpperX - view->mLowerX, view->mRasterWidth) << c.rule;
    }
}

TEST_F(ViewSelect, IndexedTwinStatuses) {
    LoadThree();
    // The loaded chart is plain, so its index is filled by hand from the cell directory. The count
    // has to match the copies made, and both are in place before the indexed initialisation.
    mContext->mIndexCount = 3;
    for (int32_t i = 0; i < 3; ++i) mContext->mIndex[i] = mContext->mCells[i];
    ChartEngineInitIndexed(*mContext, 320, 240);
    const tChartPoint p{1000, 1000};
    tChartIndexedViewRecord* view = nullptr;
    // Set by hand to show that a selection clears the flag even when it finds no cell. The plain
    // selection serves a scale of 1000 in this same mode, while the indexed one already refuses
    // 301.
    mContext->mPrepared = 1;
    EXPECT_EQ(ChartEngineSelectIndexedCell(*mContext, &p, 1, 301, 0, 1, &view),
              kChartIndexedNoCell);
    EXPECT_EQ(mContext->mPrepared, 0);
    EXPECT_EQ(ChartEngineSelectIndexedCell(*mContext, &p, 0, 20, 0, 1, &view),
              kChartIndexedNoPoints);
    // The smallest accepted scale lies above 0.1 and no higher than 0.2, which the next two
    // requests use.
    EXPECT_EQ(ChartEngineSelectIndexedCell(*mContext, &p, 1, 0.1, 0, 1, &view),
              kChartIndexedScaleTooSmall);
    // With the same scale, mode 1 settles for the nearest scale at the shift zoom, while mode 0
    // below falls back to the wanted scale.
    EXPECT_EQ(ChartEngineSelectIndexedCell(*mContext, &p, 1, 0.2, 1, 1, &view),
              kChartIndexedNearestScale);
    EXPECT_EQ(ChartEngineSelectIndexedCell(*mContext, &p, 1, 0.2, 0, 1, &view),
              kChartIndexedFallbackScale);
    EXPECT_EQ(ChartEngineSelectIndexedCell(*mContext, &p, 1, 5000, 1, 1, &view),
              kChartIndexedNoCell);
    ASSERT_EQ(ChartEngineSelectIndexedCell(*mContext, &p, 1, 20, 0, 1, &view), kChartSuccess);
    EXPECT_EQ(view->mView.mCell.mNumber, 2);
    // Display level floor(log2(27.13) + 0.5) + 3; shift zoom 12 - resolution shift 12.
    EXPECT_EQ(view->mResolution.mLevel, 8);
    EXPECT_EQ(view->mResolution.mShift, 0);
    // The raster is 2^12 = 4096 times finer than the resolution's width, hence the shift by the
    // resolution shift of 12.
    EXPECT_EQ(view->mResolution.mWidth, view->mView.mRasterWidth >> 12);
    // A repeated request has a status of its own, so a caller that accepts only kChartSuccess
    // would miss a valid view.
    EXPECT_EQ(ChartEngineSelectIndexedCell(*mContext, &p, 1, 20, 0, 1, &view),
              kChartViewUnchanged);
    tChartIndexedViewRecord* record = nullptr;
    EXPECT_EQ(ChartEngineIndexedViewRecord(*mContext, &record), kChartSuccess);
}

TEST_F(ViewSelect, PlainStatusesBeforeAnyCell) {
    LoadThree();
    const tChartPoint p{1000, 1000};
    tChartViewRecord* view = nullptr;
    EXPECT_EQ(ChartEngineViewRecord(*mContext, &view), kChartNoView);
    EXPECT_EQ(ChartEngineSelectCell(*mContext, &p, 1, 0.1, 0, 1, &view), kChartScaleTooSmall);
    EXPECT_EQ(ChartEngineSelectCell(*mContext, &p, 0, 20, 0, 1, &view), kChartNoPoints);
    // The two refused requests above have left no view behind.
    EXPECT_EQ(ChartEngineViewRecord(*mContext, &view), kChartNoView);
    EXPECT_EQ(ChartEngineSelectCell(*mContext, &p, 1, 20, 0, 1, &view), kChartSuccess);
    EXPECT_EQ(ChartEngineSelectCell(*mContext, &p, 1, 20, 0, 1, &view), kChartViewUnchanged);
    EXPECT_EQ(ChartEngineViewRecord(*mContext, &view), kChartSuccess);
    tChartCell* cells = nullptr;
    int32_t count = 0;
    // A plain chart fills the cell directory and not the index, so the index is reported as empty.
    EXPECT_EQ(ChartEngineCellIndex(*mContext, &cells, &count), kChartIndexEmpty);
    tChartSelection* selection = nullptr;
    // A negative handle stands for no selected chart.
    mContext->mSelection.mHandle = -1;
    EXPECT_EQ(ChartEngineSelectedChart(*mContext, &selection), kChartIndexedNoView);
}

// Both cells have the same scale, so the distance to the nearest edge decides. Point p at x =
// 250000 is 150000 from the right edge of cell 0 but 350000 from the left edge of cell 1, so cell
// 1 wins. Point q at x = 40000 has 360000 in cell 0 against 140000 in cell 1.
TEST_F(ViewSelect, ThePointFartherFromTheEdgesWins) {
    Load({Cell(400000, 2048), Cell(400000, 2048, 300000, 0)});
    const tChartPoint p{250000, 0};
    tChartViewRecord* view = nullptr;
    ASSERT_EQ(ChartEngineSelectCell(*mContext, &p, 1, 54, 2, 1, &view), kChartSuccess);
    EXPECT_EQ(view->mCell.mNumber, 1);
    const tChartPoint q{40000, 0};
    ASSERT_EQ(ChartEngineSelectCell(*mContext, &q, 1, 54, 2, 1, &view), kChartSuccess);
    EXPECT_EQ(view->mCell.mNumber, 0);
}

// The second corner lies outside cells 1 and 2, so only cell 0 can hold both. Holding both corners
// outweighs the wanted scale of 0.2: the zoom goes up to 15, where the whole cell shows.
TEST_F(ViewSelect, FarCornersGetAViewHoldingBoth) {
    LoadThree();
    const tChartPoint corners[] = {{1000, 1000}, {1500000, 1200000}};
    tChartViewRecord* view = nullptr;
    const tChartStatus status = ChartEngineSelectCell(*mContext, corners, 2, 0.2, 2, 1, &view);
    EXPECT_FALSE(ChartFailed(status));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->mCell.mNumber, 0);
    EXPECT_EQ(view->mZoom, 15);
}

TEST_F(ViewSelect, CellsWithoutExtentAndSmallCells) {
    // y1 = y2: no extent, zoom() would divide by zero.
    Load({Cell(0, 512)});
    // Overwritten after the load, so that the zero extent does not depend on what the directory
    // reader works out for a cell without size.
    mContext->mCells[0].mYMax = mContext->mCells[0].mYMin;
    mContext->mCells[0].mExtent = mContext->mCells[0].mLevelExtent = 0;
    const tChartPoint p{0, 0};
    tChartViewRecord* view = nullptr;
    EXPECT_EQ(ChartEngineSelectCell(*mContext, &p, 1, 20, 0, 1, &view), kChartNoCell);
    // A cell of 4096 units on an area 8192 pixels wide.
    Load({Cell(100000, 1)}, 8192, 240);
    // The point is inside the cell, but its 4096 units fill only half the area's width, which
    // gives a status of its own instead of kChartNoCell.
    EXPECT_EQ(ChartEngineSelectCell(*mContext, &p, 1, 1, 2, 1, &view), kChartCellSmallerThanArea);
}

// The step depends only on the power of two at or below the scale, so 2^e and 1.5 * 2^e share an
// entry: scales 4 and 6 both give steps[2 + 3] = 2. Scales beyond either end of the table take its
// first or last step.
TEST(ChartGrid, StepsByViewScale) {
    const double steps[] = {0.1, 0.1, 0.2, 0.5, 1,   2,    2,    5,    10,   20,
                            60,  60,  120, 300, 600, 1200, 1200, 2400, 2400, 2400};
    for (int32_t e = -3; e <= 16; ++e) {
        EXPECT_EQ(ChartGridStep(std::ldexp(1.0, e)), steps[e + 3]) << e;
        EXPECT_EQ(ChartGridStep(std::ldexp(1.5, e)), steps[e + 3]) << e;
    }
    EXPECT_EQ(ChartGridStep(0.01), 0.1);
    EXPECT_EQ(ChartGridStep(1e9), 2400);
}

}  // namespace
