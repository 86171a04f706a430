// The layer passes: one map window's layers drawn from a dense map (20 000 lines and 5000
// areas in view, 60 layers) into a 191 × 291 surface, layer 0 included; and the same walk with
// no surface attached, which reads and decodes every feature entry but draws nothing (entries
// per second).
#include <benchmark/benchmark.h>

#include "graphics/engine/Graphics.h"
#include "kernel/KernelLock.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/catalogue/MapExclusiveSection.h"
#include "support/map/LayeredMap.h"
#include "support/map/MapFileRig.h"

namespace {

constexpr int16_t kView = 1;
constexpr int32_t kLines = 20000;
constexpr int32_t kAreas = 5000;
constexpr int32_t kLayers = 60;

class tDenseCatalogue {
public:
    tDenseCatalogue() {
        mMap = mRig.Open(WriteMapFile(LayeredMapSpec(kLines, kAreas, kLayers, 10)));
        if (!mMap || !mMap->IsUsable()) return;
        mMap->SetMapIndex(0);
        auto maps = tRefArray<tRefPtr<tQV7Library>>::Make(1);
        maps[0] = mMap;
        auto outputs = tRefArray<tRefArray<uint8_t>>::Make(1);
        outputs[0] = tRefArray<uint8_t>::Make(mMap->DefinitionCount());
        for (int16_t d = 0; d < mMap->DefinitionCount(); ++d) outputs[0][d] = 3;
        tMapExclusiveSection section(MapDatabase().ViewMutexes());
        MapDatabase().ReplaceMaps(1, maps);
        MapDatabase().ScanLayers();
        MapDatabase().SetCategoryOutputsForTests(outputs);
        tQV7Library::ForgetCachedDefinitions();
        mReady = true;
    }
    ~tDenseCatalogue() {
        tMapExclusiveSection section(MapDatabase().ViewMutexes());
        MapDatabase().SetRegions(kView, 0, tRefArray<tMapRegion>());
        MapDatabase().ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
        MapDatabase().SetCategoryOutputsForTests(tRefArray<tRefArray<uint8_t>>());
    }
    bool Ready() const { return mReady; }

private:
    tMapFileRig mRig;
    tRefPtr<tQV7Library> mMap;
    bool mReady = false;
};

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
    tDenseCatalogue catalogue;
    if (!catalogue.Ready()) state.SkipWithError("the map failed");
    tSurfaceHandle surface;
    Graphics().CreateSurface(tScreenSize{191, 291}, false, kSurfaceWindow, &surface);
    for (auto _ : state) _DrawWindow(surface);
    state.SetItemsProcessed(state.iterations() * (kLines + kAreas));
}
BENCHMARK(BM_DrawMapWindowLayers)->Unit(benchmark::kMillisecond);

void BM_WalkAndDecodeWithoutDrawing(benchmark::State& state) {
    SetKernelLockActive(true);
    tDenseCatalogue catalogue;
    if (!catalogue.Ready()) state.SkipWithError("the map failed");
    for (auto _ : state) _DrawWindow(tSurfaceHandle());
    state.SetItemsProcessed(state.iterations() * (kLines + kAreas));
}
BENCHMARK(BM_WalkAndDecodeWithoutDrawing)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
