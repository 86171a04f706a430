// Fixture maps for the category searches: map files written by the test map-file writer whose
// point (or area) features lie both in one block-grid cell of a region (for the spatial search)
// and in the name-sorted category list of their definition (for the list walk and the name
// search), placed in the catalogue's map list with the category outputs given per definition.
// The places each map holds are kept as the model the brute-force checks read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "map/file/QV7Library.h"
#include "support/MapFileWriter.h"
#include "support/map/MapFileRig.h"

namespace cattest {

struct tKindSpec {
    std::string category;
    std::string subcategory;
    bool area = false;
    uint8_t output = 3;  // the category outputs' byte of the definition
    bool bands = true;   // a point style with one band, or none
    // Feature records carry the tags of their definition: without the geometry tag a point has
    // no position of its own; with the value group it has an address and a phone.
    bool positioned = true;
    bool valueGroup = false;
    // kTideStationKind or kCurrentStationKind: the places are stations of the map's station
    // section (tCategoryMapSpec::stations), each naming its station number.
    uint32_t station = 0;
    // Map Places offers the kind's category and subcategory (the definition's flag bit 0).
    bool offered = false;
    // The colour of the outline round the label's text (none written when 0, black).
    uint8_t labelOutline = 0;
};

inline constexpr uint32_t kTideStationKind = 0x2000;
inline constexpr uint32_t kCurrentStationKind = 0x4000;

struct tPlaceSpec {
    std::string name;
    int32_t northing = 0;
    int32_t easting = 0;
    uint16_t kind = 0;  // index into the map's kinds
    // The value group (kinds with one): phone, first label, house number, second label.
    uint64_t phone = 0;
    uint32_t firstLabel = 0;
    int32_t houseNumber = -3;
    uint32_t secondLabel = 0;
    uint32_t station = 0;  // kinds of stations
};

struct tCategoryMapSpec {
    uint16_t version = 6;
    std::vector<tKindSpec> kinds;
    std::vector<tPlaceSpec> places;
    std::vector<std::string> words;
    std::optional<tStationSectionSpec> stations;  // version 7 and later
};

// The writer's spec of a fixture map (for tests that damage it before writing).
tMapFileSpec CategoryMapSpec(const tCategoryMapSpec& spec);

class tCategoryMaps {
public:
    tCategoryMaps() = default;
    // Empties the catalogue's map list and the category outputs.
    ~tCategoryMaps();
    tCategoryMaps(const tCategoryMaps&) = delete;
    tCategoryMaps& operator=(const tCategoryMaps&) = delete;

    // Replaces the catalogue's map list with these maps, in this order; false when one did not
    // open.
    bool Install(const std::vector<tCategoryMapSpec>& maps);
    // The same with written files (outputs 3 for every definition unless given per map).
    bool InstallFiles(const std::vector<std::vector<uint8_t>>& files,
                      const std::vector<std::vector<uint8_t>>& outputs = {});

    tMapFileRig mRig;
    std::vector<tCategoryMapSpec> mSpecs;
};

std::string Text(const tString& text);
tString T(const std::string& text);

}  // namespace cattest
