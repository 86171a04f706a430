// An indexed cell's layers drawn by the engine: the layer loop, the object walks, the segment
// streams, the area and line styles, the area fill mask and the dredged-area pass. The input's
// first 8 bytes set the drawing (resolution shift, detail preset, rotation in degrees, fast line
// mode and switches, view size); the cell's record 17 begins at position 8.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "charts/engine/ChartReader.h"
#include "charts/engine/draw/AreaMask.h"
#include "charts/engine/draw/IndexedDrawing.h"
#include "charts/engine/draw/LayerDrawing.h"
#include "charts/engine/layers/ChartLayerWalk.h"
#include "charts/engine/raster/ChartRaster.h"
#include "charts/engine/view/ChartRotation.h"

namespace {

const uint8_t* gData = nullptr;
size_t gSize = 0;

uint32_t Read(tChartCursor* cursor, int32_t count, bool) {
    uint32_t value = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int64_t at = int64_t{cursor->mPosition} + i;
        if (at >= 0 && static_cast<size_t>(at) < gSize) value |= uint32_t{gData[at]} << (8 * i);
    }
    cursor->mPosition += count;
    return value;
}

int32_t Size(int32_t) { return static_cast<int32_t>(gSize); }

constexpr int32_t kSide = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    gData = data;
    gSize = size;
    static const tChartReadCallbacks callbacks{&Read, &Size};
    SetChartReadCallbacks(&callbacks);
    RegisterBuiltInRasterData();

    auto context = std::make_unique<tChartEngineContext>();
    auto mask = std::make_unique<tAreaMask>();
    std::vector<uint32_t> words(kSide / 32 * kSide);
    std::vector<uint32_t> pixels(kSide / 8 * kSide);
    tChartRaster raster;
    RasterInit(raster, kSide, kSide, pixels.data());
    MaskInit(*mask, kSide, kSide, words.data());

    const int32_t side = 16 + data[5] % (kSide - 16);
    context->mIndexedView.mView.mCell.mCellValue = 8;
    context->mIndexedView.mResolution = {data[6] % 16, static_cast<int8_t>(data[0]) % 8,
                                         0, 0, side, side};
    context->mLevelLimit = data[7] % 16;
    ShowAllObjectKinds(*context);

    tChartDrawOptions options;
    options.raster = &raster;
    options.areaMask = mask.get();
    options.detail = data[1] % 4;
    options.fastLines = data[3] & 1;
    options.coastline = (data[3] & 2) ? kSwitchOn : kSwitchOff;
    options.depthContours = (data[3] & 4) ? kSwitchOn : kSwitchOff;
    options.navAids = (data[3] & 8) ? kSwitchOn : kSwitchOff;
    ChartEngineRotationReset(options.view);
    ChartEngineRotationSetCentre(options.view, side / 2, side / 2);
    ChartEngineRotationSetAngle(options.view, data[2] * 360.0 / 256);
    DrawIndexedChartLayers(*context, options);

    SetChartReadCallbacks(nullptr);
    return 0;
}
