#include "charts/engine/ChartEngineStart.h"

namespace {

void _ClearView(tChartEngineContext& context, int32_t width, int32_t height) {
    context.mView = tChartViewRecord{};
    context.mView.mCell.mNumber = -1;
    context.mAreaWidth = width;
    context.mAreaHeight = height;
}

}  // namespace

tChartStatus ChartEngineInit(tChartEngineContext& context, int32_t width, int32_t height) {
    _ClearView(context, width, height);
    return kChartSuccess;
}

tChartStatus ChartEngineInitIndexed(tChartEngineContext& context, int32_t width, int32_t height) {
    _ClearView(context, width, height);
    return kChartSuccess;
}
