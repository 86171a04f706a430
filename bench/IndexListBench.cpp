// The synchronous lists over 6 card maps of 250 000 street names each: a 13-row street-name
// window (the Find By Name page's rows plus one) and a 21-row exit list (10 exits before and 10
// after the reference) of a highway that every map holds, with the index records read per list
// (counted by the index readers) beside the time. Goal: each list under 5 ms, well inside the
// 50 ms key repeat that scrolls it.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "indexes/IndexMaps.h"
#include "kernel/tasks/KernelLock.h"
#include "search/exits/ExitRecords.h"
#include "search/indexes/IndexCursor.h"
#include "search/lists/ExitList.h"
#include "search/lists/NameLists.h"

using namespace indextest;

namespace {

constexpr int kMaps = 6;
constexpr int kNames = 250000;
constexpr int kExits = 200;

std::string _Name(int32_t number) {
    std::string name(5, 'A');
    for (int i = 4; i >= 0; --i, number /= 26) name[i] = static_cast<char>('A' + number % 26);
    return name;
}

// Map m holds the names m, m + kMaps, ... and highway "AAAAA" with exits whose order values
// interleave with the other maps'.
tIndexMapSpec _Map(int m) {
    tIndexMapSpec spec;
    spec.version = 8;
    spec.streets.reserve(kNames + 1);
    spec.streets.push_back(tStreetSpec{"AAAAA", "", 0, 0});
    for (int32_t j = 0; j < kNames; ++j)
        spec.streets.push_back(tStreetSpec{_Name(j * kMaps + m + 1), "", 0, 0});
    spec.highways = {0};
    std::vector<tExitSpec> exits;
    for (int32_t j = 0; j < kExits; ++j) {
        tExitSpec exit;
        exit.number = std::to_string(j);
        exit.order = static_cast<uint32_t>(j * kMaps + m);
        exit.east = 4 * (j * kMaps + m);
        exits.push_back(exit);
    }
    spec.exits = {exits};
    return spec;
}

tIndexMaps& _Maps() {
    static tIndexMaps* maps = [] {
        SetKernelLockActive(true);
        // Placed without the records' model, which would hold every name in memory.
        auto* built = new tIndexMaps;
        std::vector<tRefPtr<tQV7Library>> libraries;
        for (int m = 0; m < kMaps; ++m)
            libraries.push_back(built->mRig.Open(WriteIndexMap(_Map(m))));
        built->Place(libraries, 1);
        return built;
    }();
    return *maps;
}

// Index records (name and highway records) and exit records read per list.
void _Report(benchmark::State& state, int64_t readsBefore, int64_t exitsBefore) {
    state.counters["reads/list"] =
        static_cast<double>(IndexRecordReads() - readsBefore) / state.iterations();
    state.counters["exit reads/list"] =
        static_cast<double>(ExitRecordReads() - exitsBefore) / state.iterations();
}

void BM_StreetNameList13(benchmark::State& state) {
    _Maps();
    std::mt19937 random(1);
    const int64_t before = IndexRecordReads();
    const int64_t exitsBefore = ExitRecordReads();
    for (auto _ : state) {
        tNameIndexEntryList list;
        int16_t rows = 0, anchor = 0;
        ListStreetNames(static_cast<int16_t>(random() % kMaps),
                        static_cast<int32_t>(random() % kNames), 13, 1, &list, &rows, &anchor);
        benchmark::DoNotOptimize(rows);
    }
    _Report(state, before, exitsBefore);
}
BENCHMARK(BM_StreetNameList13)->Unit(benchmark::kMicrosecond);

void BM_ExitList21(benchmark::State& state) {
    _Maps();
    std::mt19937 random(2);
    const int64_t before = IndexRecordReads();
    const int64_t exitsBefore = ExitRecordReads();
    for (auto _ : state) {
        tHighwayResultList list;
        int16_t row = 0;
        int32_t total = 0;
        ListExitsAround(tExitKey{static_cast<int16_t>(random() % kMaps), 0,
                                 static_cast<int32_t>(random() % kExits)},
                        10, 10, &list, &row, &total);
        benchmark::DoNotOptimize(total);
    }
    _Report(state, before, exitsBefore);
}
BENCHMARK(BM_ExitList21)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
