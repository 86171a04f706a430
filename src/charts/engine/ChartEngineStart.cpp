#include "charts/engine/ChartEngineStart.h"

#include <algorithm>

#include "charts/engine/layers/ChartLayerWalk.h"
#include "charts/engine/raster/ChartRaster.h"
#include "charts/engine/view/ChartViewSelect.h"

namespace {

constexpr int32_t kMinRasterSide = 512;

void _ClearView(tChartViewRecord& view) {
    view = tChartViewRecord{};
    view.mCell.mNumber = -1;
    view.mZoomFactor = 1.0;
}

void _SetArea(tChartEngineContext& context, int32_t width, int32_t height) {
    context.mAreaWidth = width;
    context.mAreaHeight = height;
    context.mLevelLimit = kChartLevelLimit;
    context.mRasterWidth = std::max(width, kMinRasterSide);
    context.mRasterHeight = std::max(height, kMinRasterSide);
}

}  // namespace

// Either start also fills the engine's own area patterns and symbol sets, from which the
// presentation draws its fills, lights and aids.
tChartStatus ChartEngineInit(tChartEngineContext& context, int32_t width, int32_t height) {
    RegisterBuiltInRasterData();
    _ClearView(context.mView);
    _SetArea(context, width, height);
    return kChartSuccess;
}

tChartStatus ChartEngineInitIndexed(tChartEngineContext& context, int32_t width, int32_t height) {
    RegisterBuiltInRasterData();
    _ClearView(context.mIndexedView.mView);
    context.mIndexedView.mResolution = tCellResolution{};
    // The plain record stays cleared too: the host reads its chart handle for both formats.
    _ClearView(context.mView);
    _SetArea(context, width, height);
    context.mLayerCount = 0;
    context.mLayerKind38Count = 0;
    context.mLayerWalk = tChartLayerWalk{};
    ShowAllObjectKinds(context);
    return kChartSuccess;
}
