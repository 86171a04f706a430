// The chart draw passes of a map view on a plain cell: pass 278 (coastline, land fill and
// navigation-aid texts) with 200 km of coastline, and the whole view, layers 0 to 902. Goals:
// the pass under 30 ms, the whole view under 60 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "charts/host/ChartHost.h"
#include "charts/host/draw/ChartMercator.h"
#include "graphics/engine/Graphics.h"
#include "map/catalogue/MapDrawJob.h"
#include "support/charts/ChartFileWriter.h"
#include "support/charts/ChartRig.h"
#include "support/charts/ChartSectionWriter.h"

namespace {

// One cell of 200 km whose stored units are pixels of zoom 12 (390.6 m), with its
// coastline in three zigzag lines (about 600 pixels, 230 km), 50 soundings, contours and labels.
std::vector<uint8_t> Chart() {
    // Three lines of 64 step bytes are 192 steps, so 600 pixels of coast come to a little over 3
    // pixels a step. The byte 137 closes each line and must not appear among its steps.
    std::vector<tPlainLineSpec> coast;
    for (int32_t line = 0; line < 3; ++line) {
        std::vector<uint8_t> bytes;
        for (int32_t i = 0; i < 64; ++i) bytes.push_back(i % 2 == 0 ? 0x13 : 0x1B);
        bytes.push_back(137);
        coast.push_back({static_cast<uint16_t>(100 + 40 * line), 100, bytes});
    }
    // One shape serves all three contour sections below, which only start it 4 units apart.
    std::vector<uint8_t> contour(40, 0x70);
    contour.push_back(137);
    tLabelBlockSpec points{0, 0, {}};
    // The positions are cast to a byte: the largest here is 130 + 2 x 49 = 228, and from the 64th
    // label on the value would wrap.
    for (int32_t i = 0; i < 50; ++i)
        points.labels.push_back({0x7F, static_cast<uint8_t>(130 + 2 * i),
                                 static_cast<uint8_t>(140 + i), 0x80, 0, "12.5"});
    tLabelBlockSpec aids{0, 0, {}};
    for (int32_t i = 0; i < 20; ++i)
        aids.labels.push_back({0x7F, static_cast<uint8_t>(160 + 4 * i), 200, 0, 0, "Fl(2) G 10s"});
    tPlainCellSpec cell;
    cell.scaleUnit = 512;
    cell.data = PlainCellData({
        {1, LineSection(1, coast)},
        {4, PointSection({120, 200})},
        {17, LineSection(17, {{120, 150, contour}})},
        {18, LineSection(18, {{120, 146, contour}})},
        {19, LineSection(19, {{120, 142, contour}})},
        {2, LabelSection({points})},
        {3, LabelSection({aids})},
    });
    tPlainChartSpec spec;
    spec.cells = {cell};
    return WritePlainChart(spec);
}

// Members are destroyed in reverse order, so the job lets go of its surface before the graphics
// and the chart rig go away. Keep the job last.
struct tBench {
    tBench() {
        rig.LoadChart("Bench.001", Chart());
        job = MakeRef<tMapDrawJob>();
        graphics.CreateSurface({180, 240}, false, kSurfaceOffScreen, &job->mSurface);
        // Length of one stored unit in the map's Mercator units: 200000 / 512 = 390.625 m,
        // rescaled from an earth radius of 6378388 m to kRadius.
        const double unit = 200000.0 / 512 * tMercatorPoint::kRadius / 6378388.0;
        // From -120 to 119 is 240 units and from -90 to 89 is 180, so a stored unit falls on one
        // pixel of the surface. The points take the long side first, the surface size the short
        // side first.
        const tMercatorPoint origin(static_cast<int32_t>(-120 * unit),
                                    static_cast<int32_t>(-90 * unit));
        const tMercatorPoint far(static_cast<int32_t>(119 * unit), static_cast<int32_t>(89 * unit));
        job->mView = tMapView(origin, far, tPoint16{180, 240}, 0, tMercatorPoint(), 1.0f, false,
                              tPoint16{});
        job->mContext.AttachSurface(job->mSurface);
        job->mChartContext = tMapDrawJob::kPlotterChartContext;
        job->mUnitsLoaded = 1;
        job->mUnits[1] = 2;
    }
    // Sets the categories only once the view is prepared, all to the same value. On failure it
    // leaves them alone, and the caller must not draw.
    bool Prepare() {
        if (!rig.Host().PrepareView(*job)) return false;
        for (uint8_t& category : rig.Host().MutableViewState(0).mCategories) category = 1;
        return true;
    }
    tChartRig rig;
    tGraphics graphics;
    tRefPtr<tMapDrawJob> job;
};

// Prepares the view once, before the loop, so only the drawing pass is timed.
void BM_CoastlinePass(benchmark::State& state) {
    tBench bench;
    if (!bench.Prepare()) {
        state.SkipWithError("no chart view");
        return;
    }
    for (auto _ : state) bench.rig.Host().DrawChartPass(tChartHostLinks::kAreas, *bench.job);
}
BENCHMARK(BM_CoastlinePass)->Unit(benchmark::kMillisecond);

// Prepares the view again in each iteration, so unlike the coastline benchmark its time includes
// that work.
void BM_WholePlainView(benchmark::State& state) {
    tBench bench;
    for (auto _ : state) {
        if (!bench.Prepare()) {
            state.SkipWithError("no chart view");
            // SkipWithError does not leave a range-based loop by itself, so the return is needed.
            return;
        }
        // The areas go first, so that later passes can draw over the land fill.
        for (tChartHostLinks::tChartPass pass :
             {tChartHostLinks::kAreas, tChartHostLinks::kLines, tChartHostLinks::kSymbols,
              tChartHostLinks::kInfo, tChartHostLinks::kObjects})
            bench.rig.Host().DrawChartPass(pass, *bench.job);
    }
}
BENCHMARK(BM_WholePlainView)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
