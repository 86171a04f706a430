// Fuzz target of the chart draw passes: a plain chart on a card drawn through every pass of a
// map view, and the chart texts that become soundings and navigation-aid symbols. Input: a
// flags byte (bit 0 a rotated view, bits 1 and 2 the depth unit, bit 3 the chart colour byte),
// 31 bytes of text, then the chart file. Seeds: tests/fuzz/corpus/ChartDrawing/, plain charts
// made by the tests' chart writer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "charts/engine/raster/ChartRaster.h"
#include "charts/host/ChartHost.h"
#include "charts/host/draw/ChartMercator.h"
#include "charts/host/draw/DepthText.h"
#include "charts/host/draw/LightLabel.h"
#include "graphics/engine/Graphics.h"
#include "map/catalogue/MapDrawJob.h"
#include "support/charts/ChartRig.h"

namespace {

tChartRig* gRig = nullptr;
tGraphics* gGraphics = nullptr;

constexpr size_t kTextBytes = 31;
constexpr size_t kMinChartBytes = 513;
constexpr double kPixelMetres = 200000.0 / 512;

void _Texts(const uint8_t* data, size_t size) {
    char text[kTextBytes + 1] = {};
    for (size_t i = 0; i < kTextBytes && i < size; ++i) text[i] = static_cast<char>(data[i]);
    int32_t whole = 0, tenth = 0, flags = 0;
    for (int32_t unit = 0; unit < 3; ++unit) ParseDepthText(text, unit, &whole, &tenth, &flags);
    std::vector<uint32_t> words(16 * 16 / 8, 0xB0F0B0F0u);
    tChartRaster raster;
    RasterInit(raster, 16, 16, words.data());
    tLightLabelParse parse;
    ParseLightLabel(raster, text, 3, 3, &parse, 0);
    LightLabelSymbol(parse);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!gRig) {
        gRig = new tChartRig;
        gGraphics = new tGraphics;
    }
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    _Texts(data + 1, size - 1);
    const size_t skip = 1 + kTextBytes;
    std::vector<uint8_t> chart(size > skip ? data + skip : data + size, data + size);
    if (chart.size() < kMinChartBytes) chart.resize(kMinChartBytes);
    gRig->LoadChart("FUZZ.001", chart);

    tRefPtr<tMapDrawJob> job = MakeRef<tMapDrawJob>();
    if (!job || gGraphics->CreateSurface({180, 240}, false, kSurfaceOffScreen, &job->mSurface) !=
                    kSurfaceOk)
        return 0;
    const double unit = kPixelMetres * tMercatorPoint::kRadius / 6378388.0;
    const tMercatorPoint centre;
    const tMercatorPoint origin(static_cast<int32_t>(-120 * unit), static_cast<int32_t>(-90 * unit));
    const tMercatorPoint far(static_cast<int32_t>(119 * unit), static_cast<int32_t>(89 * unit));
    job->mView = tMapView(origin, far, tPoint16{180, 240}, (flags & 1) ? 30 : 0, centre, 1.0f,
                          false, tPoint16{});
    job->mContext.AttachSurface(job->mSurface);
    job->mChartContext = tMapDrawJob::kPlotterChartContext;
    job->mUnitsLoaded = 1;
    job->mUnits[1] = (flags >> 1) & 3;
    tChartHost& host = gRig->Host();
    if (!host.PrepareView(*job)) return 0;
    tChartViewState& view = host.MutableViewState(0);
    for (uint8_t& category : view.mCategories) category = 1;
    view.mColour = (flags >> 3) & 1;
    view.mBoundaries = 1;
    for (tChartHostLinks::tChartPass pass :
         {tChartHostLinks::kAreas, tChartHostLinks::kLines, tChartHostLinks::kSymbols,
          tChartHostLinks::kInfo, tChartHostLinks::kObjects})
        host.DrawChartPass(pass, *job);
    return 0;
}
