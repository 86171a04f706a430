// The category searches over writer-made maps: request 24 with limit 40 over a category of
// 60 000 entries in 5 maps (time to the final reply, and the streams its list reads open), request
// 88 over 60 000 entries in a dense area, request 64's first page with 1500 lists and a scroll by
// one row, and the entry reads that count a run of 10 000 equal names. Goals: each nearest
// search under 50 ms; the first page and the scroll each under 20 ms (inside the 50 ms key
// repeat); the entry reads growing with the logarithm of the run.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "base/containers/RequestCounter.h"
#include "kernel/tasks/KernelLock.h"
#include "search/categories/CategoryLists.h"
#include "search/categories/CategoryMaps.h"
#include "search/categories/NameSearch.h"
#include "search/categories/NearestSearch.h"
#include "search/messages/DataSearchReplies.h"
#include "search/records/CountedResult.h"

using namespace cattest;

namespace {

int32_t gReplies = 0;
void _PostNearest(const tMailboxAddress&, const tRefPtr<tNearestReply>&) { ++gReplies; }
tNameSearchResult gPage;
void _PostNames(const tMailboxAddress&, const tRefPtr<tNameSearchReply>& reply) {
    ++gReplies;
    if (const tNameSearchResult* page = ResultOf<tNameSearchResult>(*reply)) gPage = *page;
}
const tNearestSearchHooks kHooks{nullptr, nullptr, _PostNearest};

// count places of one kind in a square of side round (0, 0), named in random order.
tCategoryMapSpec _Spread(std::mt19937& random, int32_t count, int32_t side, int32_t kinds = 1) {
    tCategoryMapSpec spec;
    spec.version = 8;
    for (int32_t k = 0; k < kinds; ++k) spec.kinds.push_back({"Food", "S" + std::to_string(k)});
    std::uniform_int_distribution<int32_t> d(-side / 2, side / 2);
    for (int32_t i = 0; i < count; ++i)
        spec.places.push_back({"Place " + std::to_string(random() % 100000), d(random), d(random),
                               static_cast<uint16_t>(i % kinds)});
    return spec;
}

class tFixture {
public:
    explicit tFixture(const std::vector<tCategoryMapSpec>& maps) {
        SetKernelLockActive(true);
        SetNearestSearchHooks(&kHooks);
        SetNameSearchPost(_PostNames);
        mMaps.Install(maps);
    }
    tCategoryMaps mMaps;
};

void NearestFromLists(benchmark::State& state) {
    std::mt19937 random(1);
    std::vector<tCategoryMapSpec> maps;
    for (int32_t m = 0; m < 5; ++m) maps.push_back(_Spread(random, 12000, 2000000));
    static tFixture* fixture = new tFixture(maps);
    (void)fixture;
    const int64_t opensBefore = CategoryStreamOpens();
    int64_t runs = 0;
    for (auto _ : state) {
        gReplies = 0;
        SearchNearest(NextRequestNumber(), 1, 0, tString("Food"), tString(), false, tString(),
                      false, tPosition(), 40, kNoMailbox);
        benchmark::DoNotOptimize(gReplies);
        ++runs;
    }
    state.counters["stream opens"] =
        static_cast<double>(CategoryStreamOpens() - opensBefore) / static_cast<double>(runs);
}
BENCHMARK(NearestFromLists)->Unit(benchmark::kMillisecond);

void NearestByTextDense(benchmark::State& state) {
    std::mt19937 random(2);
    static tFixture* fixture = new tFixture({_Spread(random, 60000, 60000)});
    (void)fixture;
    for (auto _ : state) {
        SearchNearestByText(NextRequestNumber(), 1, 0, tString("Food"), tString(), false,
                            tString("place 1"), tPosition(), 1000, 26, kNoMailbox);
    }
}
BENCHMARK(NearestByTextDense)->Unit(benchmark::kMillisecond);

void NamesFirstPageAndScroll(benchmark::State& state) {
    std::mt19937 random(3);
    // 1500 lists: 5 maps of 300 subcategories.
    std::vector<tCategoryMapSpec> maps;
    for (int32_t m = 0; m < 5; ++m) maps.push_back(_Spread(random, 3000, 2000000, 300));
    static tFixture* fixture = new tFixture(maps);
    (void)fixture;
    for (auto _ : state) {
        SearchNames(NextRequestNumber(), 0, tString("Food"), tString(), false, tString("Place 5"),
                    12, 5, kNoMailbox);
    }
}
BENCHMARK(NamesFirstPageAndScroll)->Unit(benchmark::kMillisecond);

void NamesScrollByOneRow(benchmark::State& state) {
    std::mt19937 random(3);
    std::vector<tCategoryMapSpec> maps;
    for (int32_t m = 0; m < 5; ++m) maps.push_back(_Spread(random, 3000, 2000000, 300));
    static tFixture* fixture = new tFixture(maps);
    (void)fixture;
    SearchNames(NextRequestNumber(), 0, tString("Food"), tString(), false, tString("Place 5"), 12,
                5, kNoMailbox);
    const tNameSearchResult page = gPage;
    for (auto _ : state) {
        tNameSearchResult next;
        int16_t moved = 0;
        ScrollNameList(0, tString("Food"), tString(), false, page, 1, &next, &moved);
        benchmark::DoNotOptimize(moved);
    }
}
BENCHMARK(NamesScrollByOneRow)->Unit(benchmark::kMillisecond);

void RunOfEqualNames(benchmark::State& state) {
    tCategoryMapSpec spec;
    spec.kinds = {{"Food", ""}};
    const int32_t run = static_cast<int32_t>(state.range(0));
    spec.places.push_back({"Aaa", 0, 0, 0});
    for (int32_t i = 0; i < run; ++i) spec.places.push_back({"Same", i, i, 0});
    spec.places.push_back({"Zzz", 0, 0, 0});
    tFixture fixture({spec});
    int64_t reads = 0, runs = 0;
    for (auto _ : state) {
        const int64_t before = NameSearchEntryReads();
        SearchNames(NextRequestNumber(), 0, tString("Food"), tString(), false, tString("Same"), 5,
                    1, kNoMailbox);
        reads += NameSearchEntryReads() - before;
        ++runs;
    }
    state.counters["entry reads"] = static_cast<double>(reads) / static_cast<double>(runs);
}
BENCHMARK(RunOfEqualNames)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
