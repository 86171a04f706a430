// The walk over an indexed cell's layer records under its spatial nodes, the visibility mask of
// object kinds, the depth history and the small accessors of a context's view.
#pragma once

#include <cstdint>

#include "charts/engine/ChartEngineContext.h"
#include "charts/engine/ChartStatus.h"

struct tChartRaster;

inline constexpr tChartStatus kChartLayersEnd = 0x10008110;
inline constexpr tChartStatus kChartNoObjectList = 0x8009;
// A spatial node whose jump goes backwards or out of the chart: the walk ends.
inline constexpr tChartStatus kChartLayerJump = 0x811f;

inline constexpr int32_t kLayerClasses = 256;

struct tLayerObject {
    int32_t mUnitKind = 0;  // 0, or 2 metres, 3 feet, 4 fathoms
    int32_t mKind38Count = 0;
    uint8_t mKind = 0;
    uint16_t mWord = 0;
    int32_t mValue1 = 0;  // tenths
    int32_t mValue2 = 0;
    double mDepth1 = 0;
    double mDepth2 = 0;
    uint32_t mListStart = 0;
    uint32_t mListEnd = 0;
    uint32_t mMasks[kLayerClasses][2] = {};
    uint8_t mMasksRead = 0;
};

void ShowAllObjectKinds(tChartEngineContext& context);
bool ObjectKindVisible(const tChartEngineContext& context, uint8_t kind);
void SetObjectKindVisible(tChartEngineContext& context, uint8_t kind, bool visible);

// The next layer record (type 18) of the indexed view's cell whose spatial nodes meet the view;
// kChartLayersEnd after the last.
tChartStatus NextLayerObject(tChartEngineContext& context, tLayerObject* out, bool first);
// The last four distinct depths (metres) of the cell's depth-area layers, the latest first.
tChartStatus CollectDepthHistory(tChartEngineContext& context);

tChartStatus ChartGetObjectList(tChartEngineContext& context, int32_t** out);
tChartStatus ChartGetViewScale(const tChartEngineContext& context, double* out);
tChartStatus ChartGetBaseViewScale(const tChartEngineContext& context, double* out);

// Fills a rectangle (y from the bottom) of the engine surface with its colour and raster op.
tChartStatus EngFillRect(tChartRaster& surface, int32_t x, int32_t y, int32_t width,
                         int32_t height);
