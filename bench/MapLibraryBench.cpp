// The map library: opening 50 card maps of 2000 feature definitions each that share their
// definitions by name (each later map looks every name up in the maps before it), and decoding
// definitions through the one-entry cache when two of them alternate (every ask a miss). Goals:
// the 50 maps under 300 ms (as a rescan of them), and a definition decoded under 2 us (a draw that
// decodes a few thousand spends a few milliseconds).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kernel/tasks/KernelLock.h"
#include "map/file/MapSymbolStore.h"
#include "map/file/QV7Library.h"
#include "support/MapFileWriter.h"
#include "support/map/MapFileRig.h"

namespace {

constexpr int kMaps = 50;
constexpr int kDefinitions = 2000;

// A map of kDefinitions definitions of the three styled kinds with distinct names.
std::vector<uint8_t> _BigMap() {
    tMapFileSpec spec = SampleMapSpec(6);
    const std::vector<tResourceSpec> sample = spec.definitions;
    spec.definitions.clear();
    for (int i = 0; i < kDefinitions; ++i) {
        tResourceSpec resource = sample[i % 3];
        resource.name = "Definition " + std::to_string(i);
        spec.definitions.push_back(resource);
    }
    return WriteMapFile(spec);
}

void BM_OpenMapsThatShareDefinitions(benchmark::State& state) {
    SetKernelLockActive(true);
    tMapFileRig rig;
    const std::vector<uint8_t> bytes = _BigMap();
    std::vector<int32_t> ids;
    for (int m = 0; m < kMaps; ++m)
        ids.push_back(rig.AddFile(tMapFileRig::kCardSlot, "m" + std::to_string(m) + ".qv7", bytes));
    for (auto _ : state) {
        rig.ClearMaps();
        MapSymbolStore().Reset();
        for (int32_t id : ids) rig.OpenFile(id);
        if (static_cast<int>(rig.mLibraries.size()) != kMaps) state.SkipWithError("a map failed");
    }
    state.SetItemsProcessed(state.iterations() * kMaps);
}
BENCHMARK(BM_OpenMapsThatShareDefinitions)->Unit(benchmark::kMillisecond);

void BM_GetFeatureDefinitionAlternating(benchmark::State& state) {
    SetKernelLockActive(true);
    tMapFileRig rig;
    tRefPtr<tQV7Library> library = rig.Open(WriteMapFile(SampleMapSpec(6)));
    if (!library->IsUsable()) state.SkipWithError("the map failed");
    int16_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(library->GetFeatureDefinition(index).Get());
        index ^= 1;  // point and line definitions in turn
    }
}
BENCHMARK(BM_GetFeatureDefinitionAlternating);

}  // namespace

BENCHMARK_MAIN();
