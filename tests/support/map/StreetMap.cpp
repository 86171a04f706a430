/*
 * Turns a list of places and street entries into the bytes of a map file. The sample map gets
 * three street definitions, the places become names, codes and references, and the sorted entries
 * become text records that point at line records in the feature data. Those pointers depend on
 * where the writer puts that data, so the file is written twice and only the second result is
 * returned. The definitions and the line records take their feature tag from the same function,
 * which keeps the record layout in step with the style that decodes it.
 */
#include "support/map/StreetMap.h"

#include <algorithm>

#include "events/requests/StreetName.h"

namespace streetmap {

namespace {

constexpr uint32_t kLabel = 0x0001;
constexpr uint32_t kGeometry = 0x0020;
constexpr uint32_t kOneIndex = 0x0040;
constexpr uint32_t kSideIndexes = 0x0080;
constexpr uint32_t kStreetFormat = 0x0001 | 0x0020;  // point and segment records

// The tag decides what ends a line record: two indexes for kTwoSides, one for kOneSide, and none
// for any other definition.
uint32_t _FeatureTag(uint16_t definition) {
    switch (definition) {
        case kTwoSides:
            return kLabel | kGeometry | kSideIndexes;
        case kOneSide:
            return kLabel | kGeometry | kOneIndex;
        default:
            return kLabel | kGeometry;
    }
}

tDefinitionSpec _StreetDefinition(uint16_t definition, uint16_t multiplier) {
    tDefinitionSpec d;
    d.type = 2;
    // Maps share definitions by name: the multiplier is part of it.
    d.name = "Streets" + std::to_string(definition) + "x" + std::to_string(multiplier);
    d.secondName = "Streets";
    d.upperLimit = 100.0;
    d.layer = 200;
    d.lowestLayer = 200;
    tLineStyleSpec style;
    style.mFeatureTag = _FeatureTag(definition);
    style.mTag = 0x0020;
    style.geometry.mFeatureTag = kStreetFormat;
    style.geometry.mTag = 0x10;
    style.geometry.valueWord = multiplier;
    d.line = style;
    return d;
}

// Finds the byte offset of each name by encoding it into a scratch buffer and adding up the sizes:
// records of 20 and 15 bytes put the third at 35. The layout here, the texts and then a 24-bit
// value, has to match the one the map writer uses for names.
std::vector<size_t> _PlaceOffsets(const std::vector<tFeatureNameSpec>& names) {
    std::vector<size_t> offsets;
    size_t at = 0;
    for (const tFeatureNameSpec& n : names) {
        offsets.push_back(at);
        tMapBytes r;
        for (const std::string& text : n.texts) r.String(text);
        r.U24(n.value);
        at += r.Size();
    }
    return offsets;
}

// The key the entries are sorted by. Below version 8 it includes the type and the two nibbles, so
// 0x25 gives prefix 2 and suffix 5; from version 8 on only the name counts.
tStreetName _Name(const tStreetEntrySpec& e, uint16_t version) {
    tStreetName name;
    name.mName = tString(e.name.c_str());
    if (version < 8) {
        name.mType = tString(e.type.c_str());
        name.mPrefix = e.nibbles >> 4;
        name.mSuffix = e.nibbles & 15;
    }
    return name;
}

}  // namespace

std::vector<uint8_t> StreetLineRecord(const tStreetFeatureSpec& f, uint16_t definition) {
    const uint32_t tag = _FeatureTag(definition);
    tMapBytes out;
    if (tag & kLabel) out.String(f.label);
    // The count is of points, so it is one more than the number of steps.
    out.VarUInt(static_cast<uint32_t>(f.deltas.size() + 1));
    out.Point(f.first.x, f.first.y);
    size_t nextRange = 0;
    // Writes the next range and returns how many steps it covers; once f.ranges is used up, a
    // default range is written instead.
    auto range = [&]() {
        const tSegmentSpec r = nextRange < f.ranges.size() ? f.ranges[nextRange] : tSegmentSpec{};
        ++nextRange;
        r.Write(out);
        return static_cast<int32_t>(r.count);
    };
    int32_t countdown = range();
    for (size_t i = 0; i < f.deltas.size(); ++i) {
        out.CompactPair(f.deltas[i].first, f.deltas[i].second);
        // A new range goes out only when the current one is used up and steps remain. Five steps
        // with ranges of 2 and 3 give range, two pairs, range, three pairs, and nothing after the
        // last. A count of 0 drops to -1 at the first pair and does not meet zero again, so that
        // range covers all the remaining pairs.
        if (--countdown == 0 && i + 1 < f.deltas.size()) countdown = range();
    }
    if (tag & kSideIndexes)
        out.VarUInt(f.left).VarUInt(f.right);
    else if (tag & kOneIndex)
        out.VarUInt(f.one);
    return out.mBytes;
}

std::vector<uint8_t> WriteStreetMap(const tStreetMapSpec& spec) {
    tMapFileSpec file = SampleMapSpec(spec.version);
    for (uint16_t d : {kTwoSides, kOneSide, kNoPlace})
        file.definitions.push_back(
            DefinitionResource(_StreetDefinition(d, spec.multiplier), spec.version));

    file.names.clear();
    file.strings.clear();
    file.nameReferences.clear();
    for (size_t k = 0; k < spec.places.size(); ++k) {
        const tPlaceSpec& p = spec.places[k];
        file.names.push_back(tFeatureNameSpec{{p.city, p.county, p.state, p.country}, 0});
        file.strings.push_back(p.code);
        // Reference k ties name k to string k, the code of the same place, so the three lists must
        // grow together.
        file.nameReferences.push_back({static_cast<uint32_t>(k), static_cast<uint32_t>(k)});
    }
    // The library needs a last name with a first text.
    file.names.push_back(tFeatureNameSpec{{"~", "", "", ""}, 0});
    const std::vector<size_t> placeOffsets = _PlaceOffsets(file.names);
    // Places are referred to by byte offset and not by number; a place outside the list becomes
    // -1.
    auto placeReference = [&](int32_t place) {
        return place < 0 || static_cast<size_t>(place) >= spec.places.size()
                   ? -1
                   : static_cast<int32_t>(placeOffsets[static_cast<size_t>(place)]);
    };

    std::vector<tStreetEntrySpec> entries = spec.entries;
    // Sorting comes before the lines are laid out, because lineAt and the text records both count
    // entries in this order. Entries with equal keys keep the order of the spec.
    std::stable_sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
        return _Name(a, spec.version).Compare(_Name(b, spec.version)) < 0;
    });
    // The line records lie in the feature-data section of the data area, not in the first index
    // table, which is the map's highway table: a street map has no highways.
    std::vector<uint8_t> lines;
    // lineAt[e][k] is the offset in lines of feature k of sorted entry e.
    std::vector<std::vector<size_t>> lineAt;
    for (const tStreetEntrySpec& e : entries) {
        lineAt.emplace_back();
        for (const tStreetFeatureSpec& f : e.features) {
            lineAt.back().push_back(lines.size());
            // A raw record goes in unchanged, so a test can supply bytes that do not fit the
            // definition.
            const std::vector<uint8_t> record =
                f.rawRecord.empty() ? StreetLineRecord(f, f.definition) : f.rawRecord;
            lines.insert(lines.end(), record.begin(), record.end());
        }
    }
    // With this byte the section is not empty even when no entry has a feature.
    lines.push_back(0);
    file.featureData = lines;

    // Rebuilds all text records for a given start of the line records; clearing first lets the
    // second call replace the first one's.
    auto textRecords = [&](size_t linesBase) {
        file.textRecords.clear();
        for (size_t e = 0; e < entries.size(); ++e) {
            std::vector<tIndexHeaderSpec> occurrences;
            for (size_t k = 0; k < entries[e].features.size(); ++k) {
                const tStreetFeatureSpec& f = entries[e].features[k];
                occurrences.push_back(tIndexHeaderSpec{
                    f.definition, static_cast<uint32_t>(linesBase + lineAt[e][k]),
                    placeReference(f.firstPlace), placeReference(f.secondPlace)});
            }
            file.textRecords.push_back(tTextRecordSpec{entries[e].name, entries[e].type,
                                                       entries[e].nibbles, occurrences});
        }
    };
    // The occurrences lie in the index area after the data area, so their offsets do not move
    // the records they point at.
    textRecords(0);
    tMapFileLayout layout;
    // Only the layout of this pass is used. If the feature data lands at 5000 and the data area
    // starts at 1200, the base is 3800, and a line at offset 40 is referred to as 3840.
    WriteMapFile(file, &layout);
    textRecords(layout.featureDataAt - layout.dataBase);
    return WriteMapFile(file);
}

}  // namespace streetmap
