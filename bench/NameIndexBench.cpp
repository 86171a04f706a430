// The merged street-name index over 6 card maps of 250 000 names each: merged position, lookup
// and letter step per operation, with the index records read per operation and per map
// (counted by the index readers; goal at most 2 log2 n + 4 per map) beside the time (goal
// under 2 ms).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "kernel/tasks/KernelLock.h"
#include "map/catalogue/MapDatabase.h"
#include "search/indexes/IndexCursor.h"
#include "search/indexes/IndexEntryReaders.h"
#include "search/indexes/NameIndexes.h"
#include "support/MapFileWriter.h"
#include "support/map/MapFileRig.h"

namespace {

constexpr int kMaps = 6;
constexpr int kNames = 250000;

// Five capitals, in the alphabet's order as the number grows.
std::string _Name(int32_t number) {
    std::string name(5, 'A');
    for (int i = 4; i >= 0; --i, number /= 26) name[i] = static_cast<char>('A' + number % 26);
    return name;
}

// Map m holds the names m, m + kMaps, m + 2 kMaps, ... so the maps interleave.
std::vector<uint8_t> _StreetMap(int m) {
    tMapFileSpec spec = SampleMapSpec(8);
    spec.textRecords.clear();
    spec.textRecords.reserve(kNames);
    for (int32_t j = 0; j < kNames; ++j)
        spec.textRecords.push_back(tTextRecordSpec{_Name(j * kMaps + m), "", 0, std::nullopt});
    spec.names.clear();
    spec.firstIndexRecords.clear();
    return WriteMapFile(spec);
}

class tSixMaps {
public:
    tSixMaps() {
        SetKernelLockActive(true);
        tRefArray<tRefPtr<tQV7Library>> maps = tRefArray<tRefPtr<tQV7Library>>::Make(kMaps);
        for (int m = 0; m < kMaps; ++m) maps[m] = mRig.Open(_StreetMap(m));
        MapDatabase().ReplaceMaps(kMaps, maps);
    }
    ~tSixMaps() { MapDatabase().ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>()); }

    tMapFileRig mRig;
};

tSixMaps& _Maps() {
    static tSixMaps* maps = new tSixMaps;
    return *maps;
}

void _Report(benchmark::State& state, int64_t readsBefore) {
    const double perOperation =
        static_cast<double>(IndexRecordReads() - readsBefore) / state.iterations();
    state.counters["reads/op"] = perOperation;
    state.counters["reads/op/map"] = perOperation / kMaps;
}

void BM_MergedPosition(benchmark::State& state) {
    _Maps();
    std::mt19937 random(1);
    const int64_t before = IndexRecordReads();
    for (auto _ : state) {
        int32_t position = 0;
        GetStreetNamePosition(static_cast<int16_t>(random() % kMaps),
                              static_cast<int32_t>(random() % kNames), &position);
        benchmark::DoNotOptimize(position);
    }
    _Report(state, before);
}
BENCHMARK(BM_MergedPosition)->Unit(benchmark::kMicrosecond);

void BM_Lookup(benchmark::State& state) {
    _Maps();
    std::mt19937 random(2);
    const int64_t before = IndexRecordReads();
    for (auto _ : state) {
        tStreetName key;
        // Names of the last map, found after a Locate in every map before it.
        key.mName =
            tString(_Name((static_cast<int32_t>(random() % kNames)) * kMaps + kMaps - 1).c_str());
        tIndexRef out;
        LookupStreetName(key, &out);
        benchmark::DoNotOptimize(out);
    }
    _Report(state, before);
}
BENCHMARK(BM_Lookup)->Unit(benchmark::kMicrosecond);

void BM_LetterStep(benchmark::State& state) {
    _Maps();
    std::mt19937 random(3);
    const int64_t before = IndexRecordReads();
    for (auto _ : state) {
        tIndexRef out;
        StepStreetName(static_cast<uint8_t>(random() % 2), static_cast<int16_t>(random() % kMaps),
                       static_cast<int32_t>(random() % kNames), static_cast<int16_t>(random() % 5),
                       &out);
        benchmark::DoNotOptimize(out);
    }
    _Report(state, before);
}
BENCHMARK(BM_LetterStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
