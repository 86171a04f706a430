// An indexed cell's layers drawn by the engine: the layer loop, the object walks, the segment
// streams, the area and line styles, the area fill mask, the dredged-area pass and the point
// layers (symbols, aid and light groups, light sectors, soundings, texts). The input's first 8
// bytes set the drawing (resolution shift, detail preset, rotation in degrees, fast line mode and
// switches, view size); the cell's record 17 begins at position 8.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "charts/engine/draw/PointDrawing.h"
#include "charts/engine/ChartReader.h"
#include "charts/engine/draw/AreaMask.h"
#include "charts/engine/draw/IndexedDrawing.h"
#include "charts/engine/draw/LayerDrawing.h"
#include "charts/engine/layers/ChartLayerWalk.h"
#include "charts/engine/raster/ChartRaster.h"
#include "charts/engine/view/ChartRotation.h"
#include "support/charts/PointCellWriter.h"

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

int64_t gFigures = 0;
void KeepFigure(int32_t x, int32_t y, bool underline, int32_t whole, int32_t tenth) {
    gFigures += x + y + underline + whole + tenth;
}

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
    options.presentation = (data[3] & 16) ? kSwitchOff : kSwitchOn;
    options.soundingUnit = static_cast<uint8_t>(1 + data[4] % 3);
    SetSoundingOutput(&KeepFigure);
    ChartEngineRotationReset(options.view);
    ChartEngineRotationSetCentre(options.view, side / 2, side / 2);
    ChartEngineRotationSetAngle(options.view, data[2] * 360.0 / 256);
    DrawIndexedChartLayers(*context, options);

    SetSoundingOutput(nullptr);
    SetChartReadCallbacks(nullptr);
    return 0;
}

// A cell of point layers: a buoy with two sectored lights, a beacon with its topmark, a wreck,
// a landmark, an annotation with display levels, soundings in feet and a traffic arrow.
void FuzzWriteSeeds(const std::string& folder) {
    auto colour = [](std::vector<uint8_t> v) { return tFixtureAttribute{72, AttributeCounted(v)}; };
    auto e = [](int32_t code, uint32_t v) { return tFixtureAttribute{code, AttributeScalar('E', v)}; };
    auto j = [](int32_t code, uint32_t v) { return tFixtureAttribute{code, AttributeScalar('J', v)}; };
    std::vector<tFixturePointLayer> layers;
    layers.push_back({88, 0, 0,
                      {{14, 100, 100, {colour({3}), e(2, 2)}, true},
                       {71, 100, 100, {colour({3}), j(122, 4000), j(123, 5000)}, true},
                       {71, 100, 100, {colour({4}), j(122, 0), j(123, 9000)}, false},
                       {5, 200, 90, {colour({2, 6}), e(1, 1), e(11, 1)}, true},
                       {143, 200, 90, {colour({2}), e(135, 13)}, false}}});
    layers.push_back({176, 0, 0, {{159, 60, 150, {e(70, 2)}}}});
    layers.push_back({64, 0, 0, {{76, 120, 150, {{36, AttributeCounted({3})}}}}});
    std::vector<tLevelEntrySpec> levels = {{false, 4, 1u << 9, 5, -3}};
    for (int32_t i = 1; i < 16; ++i) levels.push_back({true});
    layers.push_back({16, 0, 0,
                      {{201, 200, 150, {{109, AttributeScalar('T', 3)}, {164, AttributeLevels(levels)}}}}});
    layers.push_back({148, 0, 0, {{117, 30, 30, {e(136, 3), j(110, 65533)}}}});
    tFixturePointLayer soundings{140, 1, 0, {}};
    for (int32_t i = 0; i < 20; ++i) soundings.points.push_back({136, 10 + 10 * i, 220, {}, false, i * 3.3 - 4});
    layers.push_back(soundings);
    std::vector<uint8_t> bytes = WritePointCell(layers);
    const uint8_t head[8] = {0, 0, 10, 0x0E, 1, 239, 0, 1};
    std::copy(head, head + 8, bytes.begin());
    FILE* out = std::fopen((folder + "/points").c_str(), "wb");
    if (out == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
}
