// The street searches on large street maps: request 35 for two common street names of 300
// index records each in two maps (every pair of records and maps walked; the boxes keep most
// line pairs from the exact crossing test), and request 45 on a street of 5000 segments, one
// address range each, with the number on the last one. Goal: each under 50 ms, as the nearest
// searches.
#include <benchmark/benchmark.h>

#include "kernel/tasks/KernelLock.h"
#include "map/catalogue/MapDatabase.h"
#include "search/streets/AddressSearch.h"
#include "search/streets/IntersectionSearch.h"
#include "support/map/MapFileRig.h"
#include "support/map/StreetMap.h"

namespace {

using namespace streetmap;

constexpr int32_t kRecords = 300;
constexpr int32_t kSegments = 5000;

tStreetFeatureSpec _Line(int32_t x, int32_t y, int16_t dx, int16_t dy) {
    tStreetFeatureSpec f;
    f.definition = kNoPlace;
    f.first = {x, y};
    f.deltas = {{dx, dy}};
    return f;
}

// First-street records run east-west in the west, second-street records north-south in the
// east; map m shifts them so that the two maps' boxes meet only at a few crossings.
std::vector<uint8_t> _CommonNames(int32_t m) {
    tStreetMapSpec spec;
    for (int32_t i = 0; i < kRecords; ++i) {
        spec.entries.push_back(
            tStreetEntrySpec{"A ST", "", 0, {_Line(m * 50, i * 20, 100, 0)}});
        spec.entries.push_back(
            tStreetEntrySpec{"B ST", "", 0, {_Line(10000 + i * 20, m * 50, 0, 100)}});
    }
    // Three crossings.
    spec.entries.push_back(tStreetEntrySpec{"B ST", "", 0, {_Line(50, -10, 0, 100)}});
    return WriteStreetMap(spec);
}

std::vector<uint8_t> _LongStreet() {
    tStreetMapSpec spec;
    tStreetFeatureSpec f;
    f.definition = kNoPlace;
    for (int32_t i = 0; i < kSegments; ++i) {
        f.deltas.push_back({10, static_cast<int16_t>(i % 3)});
        // Each range continues the numbers of the one before: 2 to 10 on each side.
        f.ranges.push_back(tSegmentSpec{1, 1, {2, 8, 2, 8}});
    }
    spec.entries = {tStreetEntrySpec{"MAIN ST", "", 0, {f}}};
    return WriteStreetMap(spec);
}

class tStreetMaps {
public:
    tStreetMaps() {
        SetKernelLockActive(true);
        mLibraries.push_back(mRig.Open(_CommonNames(0)));
        mLibraries.push_back(mRig.Open(_CommonNames(1)));
        mLibraries.push_back(mRig.Open(_LongStreet()));
    }

    void Place(std::initializer_list<int32_t> which) {
        tRefArray<tRefPtr<tQV7Library>> maps =
            tRefArray<tRefPtr<tQV7Library>>::Make(static_cast<int32_t>(which.size()));
        int32_t k = 0;
        for (int32_t i : which) maps[k++] = mLibraries[static_cast<size_t>(i)];
        MapDatabase().ReplaceMaps(static_cast<int16_t>(which.size()), maps);
    }

    tMapFileRig mRig;
    std::vector<tRefPtr<tQV7Library>> mLibraries;
};

tStreetMaps& _Maps() {
    static tStreetMaps* maps = new tStreetMaps;
    return *maps;
}

void BM_IntersectionsOfCommonNames(benchmark::State& state) {
    _Maps().Place({0, 1});
    tStreetQuery query;
    query.mAnyPlace = true;
    query.mAnyPostalCode = true;
    for (auto _ : state) {
        const tIntersectionResultList list =
            FindIntersections(tString("A ST"), tString("B ST"), query);
        benchmark::DoNotOptimize(list.mCount);
        state.counters["results"] = list.mCount;
    }
}
BENCHMARK(BM_IntersectionsOfCommonNames)->Unit(benchmark::kMillisecond);

void BM_AddressOnLongStreet(benchmark::State& state) {
    _Maps().Place({2});
    tStreetName street;
    street.mName = tString("MAIN ST");
    // On the last range: both sides hold the even numbers 49992 to 50000.
    const int32_t number = 10 * (kSegments - 1) + 6;
    for (auto _ : state) {
        const tAddressResultList list = FindAddresses(number, street, tSearchName());
        benchmark::DoNotOptimize(list.mCount);
        state.counters["results"] = list.mCount;
    }
}
BENCHMARK(BM_AddressOnLongStreet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
