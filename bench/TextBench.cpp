// Text drawing: 2000 glyphs of font 11 onto the 180 × 240 screen, horizontal and at 30 degrees
// (upright glyphs on a climbing baseline). Reports glyphs per second. Goal: the 2000 glyphs under
// 2 ms either way (a full screen of text, some 600 glyphs, well inside a 16 ms frame).
#include <benchmark/benchmark.h>

#include "base/text/String.h"
#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/Graphics.h"
#include "kernel/tasks/KernelLock.h"

namespace {

constexpr int kGlyphs = 2000;
constexpr int kPerLine = 20;

void _DrawGlyphs(benchmark::State& state, int32_t angle) {
    SetKernelLockActive(true);
    tSurfaceHandle screen;
    if (GraphicsCreateSurface({kLcdWidth, kLcdHeight}, false, kSurfaceOffScreen, &screen) != 0) {
        state.SkipWithError("no surface");
        return;
    }
    tDrawingContext context;
    context.AttachSurface(screen);
    context.SelectFont(11);
    const tString line(
        "Waypoint 12 N45\xB0"
        "12.3");  // kPerLine cells
    for (auto _ : state) {
        for (int i = 0; i < kGlyphs / kPerLine; ++i)
            context.DrawText(4, 20 + (i % 10) * 20, line, 0, angle);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}

void BM_TextHorizontal(benchmark::State& state) { _DrawGlyphs(state, 0); }
void BM_TextAt30Degrees(benchmark::State& state) { _DrawGlyphs(state, 30); }

BENCHMARK(BM_TextHorizontal);
BENCHMARK(BM_TextAt30Degrees);

}  // namespace

BENCHMARK_MAIN();
