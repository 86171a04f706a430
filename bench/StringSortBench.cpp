// Building 10 000 texts and sorting them in natural order, as the file and name lists do.
// Goal: the build and the sort each under 50 ms (a list of 10 000 files opens at once).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "base/text/String.h"
#include "kernel/tasks/KernelLock.h"

namespace {

std::vector<tString> _MakeTexts(int32_t count) {
    std::mt19937 random(7);
    const char* stems[] = {"track", "Waypoint ", "map|1|AB|0|", "route-", "file"};
    std::vector<tString> texts;
    texts.reserve(count);
    for (int32_t i = 0; i < count; ++i) {
        tString text(stems[random() % 5]);
        text.AppendInt(static_cast<int32_t>(random() % 100000));
        text.AppendChar(static_cast<char>('a' + random() % 26));
        texts.push_back(std::move(text));
    }
    return texts;
}

void BuildTexts(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(_MakeTexts(10000));
}
BENCHMARK(BuildTexts)->Unit(benchmark::kMillisecond);

void SortTextsNaturally(benchmark::State& state) {
    const std::vector<tString> texts = _MakeTexts(10000);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<tString> copy = texts;
        state.ResumeTiming();
        std::sort(copy.begin(), copy.end(),
                  [](const tString& a, const tString& b) { return a.CompareNatural(b) < 0; });
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(SortTextsNaturally)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    SetKernelLockActive(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
