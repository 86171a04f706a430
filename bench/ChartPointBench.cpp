// The point layers of a cell-indexed chart: 5000 soundings (figures handed to a host callback
// that keeps them) and 500 aids to navigation in groups of a buoy and a sectored light, drawn
// into the 768 x 768 raster. Goal: under 20 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "charts/engine/draw/AreaMask.h"
#include "charts/engine/draw/IndexedDrawing.h"
#include "charts/engine/draw/LayerDrawing.h"
#include "charts/engine/draw/PointDrawing.h"
#include "charts/engine/layers/ChartLayerWalk.h"
#include "charts/engine/raster/ChartRaster.h"
#include "charts/engine/view/ChartRotation.h"
#include "support/charts/ChartBytesSource.h"
#include "support/charts/PointCellWriter.h"

namespace {

constexpr int32_t kSide = 768;
// Global because the sounding callback has no parameter through which a context could be passed.
// It grows over all iterations, hence 64 bits.
int64_t gFigureSum = 0;

// Folds every argument into the sum, so that the figures handed over are really used; underline
// adds 0 or 1.
void KeepFigure(int32_t x, int32_t y, bool underline, int32_t whole, int32_t tenth) {
    gFigureSum += x + y + underline + whole + tenth;
}

std::vector<tFixturePointLayer> Layers() {
    tFixturePointLayer soundings{140, 0, 0, {}};
    // 100 columns and 50 rows, ending at x 697, y 739, inside the raster. The depths repeat every
    // 400 points and run from -20 to 259.3; the first 29 of each run are negative (28 x 0.7 - 20 =
    // -0.4), so both signs are drawn.
    for (int32_t i = 0; i < 5000; ++i) {
        tFixturePoint p;
        p.cls = 136;
        p.x = 4 + (i % 100) * 7;
        p.y = 4 + (i / 100) * 15;
        p.depth = (i % 400) * 0.7 - 20;
        soundings.points.push_back(p);
    }
    tFixturePointLayer aids{88, 0, 0, {}};
    // Each turn adds two points at one position, 500 in all, in 25 columns and 10 rows. The flag
    // that ends a point is true on the first and false on the second, so the two must stay
    // together and in this order.
    for (int32_t i = 0; i < 250; ++i) {
        const int32_t x = 20 + (i % 25) * 29, y = 20 + (i / 25) * 70;
        const uint8_t colour = i % 2 == 0 ? 3 : 4;
        aids.points.push_back(
            {14, x, y, {{72, AttributeCounted({colour})}, {2, AttributeScalar('E', 2)}}, true});
        aids.points.push_back({71,
                               x,
                               y,
                               {{72, AttributeCounted({colour})},
                                {122, AttributeScalar('J', 4000)},
                                {123, AttributeScalar('J', 9000)}},
                               false});
    }
    return {soundings, aids};
}

void BM_PointLayers(benchmark::State& state) {
    auto context = std::make_unique<tChartEngineContext>();
    auto mask = std::make_unique<tAreaMask>();
    // The mask takes one bit a pixel and the raster four, in words of 32 bits.
    std::vector<uint32_t> words(kSide / 32 * kSide), pixels(kSide / 8 * kSide);
    tChartRaster raster;
    RegisterBuiltInRasterData();
    RasterInit(raster, kSide, kSide, pixels.data());
    MaskInit(*mask, kSide, kSide, words.data());
    tChartViewRecord& view = context->mIndexedView.mView;
    view.mCell.mNumber = 0;
    view.mCell.mCellValue = kFixtureCellAt;
    view.mViewScale = 1;
    context->mIndexedView.mResolution = {0, 0, 0, 0, kSide, kSide};
    // Without this the object kinds switched off in the context could be left out of the
    // measurement.
    ShowAllObjectKinds(*context);
    tChartDrawOptions options;
    options.raster = &raster;
    options.areaMask = mask.get();
    ChartEngineRotationReset(options.view);
    // Set before the first drawing, so that every iteration hands its figures to the callback.
    SetSoundingOutput(&KeepFigure);
    tChartBytesSource source(WritePointCell(Layers()));
    for (auto _ : state) {
        DrawIndexedChartLayers(*context, options);
        benchmark::DoNotOptimize(pixels.data());
    }
    // Makes the sum observable, so the compiler cannot drop the additions in the callback.
    benchmark::DoNotOptimize(gFigureSum);
    // The output is shared state that outlives this function, so it is taken back before
    // returning.
    SetSoundingOutput(nullptr);
}
BENCHMARK(BM_PointLayers)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
