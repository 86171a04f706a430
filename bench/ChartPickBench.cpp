// A pick on a dense cell-indexed cell: 5000 soundings and 2000 lights, 25 of them within the
// pick window, so the point search runs three pages; each hit is reported with its attributes
// and the lines are filtered. Goal: under 20 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "charts/engine/layers/ChartLayerWalk.h"
#include "charts/engine/report/ChartObjectReport.h"
#include "support/charts/ChartBytesSource.h"
#include "support/charts/PointCellWriter.h"

namespace {

constexpr int32_t kSide = 768;
constexpr int32_t kPickX = 400;
constexpr int32_t kPickY = 400;

std::vector<tFixturePointLayer> Layers() {
    tFixturePointLayer soundings{140, 0, 0, {}};
    for (int32_t i = 0; i < 5000; ++i) {
        tFixturePoint p;
        p.cls = 136;
        p.x = 4 + (i % 100) * 7;
        p.y = 4 + (i / 100) * 15;
        p.depth = (i % 400) * 0.7 - 20;
        soundings.points.push_back(p);
    }
    tFixturePointLayer lights{4, 0, 0, {}};
    for (int32_t i = 0; i < 2000; ++i) {
        tFixturePoint p;
        p.cls = 71;
        p.x = 20 + (i % 50) * 14;
        p.y = 20 + (i / 50) * 17;
        if (i < 25) {  // the hits: a 5 x 5 block around the pick point
            p.x = kPickX - 8 + (i % 5) * 4;
            p.y = kPickY - 8 + (i / 5) * 4;
        }
        p.attributes = {{72, AttributeCounted({3})}, {122, AttributeScalar('J', 4000)}};
        lights.points.push_back(p);
    }
    return {soundings, lights};
}

void BM_PickDenseCell(benchmark::State& state) {
    auto context = std::make_unique<tChartEngineContext>();
    auto report = std::make_unique<tChartObjectReport>();
    tChartViewRecord& view = context->mIndexedView.mView;
    view.mCell.mNumber = 0;
    view.mCell.mCellValue = kFixtureCellAt;
    view.mCell.mLevel = 7;  // 65536 raster units: one a chart metre
    view.mCell.mXMax = 65536;
    view.mCell.mYMax = 65536;
    context->mIndexedView.mResolution = {0, 0, 0, 0, kSide, kSide};
    context->mReportMode = kReportFeet;
    ShowAllObjectKinds(*context);
    tChartBytesSource source(WritePointCell(Layers()));
    int32_t lines = 0;
    for (auto _ : state) {
        *report = tChartObjectReport{};
        ChartReportObjectsAt(*context, *report, tChartPoint{kPickX, kPickY}, kReportEverything);
        lines = report->lines.count;
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_PickDenseCell)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
