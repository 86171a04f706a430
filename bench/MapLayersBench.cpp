// The layer passes: one map window's layers drawn from a dense map (20 000 lines and 5000
// areas in view, 60 layers) into a 191 × 291 surface, layer 0 included; and the same walk with
// no surface attached, which reads and decodes every feature entry but draws nothing (entries
// per second). Goal: the window under 10 ms, and so the walk alone, which is a part of it.
#include <benchmark/benchmark.h>

#include "graphics/engine/Graphics.h"
#include "kernel/tasks/KernelLock.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/catalogue/MapExclusiveSection.h"
#include "support/map/DenseCatalogue.h"

namespace {

constexpr int16_t kView = 1;


// Layer 0 and every map layer of the window, as the Plotter asks for them.
void _DrawWindow(const tSurfaceHandle& surface) {
    tMapDrawJob job;
    job.mViewIndex = kView;
    job.mView = tMapView(tMercatorPoint(0, 0), tMercatorPoint(24000, 18000), tPoint16{191, 291},
                         0, tMercatorPoint(12000, 9000), 1.0f, false, tPoint16{});
    if (!surface.Empty()) job.mContext.AttachSurface(surface);
    job.ResetView();
    for (int16_t row = 0; row < MapDatabase().LayerCount(); ++row) {
        job.mLayer = static_cast<int16_t>(MapDatabase().LayerAt(row).mLayer);
        job.DrawLayer();
    }
}

void BM_DrawMapWindowLayers(benchmark::State& state) {
    SetKernelLockActive(true);
    tDenseCatalogue catalogue(kView);
    if (!catalogue.Ready()) state.SkipWithError("the map failed");
    tSurfaceHandle surface;
    Graphics().CreateSurface(tScreenSize{191, 291}, false, kSurfaceWindow, &surface);
    for (auto _ : state) _DrawWindow(surface);
    state.SetItemsProcessed(state.iterations() *
                            (tDenseCatalogue::kLines + tDenseCatalogue::kAreas));
}
BENCHMARK(BM_DrawMapWindowLayers)->Unit(benchmark::kMillisecond);

void BM_WalkAndDecodeWithoutDrawing(benchmark::State& state) {
    SetKernelLockActive(true);
    tDenseCatalogue catalogue(kView);
    if (!catalogue.Ready()) state.SkipWithError("the map failed");
    for (auto _ : state) _DrawWindow(tSurfaceHandle());
    state.SetItemsProcessed(state.iterations() *
                            (tDenseCatalogue::kLines + tDenseCatalogue::kAreas));
}
BENCHMARK(BM_WalkAndDecodeWithoutDrawing)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
