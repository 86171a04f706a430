// Fuzz target of the highway exits and the synchronous lists: the input is opened as a QV7 map
// file on a card and placed in the catalogue's map list after a sound map with the same
// highways, and the exit details, picked-exit look-ups, next-exit searches, exit lists and name
// lists run over both. Seeds: tests/fuzz/corpus/HighwayExits/, maps with highways, exit records
// and services made by the search suites' fixture-map writer
// ("HighwayExitsFuzz --write-seeds <folder>").
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "MapFileChecks.h"
#include "indexes/IndexMaps.h"
#include "map/catalogue/MapDatabase.h"
#include "map/file/MapSymbolStore.h"
#include "search/exits/ExitDetails.h"
#include "search/exits/NextExit.h"
#include "search/indexes/MapLabelCache.h"
#include "search/lists/ExitList.h"
#include "search/lists/NameLists.h"

using namespace indextest;

namespace {

// Builds a map with two highways, four exits on the first and one on the second. The exits differ
// on purpose: the second has no number and the third is written without bands, so the seeds hold
// these cases beside the full records.
std::vector<uint8_t> _ExitMap(uint16_t version) {
    tIndexMapSpec spec;
    spec.version = version;
    spec.streets = {{"I-35", "", 0, 0}, {"I-70", "", 0, 0}, {"Main", "St", 0, 0}};
    spec.cities = {{"Austin", "Travis", "TX", "USA"}, {"Salina", "Saline", "KS", "USA"}};
    spec.highways = {0, 1};
    std::vector<tExitSpec> exits;
    for (uint32_t i = 0; i < 4; ++i) {
        tExitSpec exit;
        // The numbers come out as "10", "", "12" and "13".
        exit.number = i == 1 ? "" : std::to_string(10 + i);
        exit.second = "Town";
        exit.mile = 300 + static_cast<int32_t>(i);
        exit.order = 10 * i;
        exit.east = 4000 * static_cast<int32_t>(i);
        tServiceSpec service;
        service.names = {"Gas", "Station"};
        service.description = "Fuel";
        service.texts = {"24h"};
        exit.services = {service};
        exit.withoutBands = i == 2;
        exits.push_back(exit);
    }
    spec.exits = {exits, {exits[0]}};
    return WriteIndexMap(spec);
}

tMapFileRig* gRig = nullptr;
tRefPtr<tQV7Library> gSound;

// The sound map takes index 0 and the input index 1, which is why the loops in _Exercise run over
// maps 0 and 1.
void _Place(const tRefPtr<tQV7Library>& input) {
    tRefArray<tRefPtr<tQV7Library>> maps = tRefArray<tRefPtr<tQV7Library>>::Make(2);
    maps[0] = gSound;
    maps[1] = input;
    MapDatabase().ReplaceMaps(2, maps);
    MapDatabase().SetFirstIndexFlag(1);
}

void _Exercise() {
    tStreetName highway;
    for (const char* name : {"I-35", "I-70"}) {
        highway.mName = tString(name);
        tExitKey key;
        tString a, b, c;
        uint8_t behind = 0;
        // The search starts at east 5000, between the sound map's exits at 4000 and 8000.
        FindNextExit(tMercatorPoint(4000, 5000), 1, 2.0, highway, &key, &a, &b, &c, &behind);
    }
    // The sound map has highways 0 and 1 and at most exits 0 to 3, so both index loops also try
    // one value below the first and one past the last.
    for (int16_t map = 0; map < 2; ++map)
        for (int32_t h = -1; h < 3; ++h)
            for (int32_t x = -1; x < 5; ++x) {
                const tExitKey key{map, h, x};
                tObjectInfoResult info;
                DescribeExitKey(key, &info);
                tExitKey found;
                // Looks the described item up in the other direction, from item back to key, also
                // for keys outside the lists.
                LocateExitItem(info.mItem, &found, &highway);
                tHighwayResultList exits;
                int16_t row = 0;
                int32_t total = 0;
                ListExitsAround(key, 10, 10, &exits, &row, &total);
            }
    // Entries run from -1 to 3 while the sound map has three streets and two cities, so starts
    // before and past the lists are asked for too.
    for (int16_t map = 0; map < 2; ++map)
        for (int32_t entry = -1; entry < 4; ++entry) {
            tNameIndexEntryList names;
            tCityIndexEntryList cities;
            int16_t rows = 0, anchor = 0;
            ListStreetNames(map, entry, 6, 1, &names, &rows, &anchor);
            ListHighwayNames(map, entry, 6, 1, &names, &rows, &anchor);
            ListCities(map, entry, 6, 1, &cities, &rows, &anchor);
        }
    // Done for each input, so that labels cached from this map do not carry over to the next one
    // at the same index.
    EmptyMapLabelCache();
}

}  // namespace

void FuzzWriteSeeds(const std::string& folder) {
    // FuzzFixMapChecks leaves version 3 as it is, while 6 and 8 get both the CRC and the check
    // word.
    for (uint16_t version : {3, 6, 8})
        FuzzWriteSeed(folder, "exits-v" + std::to_string(version) + ".qv7", _ExitMap(version));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int runs = 0;
    // The sound map is opened before any input, so it is the rig's first library, the one that
    // resize(1) keeps below.
    if (!gRig) {
        gRig = new tMapFileRig;
        gSound = gRig->Open(_ExitMap(6));
    }
    _Place(gRig->OpenScratch(FuzzMapFile(data, size)));
    _Exercise();
    // The catalogue lets go of both maps here and the rig drops the input's library next, so the
    // input's map does not stay listed after its run. gSound keeps the sound map for the next
    // _Place.
    MapDatabase().ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
    gRig->mLibraries.resize(1);
    if (++runs % 1000 == 0) MapSymbolStore().Reset();
    return 0;
}
