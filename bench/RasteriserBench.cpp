// The rasterisers on the 180 × 240 screen: 10 000 random lines (plain, patterned, thick) and
// 1000 filled polygons of 20 random points, each batch one iteration. Goals: the plain and the
// patterned lines each under 10 ms (a dense map window's segments within its 10 ms), the thick
// lines under 100 ms and the polygons under 50 ms (random lines and polygons cross the whole
// screen: a screen of roads or area fills takes a small part of that).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/Graphics.h"
#include "kernel/tasks/KernelLock.h"

namespace {

struct tLine {
    int32_t x1, y1, x2, y2;
};

// A screen surface with a context; the points reach a little beyond the screen so that the
// clipper works too.
class tScreen {
public:
    explicit tScreen(benchmark::State& state) {
        SetKernelLockActive(true);
        if (GraphicsCreateSurface({kLcdWidth, kLcdHeight}, true, kSurfaceWindow, &mHandle) != 0) {
            state.SkipWithError("no surface");
            return;
        }
        mContext.AttachSurface(mHandle);
        mContext.SetColor(0, 0);
        mContext.SetColor(5, 16 + 7);
        mContext.SetColor(17, 255);
        mContext.SetLinePattern(0xF0F0F0F0, 32);
        mContext.SetLineWidth(5);
    }
    bool Ready() const { return !mHandle.Empty(); }
    tDrawingContext& Context() { return mContext; }

private:
    tSurfaceHandle mHandle;
    tDrawingContext mContext;
};

std::vector<tLine> _RandomLines(int count) {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int32_t> x(-20, kLcdWidth + 20), y(-20, kLcdHeight + 20);
    std::vector<tLine> lines(count);
    for (tLine& line : lines) line = {x(rng), y(rng), x(rng), y(rng)};
    return lines;
}

void _Lines(benchmark::State& state, int32_t style) {
    tScreen screen(state);
    if (!screen.Ready()) return;
    const std::vector<tLine> lines = _RandomLines(10000);
    for (auto _ : state) {
        for (const tLine& l : lines)
            screen.Context().DrawLine(l.x1, l.y1, l.x2, l.y2, style, true, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}

void BM_PlainLines(benchmark::State& state) { _Lines(state, 0); }
void BM_PatternedLines(benchmark::State& state) { _Lines(state, 4); }
void BM_ThickLines(benchmark::State& state) { _Lines(state, 8); }

void BM_FilledPolygons(benchmark::State& state) {
    tScreen screen(state);
    if (!screen.Ready()) return;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> x(-20, kLcdWidth + 20), y(-20, kLcdHeight + 20);
    std::vector<std::vector<tScreenPoint>> polygons(1000, std::vector<tScreenPoint>(20));
    for (auto& polygon : polygons)
        for (tScreenPoint& p : polygon)
            p = {static_cast<int16_t>(x(rng)), static_cast<int16_t>(y(rng))};
    for (auto _ : state) {
        for (const auto& polygon : polygons)
            screen.Context().FillPolygon(polygon.data(), static_cast<int32_t>(polygon.size()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(polygons.size()));
}

}  // namespace

BENCHMARK(BM_PlainLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatternedLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThickLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilledPolygons)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
