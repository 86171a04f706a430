// Fixture maps for the name-index suites: map files written by the test map-file writer from
// lists of street names, cities, highways and words (written in index order), opened by the
// map-file rig and placed in the catalogue's map list as a scan would leave it (the highway-data
// flag set when a map other than the built-in background map has a highway table). The sorted
// records each map holds are kept as the model the brute-force checks read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "events/requests/SearchName.h"
#include "events/requests/StreetName.h"
#include "support/MapFileWriter.h"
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

// A service of an exit: its name words, kind, description word and further words (texts of the
// map's word table, added to it by the writer) and its symbol number.
struct tServiceSpec {
    std::vector<std::string> names;
    int8_t kind = 0;
    std::string description;
    std::vector<std::string> texts;
    uint32_t symbol = 0;
};

// An exit point record of a highway: its number text, second text (a word of the second word
// list; none when empty), mile number (the point's value), order value and position.
struct tExitSpec {
    std::string number;
    std::string second;
    int32_t mile = 0;
    uint32_t order = 0;
    int32_t north = 0;
    int32_t east = 0;
    std::vector<tServiceSpec> services;
    // Written with the exit definition that has no bands.
    bool withoutBands = false;
    // The definition index the highway's exit item names instead of the exit definition.
    std::optional<uint16_t> definition;
};

// The exit definitions of a fixture map: a point style with one band and one without bands.
inline constexpr uint16_t kExitDefinition = 4;
inline constexpr uint16_t kBandlessExitDefinition = 5;
// The multiplier of exit coordinates.
inline constexpr int32_t kExitMultiplier = 4;

struct tIndexMapSpec {
    uint16_t version = 6;
    // The built-in background map ("BakRom1" on the built-in device).
    bool background = false;
    std::vector<tStreetSpec> streets;
    std::vector<tCitySpec> cities;
    // Highways by their street's position in streets.
    std::vector<int32_t> highways;
    // The exits of each highway (by its position in highways; fewer lists give one dummy exit
    // item each).
    std::vector<std::vector<tExitSpec>> exits;
    // Without a highway table the map declares no highway data.
    bool highwayTable = true;
    std::vector<std::string> words;
    // A pickable line in a level-2 region named by the street-name slot of highway
    // pickHighway (its position in highways; -1: none), from pickStart (easting, northing) 2000
    // units east.
    int32_t pickHighway = -1;
    tSpecPoint pickStart{8000, 12100};
    // The station section (version 7 and later).
    std::optional<tStationSectionSpec> stations;
};

tStreetName Street(const tStreetSpec& spec, uint16_t version);
tSearchName City(const tCitySpec& spec);

// The file bytes of a fixture map; model receives its sorted records when given.
struct tIndexModel {
    std::vector<tStreetName> streets;
    std::vector<tSearchName> cities;
    std::vector<tStreetName> highways;
};
// The exit definitions and one exit's feature record on the highway of a street-name slot (its
// texts added to words).
tDefinitionSpec ExitDefinition(bool withBands);
std::vector<uint8_t> ExitRecord(const tExitSpec& exit, uint32_t highwaySlot,
                                std::vector<std::string>* words);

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
