// The stored-data queries of DataSearch on their in-memory data: request 20's simplification of
// a 9999-point trail (goal: under 20 ms), and request 75's distance tests over 100 trails of
// 10 000 points each, all that the store allows (store reads not included); goal: under 100 ms,
// so that the trail under a stopped cursor is named within a tenth of a second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "search/stored/TrailHit.h"
#include "search/stored/TrailRoute.h"

namespace {

std::vector<tMercatorPoint> Walk(uint32_t seed, int32_t count) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> step(-300, 300);
    std::vector<tMercatorPoint> points;
    tMercatorPoint point(4500000, -9000000);
    for (int32_t i = 0; i < count; ++i) {
        point.mY += step(random);
        point.mX += step(random) + 100;
        points.push_back(point);
    }
    return points;
}

void BM_RouteFromTrail(benchmark::State& state) {
    const std::vector<tMercatorPoint> trail = Walk(20, 9999);
    for (auto _ : state) benchmark::DoNotOptimize(SimplifyTrail(trail));
}
BENCHMARK(BM_RouteFromTrail)->Unit(benchmark::kMillisecond);

void BM_TrailsUnderCursor(benchmark::State& state) {
    std::vector<std::vector<tMercatorPoint>> trails;
    for (uint32_t t = 0; t < 100; ++t) trails.push_back(Walk(t, 10000));
    for (auto _ : state) {
        tTrailHit hit({4500000, -8500000}, 0.01, 10);
        for (size_t t = 0; t < trails.size(); ++t) {
            const auto& points = trails[t];
            hit.TestPoint(points[0], static_cast<int16_t>(t));
            for (size_t i = 1; i < points.size(); ++i)
                hit.TestSegment(points[i - 1], points[i], static_cast<int16_t>(t));
        }
        benchmark::DoNotOptimize(hit.Found());
    }
}
BENCHMARK(BM_TrailsUnderCursor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
