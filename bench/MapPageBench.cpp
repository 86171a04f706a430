// The map page from a navigation update to the finished image on its surfaces: the page moves
// far enough to need a new plot, builds its view, submits it; the plot draws layer 0 and every
// layer of the dense map (20 000 lines and 5000 areas, 60 layers) into the page's surface, as
// the Plotter asks for them; the page takes the result and paints. Goal: under 50 ms, so that a
// pan replot keeps up with the 50 ms cursor repeat.
#include <benchmark/benchmark.h>

#include "graphics/engine/Graphics.h"
#include "kernel/KernelLock.h"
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
    void CancelMapQueries(int32_t) override {}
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

void BM_NavigationUpdateToImage(benchmark::State& state) {
    SetKernelLockActive(true);
    tDenseCatalogue catalogue(kView);
    if (!catalogue.Ready()) state.SkipWithError("the map failed");
    tDrawingPorts ports;
    RegisterMapPagePorts(&ports);
    ports.navigation.position = tMercatorPoint(12000, 9000);
    ports.navigation.fixValid = true;
    tSurfaceHandle screen;
    Graphics().CreateSurface(tScreenSize{180, 240}, false, kSurfaceWindow, &screen);
    {
        tWindowArgs args;
        args.key = tMapPage::kWindow0Key;
        args.rect = {0, 0, 180, 240};
        args.context.AttachSurface(screen);
        tMapPage page(args);
        page.InitControls();
        page.MutableViewState().range = 20000.0;
        page.SetRange(0);
        page.plotterIdle = true;
        int32_t step = 0;
        for (auto _ : state) {
            // Far enough east each time to leave the image: a new plot.
            ports.navigation.position.mX = 9000 + (step++ % 2 ? 3000 : -3000);
            page.OnEvent(tMapPage::kNavigationEvent);
            page.OnEvent(tMapPage::kPlotDoneEvent);
            page.OnEvent(tMapPage::kPlotterIdleEvent);
            page.Paint();
        }
    }
    RegisterMapPagePorts(nullptr);
    state.SetItemsProcessed(state.iterations() *
                            (tDenseCatalogue::kLines + tDenseCatalogue::kAreas));
}
BENCHMARK(BM_NavigationUpdateToImage)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
