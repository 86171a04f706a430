/*
 * Turns short lists of streets, cities, highways and exits into map files in memory and places the
 * opened libraries in the catalogue's map list. WriteIndexMap sorts the records into index order,
 * lays out the file and hands back the same sorted records as a model, so a test can compare the
 * index answers with it. Exit records come from ExitRecord, whose definition is built by the same
 * function that supplies the file's definitions. Install writes and opens the maps one by one,
 * then calls Place, which swaps the list, sets the highway flag and empties the label cache. The
 * catalogue outlives the fixture, so the destructor leaves an empty list behind.
 */
#include "IndexMaps.h"

#include <algorithm>
#include <numeric>

#include "map/catalogue/MapDatabase.h"
#include "search/indexes/MapLabelCache.h"
#include "support/MapFileWriter.h"

namespace indextest {

// From version 8 on only the name is filled in, so two specs that differ just in type, prefix or
// suffix give records with the same content.
tStreetName Street(const tStreetSpec& spec, uint16_t version) {
    tStreetName street;
    street.mName = tString(spec.name.c_str());
    if (version < 8) {
        street.mType = tString(spec.type.c_str());
        street.mPrefix = spec.prefix;
        street.mSuffix = spec.suffix;
    }
    return street;
}

tSearchName City(const tCitySpec& spec) {
    tSearchName city;
    city.mCity = tString(spec.city.c_str());
    city.mCounty = tString(spec.county.c_str());
    city.mState = tString(spec.state.c_str());
    city.mCountry = tString(spec.country.c_str());
    return city;
}

std::vector<uint8_t> WriteIndexMap(const tIndexMapSpec& spec, tIndexModel* model) {
    tMapFileSpec file = SampleMapSpec(spec.version);
    if (spec.background) file.name = "BakRom1";

    // Positions are sorted instead of the streets themselves, because spec.highways refers to
    // streets by their place in the spec.
    std::vector<size_t> streetOrder(spec.streets.size());
    std::iota(streetOrder.begin(), streetOrder.end(), 0);
    std::stable_sort(streetOrder.begin(), streetOrder.end(), [&](size_t a, size_t b) {
        return Street(spec.streets[a], spec.version)
                   .Compare(Street(spec.streets[b], spec.version)) < 0;
    });
    // The inverse of streetOrder, from spec position to sorted entry. Oak, Pine, Elm sort to the
    // order {2, 0, 1}, which makes entryOf {1, 2, 0}: Oak is entry 1, Pine 2 and Elm 0.
    std::vector<int32_t> entryOf(spec.streets.size());
    tIndexModel m;
    file.textRecords.clear();
    for (size_t e = 0; e < streetOrder.size(); ++e) {
        const tStreetSpec& s = spec.streets[streetOrder[e]];
        entryOf[streetOrder[e]] = static_cast<int32_t>(e);
        // Prefix and suffix share one byte, prefix in the high four bits: prefix 2 and suffix 1
        // give 0x21. Values above 15 lose their upper bits here.
        file.textRecords.push_back(tTextRecordSpec{
            s.name, s.type, static_cast<uint8_t>((s.prefix & 15) << 4 | (s.suffix & 15)),
            std::vector<tIndexHeaderSpec>{}});
        m.streets.push_back(Street(s, spec.version));
    }

    // Nothing refers to cities by spec position, so a sorted copy is enough.
    std::vector<tCitySpec> cities = spec.cities;
    std::stable_sort(cities.begin(), cities.end(), [](const tCitySpec& a, const tCitySpec& b) {
        return City(a).Compare(City(b)) < 0;
    });
    file.names.clear();
    for (const tCitySpec& c : cities) {
        file.names.push_back(tFeatureNameSpec{{c.city, c.county, c.state, c.country}, 0});
        m.cities.push_back(City(c));
    }

    // The spec position travels with the entry so that the highway's exit list can still be found
    // after the sort.
    std::vector<std::pair<int32_t, size_t>> highways;  // {street entry, position in spec}
    for (size_t h = 0; h < spec.highways.size(); ++h)
        highways.push_back({entryOf[spec.highways[h]], h});
    // A street's entry is its rank in name order, so ordering by entry puts the highways in name
    // order without comparing names again.
    std::stable_sort(highways.begin(), highways.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    file.firstIndexForm = spec.highwayTable ? 2 : 0;
    file.words = spec.words;
    file.stations = spec.stations;
    // The model lists the highways even when highwayTable is false, so a check against it has to
    // look at that flag too.
    for (const auto& [entry, h] : highways) m.highways.push_back(m.streets[entry]);
    if (model) *model = std::move(m);

    // The exit records lie at the end of the index area, which ends the file; their offsets
    // from the data base are known once the layout is.
    if (spec.pickHighway >= 0) {
        // Street-name slots count from one: the street at entry 0 has slot 1.
        const uint32_t slot =
            static_cast<uint32_t>(entryOf[spec.highways[static_cast<size_t>(spec.pickHighway)]] + 1);
        tLineStyleSpec style;
        style.mFeatureTag = 0x0001 | 0x0002 | 0x0020;  // name, name word, compact geometry
        style.mTag = 0x0010 | 0x0020;
        tLineBandSpec band;
        band.mTag = 0x01 | 0x02 | 0x04 | 0x08;
        band.upperLimit = 1000000.0;
        band.record.mTag = 0x002 | 0x010;
        band.record.width = 1;
        band.record.color = 12;
        style.bands.push_back(band);
        style.geometry.mFeatureTag = 0x0001;
        style.geometry.mTag = 0x10;
        style.geometry.valueWord = 1;
        tDefinitionSpec definition;
        definition.type = 2;
        definition.name = "Highways";
        definition.upperLimit = 1000000.0;
        definition.layer = 200;
        definition.lowestLayer = 200;
        definition.passCount = 1;
        definition.flags = 0x04;  // pickable
        definition.line = style;
        // Taken before the push, so it is the position the new definition is about to get.
        const uint32_t index = static_cast<uint32_t>(file.definitions.size());
        file.definitions.push_back(DefinitionResource(definition, spec.version));
        tLineStyleSpec record = style;
        record.name = "Highway";
        record.nameWord = slot;
        record.valueWord = 1;
        // The start point and the one delta from it make the two points.
        record.pointCount = 2;
        record.geometry.point = spec.pickStart;
        record.deltas = {{2000, 0}};
        tMapBytes line;
        WriteFeatureRecord(line, record, style.mFeatureTag);
        tMapIndexEntrySpec region;
        region.flags = 1;
        region.level = 2;
        region.firstCorner = {0, 0};
        region.secondCorner = {18000, 24000};
        region.resolution = 1;
        region.name = "Highways";
        region.layerTables = {tLayerTableSpec{1000000.0, 1000000.0, 0.0, 0.0, {{200, 1}}}};
        // One cell covers the whole 18000 by 24000 region, so the line needs no choice of cell.
        // With the default start it runs from 8000 to 10000 east at 12100 north, inside the
        // region.
        region.grid.origin = region.firstCorner;
        region.grid.cellSize = {18000, 24000};
        region.grid.cells = {{tEntrySpec{index, line.mBytes, nullptr}}};
        file.regions.push_back(region);
    }
    const bool anyExits = !spec.exits.empty();
    tMapBytes records;
    // at[h][j] is where exit j of highway h starts within records; the distance from the data base
    // is added in highwayRecords.
    std::vector<std::vector<uint32_t>> at(spec.exits.size());
    if (anyExits) {
        // The definition with bands goes first, matching the order of kExitDefinition (4) and
        // kBandlessExitDefinition (5).
        file.definitions.push_back(DefinitionResource(ExitDefinition(true), spec.version));
        file.definitions.push_back(DefinitionResource(ExitDefinition(false), spec.version));
        for (size_t h = 0; h < spec.exits.size(); ++h)
            for (const tExitSpec& exit : spec.exits[h]) {
                // The size before the append is the offset of the record that follows.
                at[h].push_back(static_cast<uint32_t>(records.Size()));
                // ExitRecord appends its texts to file.words, so this has to run before the file
                // is written. The words of the spec keep their numbers, as new ones go behind
                // them.
                records.Bytes(ExitRecord(
                    exit, static_cast<uint32_t>(entryOf[spec.highways[h]] + 1), &file.words));
            }
    }
    // Rebuilds the highway table for a given distance of the exit records from the data base. It
    // clears the table first because a map with exits runs it twice.
    auto highwayRecords = [&](size_t base) {
        file.firstIndexRecords.clear();
        for (const auto& [entry, h] : highways) {
            std::vector<tExitItemSpec> items;
            if (h < spec.exits.size()) {
                for (size_t j = 0; j < spec.exits[h].size(); ++j) {
                    const tExitSpec& exit = spec.exits[h][j];
                    // An explicit definition wins over both defaults. It changes just the item;
                    // the record itself is still written by withoutBands.
                    const uint16_t definition = exit.definition.value_or(
                        exit.withoutBands ? kBandlessExitDefinition : kExitDefinition);
                    items.push_back(
                        tExitItemSpec{static_cast<uint32_t>(base + at[h][j]), 0, definition});
                }
            } else {
                // Only highways beyond the last exit list get this dummy item. A highway whose
                // list is present but empty gets no items at all.
                items.push_back(tExitItemSpec{100, 0, 1});
            }
            file.firstIndexRecords.push_back(HighwayRecord(static_cast<uint32_t>(entry + 1), items));
        }
    };
    // Dummy items do not depend on the base, so a single write is enough.
    if (!anyExits) {
        highwayRecords(0);
        return WriteMapFile(file);
    }
    file.indexArea = records.mBytes;
    // The first write, with base 0, serves to measure the file. This relies on the offset values
    // having no influence on the file's size.
    highwayRecords(0);
    tMapFileLayout layout;
    const std::vector<uint8_t> first = WriteMapFile(file, &layout);
    // The records are the last bytes of the file, so their start is its size less theirs. With
    // 5000 bytes, 200 of records and a data base at 1000, the base is 3800, and an exit at offset
    // 40 is listed as 3840.
    highwayRecords(first.size() - records.Size() - layout.dataBase);
    return WriteMapFile(file);
}

tDefinitionSpec ExitDefinition(bool withBands) {
    tDefinitionSpec definition;
    definition.type = 1;
    definition.name = withBands ? "Exits" : "Bare exits";
    definition.secondName = "Highway";
    definition.upperLimit = 500.0;
    definition.layer = 300;
    definition.lowestLayer = 300;
    tPointStyleSpec style;
    // Label, symbol, geometry record, highway word, label part, second word list.
    style.mFeatureTag = 0x0001 | 0x0002 | 0x0010 | 0x0020 | 0x0100 | 0x1000;
    style.mTag = (withBands ? 0x0004 : 0) | 0x0008;
    // The limit also sets importance and symbol: 800 gives 8 and each 200 gives 2. Without bands
    // the loop adds nothing and the list stays empty.
    for (double limit : {800.0, 200.0, 200.0}) {
        tPointBandSpec band;
        band.mTag = 0x01 | 0x02 | 0x04 | 0x08;
        band.upperLimit = limit;
        band.pass = 255;
        band.record.mTag = 0x0001 | 0x0002;
        band.record.minimumImportance = static_cast<uint8_t>(limit / 100);
        band.record.defaultSymbol = static_cast<uint16_t>(limit / 100);
        if (withBands) style.bands.push_back(band);
    }
    style.geometryStyle.mFeatureTag = 0x0001 | 0x0002;  // point and value
    style.geometryStyle.mTag = 0x10 | 0x40;
    style.geometryStyle.valueWord = kExitMultiplier;
    definition.point = style;
    return definition;
}

std::vector<uint8_t> ExitRecord(const tExitSpec& exit, uint32_t highwaySlot,
                                std::vector<std::string>* words) {
    // Appends without looking for an equal text, so a repeated text gets a new number. With 40
    // words in the table the next one becomes word 40.
    auto word = [&](const std::string& text) {
        words->push_back(text);
        return static_cast<uint32_t>(words->size() - 1);
    };
    // The same builder made the file's definition, so the feature mask used for writing below
    // agrees with it.
    const tDefinitionSpec definition = ExitDefinition(!exit.withoutBands);
    tPointStyleSpec record = *definition.point;
    record.label = exit.number;
    record.symbol = 3;
    record.format = 0x0001 | 0x0002 | kWriterLoaded;
    // The division is between integers and drops the remainder: east 8002 is stored as 2000, which
    // stands for 8000. Positions that must survive exactly have to be multiples of 4.
    record.geometry.points = {{exit.east / kExitMultiplier, exit.north / kExitMultiplier}};
    record.geometry.values = {static_cast<double>(exit.mile)};
    record.word20 = highwaySlot;
    record.labelFirstText = exit.number;
    record.labelSecondText = exit.second;
    record.labelFirstWord = static_cast<uint32_t>(exit.mile);
    record.labelSecondWord = exit.order;
    for (const tServiceSpec& service : exit.services) {
        tPointLabelEntrySpec entry;
        for (const std::string& name : service.names) entry.firstList.push_back(word(name));
        entry.signedByte = service.kind;
        entry.word = word(service.description);
        for (const std::string& text : service.texts) entry.secondList.push_back(word(text));
        entry.symbol = service.symbol;
        record.labelEntries.push_back(entry);
    }
    // An empty second text adds no word and leaves the second word list empty.
    if (!exit.second.empty()) record.secondWords = {word(exit.second)};
    tMapBytes out;
    WriteFeatureRecord(out, record, definition.point->mFeatureTag);
    return out.mBytes;
}

// The body runs before the members are destroyed, so the catalogue lets go of the libraries while
// the rig that opened them still exists.
tIndexMaps::~tIndexMaps() {
    Place({}, 0);
    EmptyMapLabelCache();
}

void tIndexMaps::Install(const std::vector<tIndexMapSpec>& maps) {
    std::vector<tRefPtr<tQV7Library>> libraries;
    // mModels and mSpecs are refilled together and share the map index of the catalogue's list.
    mModels.clear();
    mSpecs = maps;
    uint8_t highwayFlag = 0;
    for (const tIndexMapSpec& spec : maps) {
        tIndexModel model;
        const std::vector<uint8_t> bytes = WriteIndexMap(spec, &model);
        libraries.push_back(
            mRig.Open(bytes, spec.background ? tMapFileRig::kBuiltInSlot : tMapFileRig::kCardSlot));
        mModels.push_back(std::move(model));
        if (!spec.background && spec.highwayTable) highwayFlag = 1;
    }
    Place(libraries, highwayFlag);
}

void tIndexMaps::Place(const std::vector<tRefPtr<tQV7Library>>& maps, uint8_t highwayFlag) {
    const int16_t count = static_cast<int16_t>(maps.size());
    tRefArray<tRefPtr<tQV7Library>> array;
    // With no maps the array stays default-constructed and goes to the catalogue with count 0.
    if (count > 0) {
        array = tRefArray<tRefPtr<tQV7Library>>::Make(count);
        for (int16_t i = 0; i < count; ++i) array[i] = maps[i];
    }
    MapDatabase().ReplaceMaps(count, array);
    MapDatabase().SetFirstIndexFlag(highwayFlag);
    // Cached texts are found by map index and label number, so without this a new map could be
    // answered with the text of the one it replaced.
    EmptyMapLabelCache();
}

}  // namespace indextest
