// Fuzz target of the street, intersection and address searches: the input is opened as a QV7
// map file on a card and placed in the catalogue's map list after a sound street map, and the
// three searches run over both (street lines with their point lists, address ranges and
// name-part indexes, place records, street-name index records). Seeds:
// tests/fuzz/corpus/StreetSearches/, street maps made by the tests' street-map writer
// ("StreetSearchesFuzz --write-seeds <folder>").
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "MapFileChecks.h"
#include "map/catalogue/MapDatabase.h"
#include "map/file/MapSymbolStore.h"
#include "search/indexes/MapLabelCache.h"
#include "search/streets/AddressSearch.h"
#include "search/streets/IntersectionSearch.h"
#include "search/streets/StreetSearch.h"
#include "support/map/MapFileRig.h"
#include "support/map/StreetMap.h"

namespace {

using namespace streetmap;

std::vector<uint8_t> _StreetMap(uint16_t version) {
    tStreetMapSpec spec;
    spec.version = version;
    spec.places = {{"SPRINGFIELD", "", "IL", "USA", "62701"}, {"OGDENVILLE", "", "IL", "USA", "1"}};
    tStreetFeatureSpec main;
    main.definition = kTwoSides;
    main.first = {0, 0};
    main.deltas = {{100, 0}, {0, 0}, {5, 5}, {100, 20}};
    main.ranges = {{1, 2, {101, 98, 100, 98}}, {4, 2, {2, 50}}};
    main.left = 0;
    main.right = 1;
    main.firstPlace = 0;
    main.secondPlace = 1;
    tStreetFeatureSpec oak;
    oak.definition = kOneSide;
    oak.first = {50, -50};
    oak.deltas = {{0, 100}};
    oak.ranges = {{8, 1, {1, 10, 2, 10}}};
    oak.one = 1;
    spec.entries = {tStreetEntrySpec{"MAIN ST", "Rd", 0x12, {main}},
                    tStreetEntrySpec{"MAIN ST N", "", 0, {main}},
                    tStreetEntrySpec{"OAK ST", "", 0, {oak}}};
    return WriteStreetMap(spec);
}

tMapFileRig* gRig = nullptr;
tRefPtr<tQV7Library> gSound;

void _Exercise() {
    tStreetQuery any;
    any.mAnyPlace = true;
    any.mAnyPostalCode = true;
    tStreetQuery place;
    place.mPlace.mCity = tString("SPRINGFIELD");
    place.mPostalCode = tString("62701");
    tStreetName main;
    main.mName = tString("MAIN ST");
    FindStreets(main, any);
    FindStreets(main, place);
    FindIntersections(tString("MAIN ST"), tString("OAK ST"), any);
    FindIntersections(tString("OAK ST"), tString("MAIN ST"), place);
    for (int32_t number : {5, 105, 150, -3}) {
        FindAddresses(number, main, tSearchName());
        FindAddresses(number, main, place.mPlace);
    }
    EmptyMapLabelCache();
}

}  // namespace

void FuzzWriteSeeds(const std::string& folder) {
    for (uint16_t version : {6, 8})
        FuzzWriteSeed(folder, "streets-v" + std::to_string(version) + ".qv7", _StreetMap(version));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int runs = 0;
    if (!gRig) {
        gRig = new tMapFileRig;
        gSound = gRig->Open(_StreetMap(8));
    }
    tRefArray<tRefPtr<tQV7Library>> maps = tRefArray<tRefPtr<tQV7Library>>::Make(2);
    maps[0] = gSound;
    maps[1] = gRig->OpenScratch(FuzzMapFile(data, size));
    MapDatabase().ReplaceMaps(2, maps);
    _Exercise();
    MapDatabase().ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
    gRig->mLibraries.resize(1);
    if (++runs % 1000 == 0) MapSymbolStore().Reset();
    return 0;
}
