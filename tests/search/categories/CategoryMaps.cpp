/*
 * Builds small map files from a list of kinds and places and puts them into the map catalogue.
 * CategoryMapSpec turns each kind into a definition and each place into a feature record, which it
 * stores twice: in the region's single grid cell and in the feature data that the category lists
 * point into. Definition and records are made from the same style, so their tags agree. Install
 * writes the files and passes them to InstallFiles, which empties the catalogue and the caches
 * before it opens the new maps and swaps them in. A kind's index serves throughout as its
 * definition number.
 */
#include "CategoryMaps.h"

#include <algorithm>
#include <numeric>

#include "base/text/Char16.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapExclusiveSection.h"
#include "search/indexes/MapLabelCache.h"
#include "support/MapBytes.h"
#include "support/MapStyleWriter.h"

namespace cattest {

namespace {

constexpr double kHuge = 1000000.0;
constexpr uint8_t kOffered = 0x01;
constexpr uint8_t kSearchable = 0x02;
constexpr uint32_t kLabelTag = 0x0001;
constexpr uint32_t kGeometryTag = 0x0010;
constexpr uint32_t kValueGroupTag = 0x0080;

// The feature tag is put together from the kind's options: a plain positioned kind gets 0x0001 |
// 0x0010 = 0x0011, a value group makes it 0x0091, and a tide station without one 0x2011. The
// station value is merged in as it is, so it must be 0 or one of the two station constants.
tPointStyleSpec _PointStyle(const tKindSpec& kind) {
    const bool bands = kind.bands;
    tPointStyleSpec style;
    style.mFeatureTag = kLabelTag | (kind.positioned ? kGeometryTag : 0) |
                        (kind.valueGroup ? kValueGroupTag : 0) | kind.station;
    // The 0x0004 bit is set just when a band is added below, so the tag and the band list agree.
    style.mTag = 0x0008 | (bands ? 0x0004 : 0);
    if (bands) {
        tPointBandSpec band;
        band.mTag = 0x01 | 0x02 | 0x04 | 0x08;
        band.upperLimit = kHuge;
        band.lowerLimit = 0.0;
        band.pass = 255;
        band.record.mTag = 0x04 | 0x20;
        band.record.bytes[0] = 0x01;
        band.record.bytes[3] = 8;
        // The tag bit and the byte go together: with an outline the record's tag grows from 0x24
        // to 0x34, without one neither is set.
        if (kind.labelOutline != 0) {
            band.record.mTag |= 0x10;
            band.record.bytes[2] = kind.labelOutline;
        }
        style.bands.push_back(band);
    }
    style.geometryStyle.mFeatureTag = 0x01;
    style.geometryStyle.mTag = 0x10;
    style.geometryStyle.valueWord = 1;
    return style;
}

// Takes no kind, so the bands, positioned, valueGroup, station and labelOutline settings have no
// effect on an area kind.
tAreaStyleSpec _AreaStyle() {
    tAreaStyleSpec style;
    style.mFeatureTag = 0x01 | 0x04;
    style.mTag = 0x02 | 0x04;
    tAreaBandSpec band;
    band.mTag = 0x01 | 0x02 | 0x04 | 0x08;
    band.upperLimit = kHuge;
    band.lowerLimit = 0.0;
    band.pass = 255;
    band.record.mTag = 0x01 | 0x04;
    band.record.color = 1;
    band.record.pattern = 0xFFFFFFFF;
    style.bands.push_back(band);
    style.geometry.mFeatureTag = 0x0001;
    style.geometry.mTag = 0x10;
    style.geometry.valueWord = 1;
    return style;
}

std::vector<uint8_t> _PointRecord(const tPointStyleSpec& style, const tPlaceSpec& place) {
    // The record starts as a copy of the definition's style, and the same feature tag is passed to
    // the writer, which keeps the record's fields in step with its definition.
    tPointStyleSpec record = style;
    record.label = place.name;
    record.format = style.geometryStyle.mFeatureTag | kWriterLoaded;
    record.geometry.points = {{place.easting, place.northing}};
    record.geometry.signedBytes = {0};
    // Both fields take the same number; the station bit in the feature tag tells tide from
    // current.
    record.tideStation = place.station;
    record.currentStation = place.station;
    if (style.mFeatureTag & kValueGroupTag) {
        record.groupValue = place.phone;
        record.groupFirst = place.firstLabel;
        record.groupSecond = place.houseNumber;
        record.groupThird = place.secondLabel;
    }
    tMapBytes out;
    WriteFeatureRecord(out, record, style.mFeatureTag);
    return out.mBytes;
}

std::vector<uint8_t> _AreaRecord(const tAreaStyleSpec& style, const tPlaceSpec& place) {
    tAreaStyleSpec record = style;
    record.label = place.name;
    record.format = style.geometry.mFeatureTag | kWriterLoaded;
    tGeometrySpec ring;
    // The place is the ring's low corner, not its centre. The four entries after it add up to
    // zero: read as steps from (500,700), they go to (510,700), (510,710), (500,710) and back to
    // the start.
    ring.points = {{place.easting, place.northing}, {10, 0}, {0, 10}, {-10, 0}, {0, -10}};
    record.rings = {ring};
    tMapBytes out;
    WriteFeatureRecord(out, record, style.mFeatureTag);
    return out.mBytes;
}

}  // namespace

tMapFileSpec CategoryMapSpec(const tCategoryMapSpec& spec) {
    tMapFileSpec file = SampleMapSpec(spec.version);
    // The sample's own notices, definitions and categories go, so that definition numbers start at
    // 0 with the first kind. Fields not set below keep the sample's values.
    file.notices.clear();
    file.definitions.clear();
    file.categories.clear();
    file.words = spec.words;
    file.stations = spec.stations;
    for (const tKindSpec& kind : spec.kinds) {
        tDefinitionSpec d;
        d.type = kind.area ? 3 : 1;
        d.name = kind.category;
        d.secondName = kind.subcategory;
        d.upperLimit = kHuge;
        // Layer 300 has to appear in the region's layer table below as well; change both together.
        d.layer = 300;
        d.lowestLayer = 300;
        d.passCount = 1;
        d.flags = kSearchable | (kind.offered ? kOffered : 0);
        if (kind.area)
            d.area = _AreaStyle();
        else
            d.point = _PointStyle(kind);
        file.definitions.push_back(DefinitionResource(d, spec.version));
    }

    // The features: one copy in the block cell, one in the feature data of the lists.
    int32_t minY = 0, minX = 0, maxY = 1, maxX = 1;
    bool first = true;
    std::vector<tEntrySpec> cell;
    std::vector<uint32_t> featureAt(spec.places.size());
    for (size_t i = 0; i < spec.places.size(); ++i) {
        const tPlaceSpec& place = spec.places[i];
        // A place whose kind is outside the list throws here instead of producing a broken file.
        const tKindSpec& kind = spec.kinds.at(place.kind);
        std::vector<uint8_t> bytes =
            kind.area ? _AreaRecord(_AreaStyle(), place) : _PointRecord(_PointStyle(kind), place);
        // The offset is taken before the record is appended. With nothing in front, records of 20
        // and 24 bytes start at 0 and 20.
        featureAt[i] = static_cast<uint32_t>(file.featureData.size());
        file.featureData.insert(file.featureData.end(), bytes.begin(), bytes.end());
        tEntrySpec entry;
        entry.definition = place.kind;
        entry.data = bytes;
        cell.push_back(entry);
        // The first place replaces the starting bounds, so places far from the origin do not
        // stretch the region back to it.
        if (first) {
            minY = maxY = place.northing;
            minX = maxX = place.easting;
            first = false;
        }
        minY = std::min(minY, place.northing);
        maxY = std::max(maxY, place.northing);
        minX = std::min(minX, place.easting);
        maxX = std::max(maxX, place.easting);
    }
    // The margin keeps places off the region's edge, leaves room for the 10-unit area rings and
    // gives a single place a cell of 200 by 200. Places at northing 0, easting 0 and northing 700,
    // easting -300 give the corners (-400,-100) and (100,800).
    const tSpecPoint low{minX - 100, minY - 100};
    const tSpecPoint high{maxX + 100, maxY + 100};
    tMapIndexEntrySpec region;
    region.flags = 1;
    region.level = 1;
    region.firstCorner = low;
    region.secondCorner = high;
    region.resolution = 1;
    region.name = "Region";
    region.layerTables = {tLayerTableSpec{kHuge, kHuge, 0.0, 0.0, {{300, 1}}}};
    region.grid.origin = low;
    region.grid.cellSize = {high.x - low.x, high.y - low.y};
    region.grid.columns = 1;
    region.grid.rows = 1;
    region.grid.cells = {cell};
    file.regions = {region};
    file.firstCorner = low;
    file.secondCorner = high;

    // One category list per definition, sorted by name in the collation order.
    for (size_t k = 0; k < spec.kinds.size(); ++k) {
        // A kind without places still gets its category, with an empty list, so category k stays
        // the one of definition k.
        std::vector<size_t> order;
        for (size_t i = 0; i < spec.places.size(); ++i)
            if (spec.places[i].kind == k) order.push_back(i);
        // The sort is stable, so places with equal names keep their order in the spec. The large
        // limit makes the comparison cover the whole names.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return T(spec.places[a].name).CompareN(T(spec.places[b].name), 0x7FFFFFFF) < 0;
        });
        tCategorySpec category;
        category.definitions = {static_cast<uint16_t>(k)};
        std::vector<tCategoryItemSpec>& items = file.categoryItems[k];
        for (size_t i : order)
            items.push_back(
                tCategoryItemSpec{static_cast<uint16_t>(k), featureAt[i], spec.places[i].name, {}});
        file.categories.push_back(category);
    }
    return file;
}

// The members are still alive in the destructor's body, so the catalogue lets go of the maps
// before mRig is destroyed.
tCategoryMaps::~tCategoryMaps() { InstallFiles({}); }

bool tCategoryMaps::Install(const std::vector<tCategoryMapSpec>& maps) {
    // The specs are kept for all maps, even one that fails to open. After a false result their
    // indexes may therefore differ from the catalogue's map indexes.
    mSpecs = maps;
    std::vector<std::vector<uint8_t>> files, outputs;
    for (const tCategoryMapSpec& spec : maps) {
        files.push_back(WriteMapFile(CategoryMapSpec(spec)));
        std::vector<uint8_t> bytes;
        for (const tKindSpec& kind : spec.kinds) bytes.push_back(kind.output);
        outputs.push_back(bytes);
    }
    return InstallFiles(files, outputs);
}

bool tCategoryMaps::InstallFiles(const std::vector<std::vector<uint8_t>>& files,
                                 const std::vector<std::vector<uint8_t>>& outputs) {
    {
        // The view mutexes are held only for this block. The catalogue gives up the old maps
        // first, and the rig and caches are cleared after that.
        tMapExclusiveSection section(MapDatabase().ViewMutexes());
        MapDatabase().ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
        MapDatabase().SetCategoryOutputsForTests(tRefArray<tRefArray<uint8_t>>());
    }
    mRig.ClearMaps();
    // The new maps take indexes from 0 again, so labels or definitions cached for the old ones
    // could be mistaken for theirs.
    EmptyMapLabelCache();
    tQV7Library::ForgetCachedDefinitions();
    if (files.empty()) return true;
    // A file that does not open is left out, as the map scan leaves it out.
    bool opened = true;
    std::vector<tRefPtr<tQV7Library>> usable;
    std::vector<tRefArray<uint8_t>> usableOutputs;
    for (size_t f = 0; f < files.size(); ++f) {
        tRefPtr<tQV7Library> map = mRig.Open(files[f]);
        if (!map || !map->IsUsable()) {
            opened = false;
            continue;
        }
        // Indexes count only the maps that opened: if the second of three files fails, the first
        // and third become maps 0 and 1.
        map->SetMapIndex(static_cast<int16_t>(usable.size()));
        auto out = tRefArray<uint8_t>::Make(map->DefinitionCount());
        for (int16_t d = 0; d < map->DefinitionCount(); ++d) {
            // Outputs are looked up by the file's place in the input, not by its new map index, so
            // a left-out file does not shift them. A missing or short list falls back to 3.
            const bool given = f < outputs.size() && static_cast<size_t>(d) < outputs[f].size();
            out[d] = given ? outputs[f][static_cast<size_t>(d)] : 3;
        }
        usable.push_back(map);
        usableOutputs.push_back(out);
    }
    const int32_t count = static_cast<int32_t>(usable.size());
    tRefArray<tRefPtr<tQV7Library>> maps;
    tRefArray<tRefArray<uint8_t>> bytes;
    // When no file opened, both arrays stay unset and the catalogue is given zero maps.
    if (count > 0) {
        maps = tRefArray<tRefPtr<tQV7Library>>::Make(count);
        bytes = tRefArray<tRefArray<uint8_t>>::Make(count);
        for (int32_t m = 0; m < count; ++m) {
            maps[m] = usable[static_cast<size_t>(m)];
            bytes[m] = usableOutputs[static_cast<size_t>(m)];
        }
    }
    // Held until the function returns, so the map list, its layers and the outputs change as one
    // step for the views. The layers are scanned after the list is replaced, so that the scan
    // covers the new maps.
    tMapExclusiveSection section(MapDatabase().ViewMutexes());
    MapDatabase().ReplaceMaps(static_cast<int16_t>(count), maps);
    MapDatabase().ScanLayers();
    MapDatabase().SetCategoryOutputsForTests(bytes);
    tQV7Library::ForgetCachedDefinitions();
    return opened;
}

std::string Text(const tString& text) {
    std::string out;
    // Each code is cut to one byte, so this suits names of plain ASCII: a code of 0x0141 would
    // come out as 0x41, the letter A.
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(tChar16::Code(text.At(i)));
    return out;
}

tString T(const std::string& text) { return tString(text.c_str()); }

}  // namespace cattest
