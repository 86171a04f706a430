// Fuzz target of the category searches: the input is opened as a QV7 map file on a card, placed
// alone in the catalogue's map list with every definition searchable, and the nearest searches
// (list walk and spatial), the name search and the page scroll run over its category lists
// (entry counts and offsets, entry names, point and area records, value groups). Seeds:
// tests/fuzz/corpus/CategorySearches/, maps made by the search suites' category-map writer
// ("CategorySearchesFuzz --write-seeds <folder>").
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "MapFileChecks.h"
#include "base/containers/RequestCounter.h"
#include "map/catalogue/MapDatabase.h"
#include "map/file/MapSymbolStore.h"
#include "search/categories/CategoryMaps.h"
#include "search/categories/NameSearch.h"
#include "search/categories/NearestSearch.h"
#include "search/indexes/MapLabelCache.h"
#include "search/messages/DataSearchReplies.h"
#include "search/records/CountedResult.h"

namespace {

using namespace cattest;

tNameSearchResult gPage;
void _DropNearest(const tMailboxAddress&, const tRefPtr<tNearestReply>&) {}
void _KeepPage(const tMailboxAddress&, const tRefPtr<tNameSearchReply>& reply) {
    if (const tNameSearchResult* page = ResultOf<tNameSearchResult>(*reply)) gPage = *page;
}
const tNearestSearchHooks kHooks{nullptr, nullptr, _DropNearest};

std::vector<uint8_t> _Seed(uint16_t version, int32_t places) {
    tCategoryMapSpec spec;
    spec.version = version;
    spec.kinds = {{"Food", "", false, 3},
                  {"Food", "Parks", true, 3},
                  {"Food", "Phones", false, 3, true, true, true}};
    spec.words = {"", "Elm", "St"};
    for (int32_t i = 0; i < places; ++i)
        spec.places.push_back({"Place " + std::to_string(i % 7), 300 * i, -200 * i,
                               static_cast<uint16_t>(i % 3), 5551234567ull, 1,
                               static_cast<int32_t>(i), 2});
    return WriteMapFile(CategoryMapSpec(spec));
}

tMapFileRig* gRig = nullptr;

void _Exercise() {
    const tString food("Food");
    SearchNearest(NextRequestNumber(), 1, 0, food, tString(), false, tString(), false, tPosition(),
                  5, kNoMailbox);
    SearchNearest(NextRequestNumber(), 1, 0, food, tString(), false, tString("Place 3"), true,
                  tPosition(), 5, kNoMailbox);
    SearchNearestByText(NextRequestNumber(), 1, 0, food, tString(), false, tString("ace"),
                        tPosition(), 50, 26, kNoMailbox);
    gPage = tNameSearchResult();
    SearchNames(NextRequestNumber(), 0, food, tString(), false, tString("Place 2"), 4, 1,
                kNoMailbox);
    tNameSearchResult next;
    int16_t moved = 0;
    ScrollNameList(0, food, tString(), false, gPage, 2, &next, &moved);
    ScrollNameList(0, food, tString(), false, gPage, -3, &next, &moved);
    EmptyMapLabelCache();
}

}  // namespace

void FuzzWriteSeeds(const std::string& folder) {
    for (uint16_t version : {3, 6, 8})
        FuzzWriteSeed(folder, "categories-v" + std::to_string(version) + ".qv7",
                      _Seed(version, 12));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int runs = 0;
    if (!gRig) {
        gRig = new tMapFileRig;
        SetNearestSearchHooks(&kHooks);
        SetNameSearchPost(_KeepPage);
    }
    tRefPtr<tQV7Library> map = gRig->OpenScratch(FuzzMapFile(data, size));
    if (map && map->IsUsable()) {
        map->SetMapIndex(0);
        tRefArray<tRefPtr<tQV7Library>> maps = tRefArray<tRefPtr<tQV7Library>>::Make(1);
        maps[0] = map;
        tRefArray<tRefArray<uint8_t>> outputs = tRefArray<tRefArray<uint8_t>>::Make(1);
        outputs[0] = tRefArray<uint8_t>::Make(map->DefinitionCount());
        for (int16_t d = 0; d < map->DefinitionCount(); ++d) outputs[0][d] = 3;
        MapDatabase().ReplaceMaps(1, maps);
        MapDatabase().SetCategoryOutputsForTests(outputs);
        _Exercise();
        MapDatabase().SetCategoryOutputsForTests(tRefArray<tRefArray<uint8_t>>());
        MapDatabase().ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
    }
    gRig->mLibraries.clear();
    tQV7Library::ForgetCachedDefinitions();
    if (++runs % 1000 == 0) MapSymbolStore().Reset();
    return 0;
}
