// The area fill mask and the layer drawing of a cell-indexed chart: one area of 9000 edges in an
// outer ring and two holes, scanned and filled; a cell of 2000 areas (50 000 vertices) and
// 10 000 line segments drawn into the 768 x 768 raster. Goals: the area under 5 ms, the cell
// under 100 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "charts/engine/draw/AreaMask.h"
#include "charts/engine/draw/IndexedDrawing.h"
#include "charts/engine/draw/LayerDrawing.h"
#include "charts/engine/layers/ChartLayerWalk.h"
#include "charts/engine/raster/ChartRaster.h"
#include "charts/engine/view/ChartRotation.h"
#include "support/charts/ChartBytesSource.h"
#include "support/charts/IndexedCellWriter.h"

namespace {

// A multiple of 32, so the divisions by 32 and by 8 that size the buffers below lose nothing.
constexpr int32_t kSide = 768;

// Returns vertices + 1 points, since the first is repeated at the end: 3000 vertices give 3001
// points and 3000 edges. Rounding to whole units makes some neighbours equal when the circle is
// short for its vertex count (radius 100 is about 628 units round), so edges of zero length are
// part of the load. Needs at least one vertex, as front() on an empty ring is undefined.
tFixtureRing Circle(int32_t cx, int32_t cy, int32_t radius, int32_t vertices) {
    tFixtureRing ring;
    for (int32_t i = 0; i < vertices; ++i) {
        const double a = 2 * M_PI * i / vertices;
        ring.emplace_back(cx + static_cast<int32_t>(std::lround(radius * std::cos(a))),
                          cy + static_cast<int32_t>(std::lround(radius * std::sin(a))));
    }
    ring.push_back(ring.front());
    return ring;
}

// Owns the buffers that the mask and the raster work on through raw pointers, so neither vector
// may be resized after construction.
struct tTarget {
    // The mask packs 32 pixels into a word (24 x 768 = 18432 words), the raster 8 pixels (96 x 768
    // = 73728 words).
    tTarget() : mask(std::make_unique<tAreaMask>()), words(kSide / 32 * kSide),
                pixels(kSide / 8 * kSide) {
        RegisterBuiltInRasterData();
        MaskInit(*mask, kSide, kSide, words.data());
        RasterInit(raster, kSide, kSide, pixels.data());
    }
    std::unique_ptr<tAreaMask> mask;
    std::vector<uint32_t> words;
    std::vector<uint32_t> pixels;
    tChartRaster raster;
};

void BM_AreaOf9000Edges(benchmark::State& state) {
    tTarget target;
    // The two inner circles span x 150 to 350 and 420 to 620, so they lie apart from each other
    // and inside the outer one.
    const std::vector<tFixtureRing> rings = {Circle(384, 384, 360, 3000),
                                             Circle(250, 384, 100, 3000),
                                             Circle(520, 384, 100, 3000)};
    std::vector<std::vector<int32_t>> points;
    for (const auto& ring : rings) {
        std::vector<int32_t> p;
        for (const auto& [x, y] : ring) {
            p.push_back(x);
            p.push_back(y);
        }
        points.push_back(p);
    }
    for (auto _ : state) {
        // One area is begun for all three rings and filled once after the last, so that the inner
        // rings count as holes and not as areas of their own.
        MaskBeginArea(*target.mask, nullptr, true);
        for (const auto& p : points) {
            // In buffers of 64 points, each starting at the last point of the one before.
            const int32_t count = static_cast<int32_t>(p.size() / 2);
            // Steps by 63 because neighbouring buffers share a point; a step of 64 would drop the
            // edge between them. With 3001 points the last buffer starts at 2961 and holds 40
            // points, which makes 47 x 63 + 39 = 3000 edges.
            for (int32_t at = 0; at + 1 < count; at += 63)
                MaskAddEdges(*target.mask, p.data() + 2 * at, std::min(64, count - at));
            MaskScanConvert(*target.mask);
        }
        MaskFillRaster(*target.mask, target.raster, 9);
        benchmark::DoNotOptimize(target.pixels.data());
    }
}
BENCHMARK(BM_AreaOf9000Edges)->Unit(benchmark::kMillisecond);

void BM_CellOf2000Areas(benchmark::State& state) {
    tTarget target;
    tFixtureLayer areas{22, 0, 0, 0, {}};
    for (int32_t i = 0; i < 2000; ++i) {
        // 50 columns and 40 rows. The spacing of 15 and 18 exceeds the diameter of 14, so the
        // areas never touch, and the last one ends at x 752, y 719, inside the raster.
        const int32_t cx = 10 + (i % 50) * 15, cy = 10 + (i / 50) * 18;
        areas.objects.push_back({1, true, {Circle(cx, cy, 7, 24)}, {}, {}});
    }
    tFixtureLayer lines{29, 0, 0, 0, {}};
    for (int32_t i = 0; i < 100; ++i) {
        tFixtureRing line;
        // 101 points make 100 segments a line; the odd points lie 3 units off, so no line is
        // straight.
        for (int32_t k = 0; k <= 100; ++k) line.emplace_back(5 + 7 * k, 5 + 7 * i + (k % 2) * 3);
        lines.objects.push_back({25, false, {line}, {}, {}});
    }
    tChartBytesSource source(WriteFixtureCell({areas, lines}));
    auto context = std::make_unique<tChartEngineContext>();
    context->mIndexedView.mView.mCell.mCellValue = kFixtureCellAt;
    context->mIndexedView.mResolution = {0, 0, 0, 0, kSide, kSide};
    ShowAllObjectKinds(*context);
    tChartDrawOptions options;
    options.raster = &target.raster;
    options.areaMask = target.mask.get();
    ChartEngineRotationReset(options.view);
    // Nothing here clears the raster between passes, so each pass after the first draws over the
    // same picture.
    for (auto _ : state) {
        DrawIndexedChartLayers(*context, options);
        benchmark::DoNotOptimize(target.pixels.data());
    }
}
BENCHMARK(BM_CellOf2000Areas)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
