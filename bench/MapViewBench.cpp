// The map view transform: one world point to the screen (every point of every map feature
// passes through it), and the perspective picture of a full 180 × 240 screen with smoothing.
// Goals: a point under 100 ns (100 000 points of a dense draw in 10 ms), the perspective picture
// under 0.5 ms.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/Graphics.h"
#include "kernel/tasks/KernelLock.h"
#include "map/view/MapView.h"

namespace {

tMapView _View(int16_t rotation, bool perspective) {
    const tMercatorPoint origin(5000000, 1000000);
    return tMapView(
        origin, tMercatorPoint(origin.mY + 24000, origin.mX + 18000), tPoint16{180, 240}, rotation,
        tMercatorPoint(origin.mY + 12000, origin.mX + 9000), 1.0f, perspective, tPoint16{180, 240});
}

void BM_WorldToScreen(benchmark::State& state) {
    const tMapView view = _View(static_cast<int16_t>(state.range(0)), false);
    std::mt19937 random(1);
    std::vector<tMercatorPoint> points(4096);
    for (tMercatorPoint& p : points)
        p = tMercatorPoint(5000000 + static_cast<int32_t>(random() % 40000) - 8000,
                           1000000 + static_cast<int32_t>(random() % 30000) - 6000);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(view.WorldToScreen(points[i]));
        i = (i + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WorldToScreen)->Arg(0)->Arg(30);

void BM_RenderPerspective(benchmark::State& state) {
    SetKernelLockActive(true);
    tSurfaceHandle source, dest;
    if (GraphicsCreateSurface({180, 240}, false, kSurfaceWindow, &source) != 0 ||
        GraphicsCreateSurface({180, 240}, false, kSurfaceWindow, &dest) != 0) {
        state.SkipWithError("no surface");
        return;
    }
    std::mt19937 random(2);
    tDrawingSurface* s = source.Get();
    for (int32_t v = 0; v < s->Image().Height(); ++v)
        for (int32_t u = 0; u < s->Image().Width(); ++u)
            s->PutPixel(u, v, static_cast<tGreyLevel>(random() & 15));
    tDrawingContext context;
    context.AttachSurface(dest);
    const tMapView view = _View(0, true);
    const bool smooth = state.range(0) != 0;
    for (auto _ : state)
        view.RenderPerspective(context, tPoint16{0, 0}, tPoint16{0, 0}, source, smooth);
}
BENCHMARK(BM_RenderPerspective)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
