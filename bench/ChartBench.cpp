// Chart reads: 10 000 text lookups in a dictionary of 1500 key ranges (goal: under 20 ms), and
// a 4 MB chart read sequentially in u32 steps through a read slot against the same reads on a
// bare tFileStream (the slot's cost over the stream it wraps). Goal: the 4 MB through the slot
// under 40 ms, so that a redraw reading 1 MB of chart spends at most a sixth of its 60 ms there.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "charts/engine/ChartTextSets.h"
#include "charts/host/ChartMapChoice.h"
#include "kernel/tasks/KernelLock.h"
#include "storage/flash/FileStream.h"
#include "support/charts/ChartFileWriter.h"
#include "support/charts/ChartRig.h"

namespace {

constexpr int32_t kLookups = 10000;
constexpr uint16_t kRanges = 1500;
constexpr int32_t kChartBytes = 4 << 20;

// An indexed chart whose text set 0 holds 1500 ranges of 2 keys each (keys 10 to 3009).
std::vector<uint8_t> _DictionaryChart() {
    tIndexedChartSpec spec = SampleIndexedChart();
    spec.textSets.resize(1);
    spec.textSets[0].ranges.clear();
    for (uint16_t r = 0; r < kRanges; ++r) {
        const uint16_t low = static_cast<uint16_t>(10 + 2 * r);
        spec.textSets[0].ranges.push_back({low,
                                           static_cast<uint16_t>(low + 1),
                                           {{low, NarrowText("name " + std::to_string(low))},
                                            {static_cast<uint16_t>(low + 1), NarrowText("x")}}});
    }
    return WriteIndexedChart(spec);
}

void BM_TextLookups(benchmark::State& state) {
    SetKernelLockActive(true);
    tChartRig rig;
    rig.LoadChart("DICT.NV2", _DictionaryChart());
    const tChartSelection& selection = rig.Context(0)->mSelection;
    if (selection.mRangeCount != kRanges) state.SkipWithError("dictionary not built");
    uint32_t found = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < kLookups; ++i) {
            uint8_t text[32];
            int32_t length = sizeof(text);
            const uint16_t key = static_cast<uint16_t>(10 + (i * 7919) % (2 * kRanges));
            found += ChartEngineGetText(selection, key, text, &length) == kChartSuccess;
        }
        rig.Host().CloseReadSlot(0);
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_TextLookups)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> _BigChart() {
    std::vector<uint8_t> bytes(kChartBytes);
    for (int32_t i = 0; i < kChartBytes; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + (i >> 9));
    return bytes;
}

void BM_SequentialReadThroughSlot(benchmark::State& state) {
    SetKernelLockActive(true);
    tChartRig rig;
    rig.LoadChart("BIG.001", _BigChart());
    uint32_t sum = 0;
    for (auto _ : state) {
        tChartCursor cursor;
        ChartCursorInit(cursor, ChartHandle(0, 0), 0);
        for (int32_t i = 0; i < kChartBytes / 4; ++i) sum += ChartReadU32(cursor);
        rig.Host().CloseReadSlot(0);
    }
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * int64_t{kChartBytes});
}
BENCHMARK(BM_SequentialReadThroughSlot)->Unit(benchmark::kMillisecond);

void BM_SequentialReadOnFileStream(benchmark::State& state) {
    SetKernelLockActive(true);
    tChartRig rig;
    const int32_t id = rig.AddFile("BIG.001", _BigChart());
    uint32_t sum = 0;
    for (auto _ : state) {
        tFileStream stream;
        stream.OpenById(id, true);
        for (int32_t i = 0; i < kChartBytes / 4; ++i) {
            uint32_t value = 0;
            stream.ReadUInt32(&value);
            sum += value;
        }
        stream.Close();
    }
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * int64_t{kChartBytes});
}
BENCHMARK(BM_SequentialReadOnFileStream)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
