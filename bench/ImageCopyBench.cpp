// Composition costs: a full-screen window copied into the screen surface (opaque at equal and
// at unequal nibble parity, and transparent), and a map icon drawn with its halo.
// Goal: a full-screen copy well under 0.1 ms; a haloed icon a few microseconds.
#include <benchmark/benchmark.h>

#include "graphics/engine/DrawingEngine.h"
#include "graphics/pictures/BuiltinPictures.h"
#include "kernel/tasks/KernelLock.h"

namespace {

struct tScreens {
    tScreens() {
        SetKernelLockActive(true);
        GraphicsCreateSurface({kLcdWidth, kLcdHeight}, false, kSurfaceMainScreen, &screen);
        GraphicsCreateSurface({kLcdWidth, kLcdHeight}, false, kSurfaceWindow, &window);
        window.Get()->FillStored(0, 0, kLcdHeight - 1, kLcdWidth - 1, 9);
        context.AttachSurface(screen);
    }
    ~tScreens() { context = tDrawingContext(); }
    tSurfaceHandle screen, window;
    tDrawingContext context;
};

void CopyFullScreen(benchmark::State& state) {
    tScreens s;
    const bool transparent = state.range(0) == 2;
    const int16_t shift = state.range(0) == 1 ? 1 : 0;  // one pixel up: the other parity
    for (auto _ : state)
        s.context.CopyFromSurface({kLcdWidth, static_cast<int16_t>(kLcdHeight - shift)}, s.window,
                                  {0, shift}, {0, 0}, transparent);
    benchmark::DoNotOptimize(s.screen.Get()->Image().Pixels()[0]);
}
BENCHMARK(CopyFullScreen)->Arg(0)->Arg(1)->Arg(2);

void DrawMapIconWithHalo(benchmark::State& state) {
    tScreens s;
    StoreMapIcons(2);
    s.context.SelectSymbolSet(2);
    s.context.SetColor(kHaloRegister, 15);
    for (auto _ : state) s.context.DrawSymbol(90, 120, 1, true, true);
    GraphicsFreeSymbolSet(2);
}
BENCHMARK(DrawMapIconWithHalo);

}  // namespace

BENCHMARK_MAIN();
