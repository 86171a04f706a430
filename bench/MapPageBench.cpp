// The map page from a navigation update to the finished image on its surfaces: the page moves
// far enough to need a new plot, builds its view, submits it; the plot draws layer 0 and every
// layer of the map into the page's surface, as the Plotter asks for them; the page takes the
// result and paints. The maps: the dense map (20 000 lines and 5000 areas, 60 layers), and the
// built-in world map of the demo ROM about the Strait of Dover at 600 mi (the world level with
// its islands and lakes) and at 10 mi (the detail). Goal: under 50 ms, so that a pan replot
// keeps up with the 50 ms cursor repeat.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

#include "base/geo/Position.h"
#include "graphics/engine/Graphics.h"
#include "kernel/tasks/KernelLock.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/catalogue/MapExclusiveSection.h"
#include "plotter/pages/MapPage.h"
#include "support/map/DenseCatalogue.h"

namespace {

constexpr int16_t kView = 0;


// Ports whose plot draws the map layers at once and finishes.
class tDrawingPorts : public tMapPagePorts {
public:
    uint16_t SubmitPlot(int32_t, tScreenSize, const tSurfaceHandle& image, const tSurfaceHandle&,
                        const tMapView& view, bool, bool) override {
        tMapDrawJob job;
        job.mViewIndex = kView;
        job.mView = view;
        job.mContext.AttachSurface(image);
        job.ResetView();
        for (int16_t row = 0; row < MapDatabase().LayerCount(); ++row) {
            job.mLayer = static_cast<int16_t>(MapDatabase().LayerAt(row).mLayer);
            job.DrawLayer();
        }
        return ++mNumber;
    }
    void CancelPlot(int32_t, const tSurfaceHandle&) override {}
    bool IsPlotPending(uint16_t) override { return false; }
    bool IsPlotDone(uint16_t number) override { return number == mNumber; }
    bool PlotterIdle() override { return true; }
    void BeginFrame() override {}
    void EndFrame() override {}
    bool CancelMapQueries(int32_t) override { return false; }
    void ClearMapResults(int32_t) override {}
    uint32_t NowMs() override { return 0; }
    void ReadNavigation(tMapNavigationSnapshot* out) override { *out = navigation; }
    bool QueryChartAt(const tMercatorPoint&, double, double, int32_t, double*) override {
        return false;
    }
    void TakeLabels(bool, std::vector<tPlacedLabel>* out) override { out->clear(); }
    bool OverZoomed(int32_t) override { return false; }

    tMapNavigationSnapshot navigation;

private:
    uint16_t mNumber = 0;
};

// Redraws of the page with the position moved east and west by shift in turn; range is in
// metres.
void _Redraws(benchmark::State& state, tDrawingPorts& ports, double range, int32_t shift) {
    tSurfaceHandle screen;
    Graphics().CreateSurface(tScreenSize{180, 240}, false, kSurfaceWindow, &screen);
    tWindowArgs args;
    args.key = tMapPage::kWindow0Key;
    args.rect = {0, 0, 180, 240};
    args.context.AttachSurface(screen);
    tMapPage page(args);
    page.InitControls();
    page.MutableViewState().range = range;
    page.SetRange(0);
    page.plotterIdle = true;
    const int32_t east = ports.navigation.position.mX;
    int32_t step = 0;
    for (auto _ : state) {
        // Far enough east each time to leave the image: a new plot.
        ports.navigation.position.mX = east + (step++ % 2 ? shift : -shift);
        page.OnEvent(tMapPage::kNavigationEvent);
        page.OnEvent(tMapPage::kPlotDoneEvent);
        page.OnEvent(tMapPage::kPlotterIdleEvent);
        page.Paint();
    }
}

void BM_NavigationUpdateToImage(benchmark::State& state) {
    SetKernelLockActive(true);
    tDenseCatalogue catalogue(kView);
    if (!catalogue.Ready()) state.SkipWithError("the map failed");
    tDrawingPorts ports;
    RegisterMapPagePorts(&ports);
    ports.navigation.position = tMercatorPoint(12000, 9000);
    ports.navigation.fixValid = true;
    _Redraws(state, ports, 20000.0, 3000);
    RegisterMapPagePorts(nullptr);
    state.SetItemsProcessed(state.iterations() *
                            (tDenseCatalogue::kLines + tDenseCatalogue::kAreas));
}
BENCHMARK(BM_NavigationUpdateToImage)->Unit(benchmark::kMillisecond);

// The world map's redraw at the range in statute miles.
void BM_WorldMapRedraw(benchmark::State& state) {
    SetKernelLockActive(true);
    constexpr size_t kMapOffset = 512;  // the map's place in the demo ROM file
    std::ifstream in(BACKGROUND_ROM, std::ios::binary);
    const std::vector<uint8_t> rom((std::istreambuf_iterator<char>(in)), {});
    if (rom.size() <= kMapOffset) {
        state.SkipWithError("no demo ROM file");
        return;
    }
    tMapCatalogue catalogue(kView, std::vector<uint8_t>(rom.begin() + kMapOffset, rom.end()),
                            tMapFileRig::kBuiltInSlot);
    if (!catalogue.Ready()) state.SkipWithError("the map failed");
    tDrawingPorts ports;
    RegisterMapPagePorts(&ports);
    constexpr double kRadians = std::numbers::pi / 180.0;
    constexpr double kLatitude = 51.0;
    ports.navigation.position = tMercatorPoint(tPosition(kLatitude * kRadians, 1.4 * kRadians));
    ports.navigation.fixValid = true;
    const double range = static_cast<double>(state.range(0)) * 1609.344;
    _Redraws(state, ports, range,
             static_cast<int32_t>(range / std::cos(kLatitude * kRadians) / 2.0));
    RegisterMapPagePorts(nullptr);
}
BENCHMARK(BM_WorldMapRedraw)->Arg(600)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
