#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "charts/engine/ChartCellDirectory.h"
#include "charts/engine/ChartEngineStart.h"
#include "charts/engine/view/ChartBytesSource.h"
#include "charts/engine/view/ChartViewSelect.h"
#include "support/charts/ChartFileWriter.h"

namespace {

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

    void Load(const std::vector<tPlainCellSpec>& cells, int32_t width = 320,
              int32_t height = 240) {
        tPlainChartSpec spec;
        spec.cells = cells;
        mSource.reset();  // its end clears the callbacks
        mSource = std::make_unique<tChartBytesSource>(WritePlainChart(spec));
        ChartEngineInit(*mContext, width, height);
        ASSERT_EQ(ChartEngineReadCellDirectory(*mContext, 0), kChartSuccess);
        ASSERT_EQ(mContext->mCellCount, static_cast<int32_t>(cells.size()));
    }

    void LoadThree() {
        Load({Cell(2000000, 4096), Cell(400000, 2048), Cell(50000, 512)});
    }

    std::unique_ptr<tChartEngineContext> mContext;
    std::unique_ptr<tChartBytesSource> mSource;
};

TEST_F(ViewSelect, Explore) {
    LoadThree();
    for (int32_t i = 0; i < 3; ++i) {
        const tChartCell& c = mContext->mCells[i];
        printf("cell %d level %d extent %f finest %f coarsest %f\n", i, c.mLevel, c.mExtent,
               c.mLevelExtent * kChartScalePerMetre, c.mExtent * kChartScalePerMetre);
    }
    for (double scale : {0.2, 1.0, 5.0, 6.0, 20.0, 40.0, 60.0, 100.0, 400.0, 1000.0, 5000.0}) {
        for (int32_t mode = 0; mode < 3; ++mode) {
            const tChartPoint p{1000, 1000};
            tChartViewRecord* view = nullptr;
            ChartEngineInit(*mContext, 320, 240);
            const tChartStatus s = ChartEngineSelectCell(*mContext, &p, 1, scale, mode, 1, &view);
            printf("scale %g mode %d -> %x cell %d zoom %d viewScale %f origin %d %d raster %d\n",
                   scale, mode, s, view ? view->mCell.mNumber : -9, view ? view->mZoom : -9,
                   view ? view->mViewScale : 0.0, view ? view->mOriginX : 0,
                   view ? view->mOriginY : 0, view ? view->mRasterWidth : 0);
        }
    }
}

}  // namespace
