// A full-screen redraw: the 180 × 240 surface filled and handed over to the LCD, with the host
// side either copying the frame or converting it into an 8-bit bitmap as the window does.
// Goal: well under 1 ms per frame.
#include <benchmark/benchmark.h>

#include <cstring>

#include "graphics/engine/DrawingSurface.h"
#include "graphics/engine/Graphics.h"
#include "kernel/tasks/KernelLock.h"

namespace {

uint8_t gCopy[kLcdWidth * kLcdHeight / 2];
uint8_t gBitmap[kLcdHeight][kLcdWidth];
int64_t gFrames = 0;

void _CopyFrame(void*, const tLcdFrame& frame) {
    std::memcpy(gCopy, frame.pixels, frame.bytes);
    ++gFrames;
}

// The host's conversion: line x holds screen column x from the bottom up, first pixel high.
void _ConvertFrame(void*, const tLcdFrame& frame) {
    for (int x = 0; x < frame.lines; ++x) {
        const uint8_t* line = frame.pixels + x * frame.bytesPerLine;
        for (int i = 0; i < frame.linePixels; i += 2) {
            uint8_t pair = line[i / 2];
            gBitmap[kLcdHeight - 1 - i][x] = pair >> 4;
            gBitmap[kLcdHeight - 2 - i][x] = pair & 15;
        }
    }
    ++gFrames;
}

void _Redraw(benchmark::State& state, void (*update)(void*, const tLcdFrame&)) {
    SetKernelLockActive(true);
    tDisplayHost host;
    host.update = update;
    GraphicsSetDisplayHost(host);
    tSurfaceHandle screen;
    if (GraphicsCreateSurface({kLcdWidth, kLcdHeight}, true, kSurfaceMainScreen, &screen) != 0) {
        state.SkipWithError("no surface");
        return;
    }
    tDrawingSurface* surface = screen.Get();
    tGreyLevel grey = 0;
    gFrames = 0;
    for (auto _ : state) {
        surface->FillStored(0, 0, kLcdHeight - 1, kLcdWidth - 1, grey);
        grey = (grey + 1) & 15;
        GraphicsPresent(screen);
        benchmark::DoNotOptimize(gCopy);
        benchmark::DoNotOptimize(gBitmap);
        benchmark::ClobberMemory();
    }
    // Every iteration must have handed a frame over.
    state.counters["frames/iteration"] =
        static_cast<double>(gFrames) / static_cast<double>(state.iterations());
    GraphicsSetDisplayHost(tDisplayHost());
}

void BM_FullScreenFillAndHandOver(benchmark::State& state) { _Redraw(state, _CopyFrame); }
BENCHMARK(BM_FullScreenFillAndHandOver)->Unit(benchmark::kMicrosecond);

void BM_FullScreenFillHandOverAndConvert(benchmark::State& state) { _Redraw(state, _ConvertFrame); }
BENCHMARK(BM_FullScreenFillHandOverAndConvert)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
