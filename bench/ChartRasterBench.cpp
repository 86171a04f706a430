// The chart engine raster: a flood fill of the whole 768 x 768 raster, the hand-over of a
// 180 x 240 block into a rotated surface, and 10 000 random clipped lines. Goals: the fill under
// 5 ms, the hand-over under 0.5 ms, the lines under 100 ms.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "charts/engine/raster/ChartRaster.h"
#include "charts/host/RasterHandOver.h"
#include "graphics/engine/DrawingSurface.h"
#include "graphics/engine/Graphics.h"

namespace {

constexpr int32_t kSide = 768;

void BM_FloodFillWholeRaster(benchmark::State& state) {
    std::vector<uint32_t> words(kSide / 8 * kSide);
    tChartRaster ctx;
    RasterInit(ctx, kSide, kSide, words.data());
    uint8_t color = 1;
    for (auto _ : state) {
        RasterSetColor(ctx, color);
        benchmark::DoNotOptimize(RasterFloodFill(ctx, kSide / 2, kSide / 2));
        color = color == 1 ? 2 : 1;
    }
}
BENCHMARK(BM_FloodFillWholeRaster)->Unit(benchmark::kMillisecond);

void BM_PutRasterBlock(benchmark::State& state) {
    std::vector<uint32_t> words(kSide / 8 * kSide, 0x12345678u);
    tGraphics graphics;
    tSurfaceHandle handle;
    graphics.CreateSurface({180, 240}, false, kSurfaceShared, &handle);
    const tRasterBlock block{0, 0, 180, 240, 0, 0, words.data(), kSide / 8, nullptr, 0, 0};
    for (auto _ : state) PutRasterBlockInto(block, handle.Get());
}
BENCHMARK(BM_PutRasterBlock)->Unit(benchmark::kMicrosecond);

void BM_RandomClippedLines(benchmark::State& state) {
    std::vector<uint32_t> words(kSide / 8 * kSide);
    tChartRaster ctx;
    RasterInit(ctx, kSide, kSide, words.data());
    std::mt19937 random(10000);
    std::uniform_int_distribution<int32_t> coordinate(-kSide / 2, kSide + kSide / 2);
    std::vector<int32_t> ends(4 * 10000);
    for (int32_t& v : ends) v = coordinate(random);
    for (auto _ : state) {
        for (size_t i = 0; i < ends.size(); i += 4) {
            RasterMoveTo(ctx, ends[i], ends[i + 1]);
            RasterLineTo(ctx, ends[i + 2], ends[i + 3]);
        }
    }
}
BENCHMARK(BM_RandomClippedLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
