// Fuzz target of the merged name indexes: the input is opened as a QV7 map file on a card and
// placed in the catalogue's map list after a sound map, and every index operation (counts,
// first entries, positions, letter steps, lookups, entry readers) and the label texts run over
// both. Seeds: tests/fuzz/corpus/NameIndexes/, maps with street names, cities, highways and
// words made by the tests' map-file writer ("NameIndexesFuzz --write-seeds <folder>").
#include "search/indexes/NameIndexes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "MapFileChecks.h"
#include "map/catalogue/MapDatabase.h"
#include "map/file/MapSymbolStore.h"
#include "search/indexes/IndexEntryReaders.h"
#include "search/indexes/MapLabelCache.h"
#include "support/MapFileWriter.h"
#include "support/map/MapFileRig.h"

namespace {

// Street names, cities and words in index order, and highways on two of the streets.
std::vector<uint8_t> _IndexMap(uint16_t version) {
    tMapFileSpec spec = SampleMapSpec(version);
    spec.textRecords.clear();
    for (const char* name : {"Ash", "Elm", "I-35", "Main", "Oak"})
        spec.textRecords.push_back(
            tTextRecordSpec{name, "St", 0x12, std::vector<tIndexHeaderSpec>{{1, 2, 3, 3}}});
    spec.names = {tFeatureNameSpec{{"Austin", "Travis", "TX", "USA"}, 0},
                  tFeatureNameSpec{{"Boston", "Suffolk", "MA", "USA"}, 0}};
    spec.firstIndexRecords = {HighwayRecord(3, {{100, 0, 1}}), HighwayRecord(4)};
    spec.words = {"I- 35", "Main", "Street"};
    return WriteMapFile(spec);
}

tMapFileRig* gRig = nullptr;
tRefPtr<tQV7Library> gSound;

void _Place(const tRefPtr<tQV7Library>& input) {
    tRefArray<tRefPtr<tQV7Library>> maps = tRefArray<tRefPtr<tQV7Library>>::Make(2);
    maps[0] = gSound;
    maps[1] = input;
    MapDatabase().ReplaceMaps(2, maps);
    MapDatabase().SetFirstIndexFlag(1);
}

void _Exercise() {
    int32_t count = 0;
    tIndexRef ref;
    CountStreetNames(&count);
    CountCities(&count);
    CountHighways(&count);
    FirstStreetName(&ref);
    FirstCity(&ref);
    FirstHighway(&ref);
    tStreetName street;
    street.mName = tString("Main");
    LookupStreetName(street, &ref);
    LookupHighway(street, &ref);
    tSearchName city;
    city.mCity = tString("Boston");
    LookupCity(city, &ref);
    for (int16_t map = 0; map < 2; ++map)
        for (int32_t entry = 0; entry < 6; ++entry) {
            int32_t position = 0;
            GetStreetNamePosition(map, entry, &position);
            GetCityPosition(map, entry, &position);
            GetHighwayPosition(map, entry, &position);
            for (uint8_t next = 0; next < 2; ++next) {
                StepStreetName(next, map, entry, static_cast<int16_t>(entry % 3), &ref);
                StepCity(next, map, entry, static_cast<int16_t>(entry % 3), &ref);
                StepHighway(next, map, entry, static_cast<int16_t>(entry % 3), &ref);
            }
            ReadHighwayEntry(map, entry, &street);
            ReadCityEntry(map, entry, &city);
            CachedMapLabelText(map, entry);
        }
    EmptyMapLabelCache();
}

}  // namespace

void FuzzWriteSeeds(const std::string& folder) {
    for (uint16_t version : {3, 6, 8})
        FuzzWriteSeed(folder, "indexes-v" + std::to_string(version) + ".qv7", _IndexMap(version));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int runs = 0;
    if (!gRig) {
        gRig = new tMapFileRig;
        gSound = gRig->Open(_IndexMap(6));
    }
    _Place(gRig->OpenScratch(FuzzMapFile(data, size)));
    _Exercise();
    MapDatabase().ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
    gRig->mLibraries.resize(1);
    if (++runs % 1000 == 0) MapSymbolStore().Reset();
    return 0;
}
