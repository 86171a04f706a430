// Fixture maps for the name-index suites: map files written by the test map-file writer from
// lists of street names, cities, highways and words (written in index order), opened by the
// map-file rig and placed in the catalogue's map list as a scan would leave it (the highway-data
// flag set when a map other than the built-in background map has a highway table). The sorted
// records each map holds are kept as the model the brute-force checks read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "events/requests/SearchName.h"
#include "events/requests/StreetName.h"
#include "support/map/MapFileRig.h"

namespace indextest {

struct tStreetSpec {
    std::string name;
    std::string type;
    int32_t prefix = 0;
    int32_t suffix = 0;
};

struct tCitySpec {
    std::string city;
    std::string county;
    std::string state;
    std::string country;
};

struct tIndexMapSpec {
    uint16_t version = 6;
    // The built-in background map ("BakRom1" on the built-in device).
    bool background = false;
    std::vector<tStreetSpec> streets;
    std::vector<tCitySpec> cities;
    // Highways by their street's position in streets.
    std::vector<int32_t> highways;
    // Without a highway table the map declares no highway data.
    bool highwayTable = true;
    std::vector<std::string> words;
};

tStreetName Street(const tStreetSpec& spec, uint16_t version);
tSearchName City(const tCitySpec& spec);

// The file bytes of a fixture map; model receives its sorted records when given.
struct tIndexModel {
    std::vector<tStreetName> streets;
    std::vector<tSearchName> cities;
    std::vector<tStreetName> highways;
};
std::vector<uint8_t> WriteIndexMap(const tIndexMapSpec& spec, tIndexModel* model = nullptr);

class tIndexMaps {
public:
    tIndexMaps() = default;
    // Empties the catalogue's map list and the label cache.
    ~tIndexMaps();
    tIndexMaps(const tIndexMaps&) = delete;
    tIndexMaps& operator=(const tIndexMaps&) = delete;

    // Replaces the catalogue's map list with these maps, in this order.
    void Install(const std::vector<tIndexMapSpec>& maps);
    // Places opened libraries (null entries allowed) with the given highway-data flag.
    void Place(const std::vector<tRefPtr<tQV7Library>>& maps, uint8_t highwayFlag);

    tMapFileRig mRig;
    std::vector<tIndexModel> mModels;
    std::vector<tIndexMapSpec> mSpecs;
};

}  // namespace indextest
