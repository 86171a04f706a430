#include "support/MapFileWriter.h"

namespace {

constexpr size_t kShortHeader = 26;
constexpr size_t kLongHeader = 44;
constexpr uint32_t kChecksOffMode = 1000;

uint32_t _ItemSize(uint16_t version) { return version <= 3 ? 8 : version <= 7 ? 6 : 39; }

tMapBytes _EncodeGrid(const tBlockGridSpec& grid) {
    tMapBytes body;
    std::vector<std::pair<uint32_t, uint32_t>> cells;
    const size_t cellCount = grid.cells.size();
    for (size_t c = 0; c < cellCount; ++c) {
        const std::vector<tEntrySpec>& entries = grid.cells[c];
        if (entries.empty()) {
            cells.push_back({static_cast<uint32_t>(body.Size()), 0});
            continue;
        }
        std::vector<tMapBytes> blocks;
        for (const tEntrySpec& e : entries) {
            tMapBytes block;
            if (e.nested)
                block = _EncodeGrid(*e.nested);
            else
                block.Bytes(e.data);
            blocks.push_back(block);
        }
        tMapBytes list;
        list.VarUInt(static_cast<uint32_t>(entries.size()));
        uint32_t offset = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            list.VarUInt(entries[i].definition)
                .VarUInt(offset)
                .VarUInt(static_cast<uint32_t>(blocks[i].Size()));
            offset += static_cast<uint32_t>(blocks[i].Size());
        }
        cells.push_back({static_cast<uint32_t>(body.Size()), static_cast<uint32_t>(list.Size())});
        body.Append(list);
        for (const tMapBytes& block : blocks) body.Append(block);
    }
    tMapBytes out;
    out.Point(grid.origin.x, grid.origin.y).Point(grid.cellSize.x, grid.cellSize.y);
    out.I16(grid.columns).I16(grid.rows);
    out.VarUInt(grid.storedCellCount.value_or(static_cast<uint32_t>(cells.size())));
    for (const auto& [offset, length] : cells) out.VarUInt(offset).VarUInt(length);
    out.Append(body);
    return out;
}

// A resource directory and its records; records are placed after the directory in entry
// order. Returns the records' starts (first variant) relative to the section start.
tMapBytes _EncodeDirectory(const std::vector<tResourceSpec>& entries, size_t* countAt,
                           std::vector<size_t>* recordStarts) {
    tMapBytes directory;
    tMapBytes records;
    directory.U8(0);
    *countAt = directory.Size();
    directory.U32(static_cast<uint32_t>(entries.size()));
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> places;
    for (const tResourceSpec& entry : entries) {
        std::vector<std::pair<uint32_t, uint32_t>> variant;
        for (const std::vector<uint8_t>& record : entry.records) {
            variant.push_back(
                {static_cast<uint32_t>(records.Size()), static_cast<uint32_t>(record.size())});
            records.Bytes(record);
        }
        places.push_back(variant);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        directory.String(entries[i].name).U32(static_cast<uint32_t>(places[i].size()));
        for (const auto& [offset, size] : places[i]) directory.U32(offset).U32(size);
    }
    for (size_t i = 0; i < entries.size(); ++i)
        recordStarts->push_back(directory.Size() + (places[i].empty() ? 0 : places[i][0].first));
    directory.Append(records);
    return directory;
}

tMapBytes _EncodeMapIndex(const std::vector<tMapIndexEntrySpec>& regions, size_t* countAt) {
    // After the directory: the layer tables, the grids, then the entries; every offset is
    // relative to the end of the directory.
    tMapBytes tables;
    std::vector<std::vector<uint32_t>> tableOffsets;
    for (const tMapIndexEntrySpec& region : regions) {
        std::vector<uint32_t> offsets;
        for (const tLayerTableSpec& t : region.layerTables) {
            offsets.push_back(static_cast<uint32_t>(tables.Size()));
            tables.Fixed24_8(t.drawableUpper).Fixed24_8(t.preferredUpper);
            tables.Fixed24_8(t.preferredLower).Fixed24_8(t.drawableLower);
            tables.VarUInt(static_cast<uint32_t>(t.rows.size()));
            for (const auto& [layer, passes] : t.rows) tables.U16(layer).U8(passes);
        }
        for (const auto& [variant, offset] : region.layerOffsetOverrides)
            if (variant < offsets.size()) offsets[variant] = offset;
        tableOffsets.push_back(offsets);
    }
    tMapBytes grids;
    std::vector<uint32_t> gridOffsets;
    for (const tMapIndexEntrySpec& region : regions) {
        gridOffsets.push_back(static_cast<uint32_t>(tables.Size() + grids.Size()));
        grids.Append(_EncodeGrid(region.grid));
    }
    tMapBytes entries;
    std::vector<std::pair<uint32_t, uint32_t>> places;
    const size_t entriesStart = tables.Size() + grids.Size();
    for (size_t r = 0; r < regions.size(); ++r) {
        const tMapIndexEntrySpec& region = regions[r];
        const size_t start = entries.Size();
        entries.U8(region.flags).U8(region.level).U8(region.overlay);
        entries.Point(region.firstCorner.x, region.firstCorner.y);
        entries.Point(region.secondCorner.x, region.secondCorner.y);
        entries.U16(region.resolution).String(region.name);
        entries.VarUInt(static_cast<uint32_t>(tableOffsets[r].size()));
        for (uint32_t offset : tableOffsets[r]) entries.U32(offset).U32(0);
        entries.VarUInt(gridOffsets[r]).VarUInt(0);
        entries.VarUInt(static_cast<uint32_t>(region.outline.size()));
        for (const tSpecPoint& p : region.outline) entries.Point(p.x, p.y);
        places.push_back({static_cast<uint32_t>(entriesStart + start),
                          static_cast<uint32_t>(entries.Size() - start)});
    }
    tMapBytes out;
    *countAt = 0;
    out.VarUInt(static_cast<uint32_t>(regions.size()));
    for (const auto& [offset, size] : places) out.VarUInt(offset).VarUInt(size);
    out.Append(tables).Append(grids).Append(entries);
    return out;
}

// featureBase: the offset of the feature data from the data base. firstItem receives the
// offset of the first category's first item from the start of the table.
tMapBytes _EncodeCategories(const std::vector<tCategorySpec>& categories,
                            const std::map<size_t, std::vector<tCategoryItemSpec>>& entries,
                            uint16_t version, uint32_t featureBase, size_t* firstItem) {
    tMapBytes items;
    std::vector<uint32_t> offsets;
    std::vector<size_t> firstItems;
    const size_t size = _ItemSize(version);
    for (size_t i = 0; i < categories.size(); ++i) {
        const tCategorySpec& c = categories[i];
        offsets.push_back(static_cast<uint32_t>(items.Size()));
        const auto listed = entries.find(i);
        if (listed == entries.end()) {
            items.VarUInt(c.storedItemCount.value_or(c.itemCount));
            firstItems.push_back(items.Size());
            items.Zeros(size_t{c.itemCount} * size);
            continue;
        }
        const std::vector<tCategoryItemSpec>& list = listed->second;
        items.VarUInt(c.storedItemCount.value_or(static_cast<uint32_t>(list.size())));
        firstItems.push_back(items.Size());
        for (const tCategoryItemSpec& item : list) {
            tMapBytes entry;
            entry.U16(item.definition).U32(item.rawOffset.value_or(featureBase + item.feature));
            if (version >= 8) entry.String(item.key);
            std::vector<uint8_t> bytes = entry.mBytes;
            bytes.resize(size, 0);
            items.Bytes(bytes);
        }
    }
    tMapBytes out;
    out.VarUInt(static_cast<uint32_t>(categories.size()));
    for (size_t i = 0; i < categories.size(); ++i) {
        const tCategorySpec& c = categories[i];
        out.String(c.name)
            .String(c.secondName)
            .VarUInt(static_cast<uint32_t>(c.definitions.size()));
        for (uint16_t d : c.definitions) out.U16(d);
        out.VarUInt(offsets[i]).VarUInt(0);
    }
    *firstItem = firstItems.empty() ? 0 : out.Size() + firstItems[0];
    out.Append(items);
    return out;
}

// A varcount, the u32 offsets and the records, each offset relative to the end of the array.
tMapBytes _EncodeOffsetTable(const std::vector<tMapBytes>& records) {
    tMapBytes out;
    out.VarUInt(static_cast<uint32_t>(records.size()));
    uint32_t offset = 0;
    for (const tMapBytes& r : records) {
        out.U32(offset);
        offset += static_cast<uint32_t>(r.Size());
    }
    for (const tMapBytes& r : records) out.Append(r);
    return out;
}

void _Field(tMapBytes& header, tMapFileLayout& layout, const tMapFileSpec& spec, int32_t field,
            uint32_t value) {
    layout.fieldPositions[field] = header.Size();
    const auto it = spec.fieldOverrides.find(field);
    header.U32(it != spec.fieldOverrides.end() ? it->second : value);
}

}  // namespace

std::vector<uint8_t> tTideHeaderSpec::Encode() const {
    tMapBytes out;
    out.U8(valid).I8(firstHours).I8(firstMinutes).I8(secondHours).I8(secondMinutes);
    for (double h : heights) out.Fixed8_8(h);
    return out.U16(constants).mBytes;
}

std::vector<uint8_t> tCurrentHeaderSpec::Encode() const {
    tMapBytes out;
    out.U8(valid);
    for (int8_t c : corrections) out.I8(c);
    out.Fixed8_8(values[0]).Fixed8_8(values[1]);
    return out.U16(first).U16(second).U16(constants).mBytes;
}

namespace {

void _Pairs(tMapBytes& out, const std::vector<tPairSpec>& pairs) {
    out.VarUInt(static_cast<uint32_t>(pairs.size()));
    for (const auto& [a, b] : pairs) out.Fixed16_16(a).Fixed16_16(b);
}

}  // namespace

std::vector<uint8_t> tTideConstantsSpec::Encode() const {
    tMapBytes out;
    out.U16(first).Fixed16_16(datum).U16(second);
    _Pairs(out, pairs);
    return out.mBytes;
}

std::vector<uint8_t> tCurrentConstantsSpec::Encode() const {
    tMapBytes out;
    out.U16(first).U8(flags[0]).U8(flags[1]).U16(directions[0]).U16(directions[1]);
    out.Fixed16_16(values[0]).Fixed16_16(values[1]);
    _Pairs(out, pairs);
    return out.mBytes;
}

std::vector<uint8_t> tYearFactorsSpec::Encode() const {
    tMapBytes out;
    out.U16(year).U8(valid);
    _Pairs(out, pairs);
    return out.mBytes;
}

std::vector<uint8_t> HighwayRecord(uint32_t slot, const std::vector<tExitItemSpec>& exits) {
    tMapBytes out;
    out.VarUInt(slot).VarUInt(static_cast<uint32_t>(exits.size()));
    for (const tExitItemSpec& e : exits) out.U32(e.offset).U16(e.first).U16(e.definition);
    return out.mBytes;
}

tResourceSpec DefinitionResource(const tDefinitionSpec& definition, uint16_t version,
                                 size_t variants) {
    return tResourceSpec{definition.name,
                         std::vector<std::vector<uint8_t>>(variants, definition.Encode(version))};
}

tResourceSpec PatternResource(const std::string& name, const tPatternSpec& pattern,
                              size_t variants) {
    return tResourceSpec{name, std::vector<std::vector<uint8_t>>(variants, pattern.Encode())};
}

std::vector<uint8_t> WriteMapFile(const tMapFileSpec& spec, tMapFileLayout* layoutOut) {
    tMapFileLayout layout;
    const uint16_t version = spec.version;
    const size_t headerEnd = version >= 6 ? kLongHeader : kShortHeader;

    // Sections, offsets relative to the data base.
    tMapBytes sections;
    std::map<int32_t, uint32_t> at;
    auto place = [&](int32_t field, const tMapBytes& bytes) {
        at[field] = static_cast<uint32_t>(sections.Size());
        sections.Append(bytes);
    };
    {
        tMapBytes variants;
        variants.VarUInt(static_cast<uint32_t>(spec.variants.size()));
        for (const tDisplayVariantSpec& v : spec.variants)
            variants.U16(v.width).U16(v.height).U8(v.flag).U16(v.kind);
        place(40, variants);
    }
    size_t patternCountAt = 0, definitionCountAt = 0;
    std::vector<size_t> patternRecords, definitionRecords;
    place(56, _EncodeDirectory(spec.patterns, &patternCountAt, &patternRecords));
    place(48, _EncodeDirectory(spec.definitions, &definitionCountAt, &definitionRecords));
    size_t mapIndexCountAt = 0;
    place(64, _EncodeMapIndex(spec.regions, &mapIndexCountAt));
    const uint32_t featureAt = static_cast<uint32_t>(sections.Size());
    sections.Bytes(spec.featureData);
    size_t firstItem = 0;
    place(80,
          _EncodeCategories(spec.categories, spec.categoryItems, version, featureAt, &firstItem));

    // Text records lie in the index area.
    tMapBytes indexArea;
    {
        tMapBytes table;
        // The first offset is not used by the lookup; no records give an empty table.
        if (spec.textRecords.empty())
            table.VarUInt(0);
        else
            table.VarUInt(static_cast<uint32_t>(spec.textRecords.size() + 1)).U32(0);
        for (const tTextRecordSpec& t : spec.textRecords) {
            table.U32(static_cast<uint32_t>(indexArea.Size()));
            indexArea.String(t.text);
            if (version < 8) indexArea.String(t.secondText).U8(t.nibbles);
            if (t.occurrences) {
                indexArea.VarUInt(static_cast<uint32_t>(t.occurrences->size()));
                for (const tIndexHeaderSpec& h : *t.occurrences) {
                    if (version < 8) {
                        indexArea.VarUInt(h.word).VarUInt(h.value).VarUInt(0);
                    } else if (h.first == h.second && h.first != -1) {
                        indexArea.VarUInt(h.word).VarUInt(h.value).I32(h.first);
                    } else {
                        indexArea.VarUInt(h.word).VarUInt(h.value).I32(-1).I32(h.first).I32(
                            h.second);
                    }
                }
            }
        }
        place(72, table);
    }
    indexArea.Bytes(spec.indexArea);
    {
        std::vector<tMapBytes> names;
        for (const tFeatureNameSpec& n : spec.names) {
            tMapBytes r;
            for (const std::string& text : n.texts) r.String(text);
            r.U24(n.value);
            names.push_back(r);
        }
        place(88, _EncodeOffsetTable(names));
    }
    {
        tMapBytes refs;
        refs.VarUInt(static_cast<uint32_t>(spec.nameReferences.size()));
        for (const auto& [name, string] : spec.nameReferences) refs.U24(name).U24(string);
        place(96, refs);
    }
    {
        std::vector<tMapBytes> strings;
        for (const std::string& s : spec.strings) strings.push_back(tMapBytes().String(s));
        place(104, _EncodeOffsetTable(strings));
    }
    if (spec.wordForm >= 2) {
        std::vector<tMapBytes> words;
        for (const std::string& w : spec.words) words.push_back(tMapBytes().String(w));
        place(112, _EncodeOffsetTable(words));
    }
    if (spec.firstIndexForm >= 2) {
        std::vector<tMapBytes> records;
        for (const std::vector<uint8_t>& r : spec.firstIndexRecords)
            records.push_back(tMapBytes().Bytes(r));
        place(120, _EncodeOffsetTable(records));
    }
    {
        tMapBytes notices;
        notices.VarUInt(static_cast<uint32_t>(spec.notices.size()));
        for (const tNoticeSpec& n : spec.notices) notices.U16(n.code).String(n.text);
        place(140, notices);
    }
    if (spec.alwaysShown) place(132, tMapBytes().Zeros(8));
    if (spec.stations) {
        const tStationSectionSpec& s = *spec.stations;
        tMapBytes stations;
        auto table = [&](const std::vector<std::vector<uint8_t>>& records, size_t size) {
            stations.VarUInt(static_cast<uint32_t>(records.size()));
            for (const std::vector<uint8_t>& r : records) {
                std::vector<uint8_t> padded = r;
                padded.resize(size, 0);
                stations.Bytes(padded);
            }
        };
        table(s.tideHeaders, 15);
        table(s.tideConstants, 1001);
        table(s.currentHeaders, 19);
        table(s.currentConstants, 609);
        table(s.yearFactors, 1029);
        place(148, stations);
    }

    // The map-header block.
    const bool crc = version >= 6 && spec.checkMode < kChecksOffMode;
    tMapBytes header;
    header.String(spec.name).String(spec.secondText).String(spec.thirdText);
    header.Point(spec.firstCorner.x, spec.firstCorner.y);
    header.Point(spec.secondCorner.x, spec.secondCorner.y);
    auto offsetOf = [&](int32_t field) { return at.count(field) ? at[field] : 0u; };
    for (int32_t field : {40, 44, 48, 52, 56, 60})
        _Field(header, layout, spec, field, offsetOf(field));
    _Field(header, layout, spec, 64, offsetOf(64) + (crc ? 1 : 0));
    _Field(header, layout, spec, 68, 0);
    header.U32(0).U32(0);
    _Field(header, layout, spec, 72, offsetOf(72));
    _Field(header, layout, spec, 76, 0);
    for (int32_t field : {80, 84, 88, 92, 96, 100, 104, 108, 112})
        _Field(header, layout, spec, field, offsetOf(field));
    _Field(header, layout, spec, 116, spec.wordForm);
    _Field(header, layout, spec, 120, offsetOf(120));
    _Field(header, layout, spec, 124, spec.firstIndexForm);
    if (version >= 6) {
        _Field(header, layout, spec, 128, spec.priority);
        _Field(header, layout, spec, 132, spec.alwaysShown ? offsetOf(132) : 0);
        _Field(header, layout, spec, 136, spec.alwaysShownLevel);
        _Field(header, layout, spec, 140, offsetOf(140));
        _Field(header, layout, spec, 144, spec.checkMode);
    }
    if (version >= 7) {
        _Field(header, layout, spec, 148, spec.stations ? offsetOf(148) : 0);
        _Field(header, layout, spec, 152, 0);
    }
    header.Bytes(spec.headerExtra);

    // The file.
    tMapBytes file;
    file.U16(spec.magic).U16(spec.family).U16(version).U16(0);
    file.U32(static_cast<uint32_t>(header.Size() + sections.Size()));
    file.U32(static_cast<uint32_t>(indexArea.Size()));
    file.U32(0).U32(static_cast<uint32_t>(header.Size())).U16(0);
    if (version >= 6) file.U16(0).Zeros(16);
    if (version >= 6) {
        const uint16_t crcWord = crc ? WriterCrc16(header.mBytes.data(), header.Size()) : 0;
        file.PutU16At(26, spec.crcWord.value_or(crcWord));
    }
    uint16_t sum = WriterByteSum16(file.mBytes.data(), 24);
    if (crc) sum = static_cast<uint16_t>(sum + WriterByteSum16(file.mBytes.data() + 26, 18));
    file.PutU16At(24, spec.checkWord.value_or(static_cast<uint16_t>(~sum)));
    const size_t blockStart = file.Size();
    file.Append(header);
    const size_t dataBase = file.Size();
    file.Append(sections);
    const size_t indexBase = file.Size();
    file.Append(indexArea);

    layout.headerEnd = headerEnd;
    layout.dataBase = dataBase;
    layout.indexBase = indexBase;
    layout.fileSize = file.Size();
    layout.fields = at;
    for (auto& [field, position] : layout.fieldPositions) position += blockStart;
    layout.patternCountAt = dataBase + offsetOf(56) + patternCountAt;
    layout.definitionCountAt = dataBase + offsetOf(48) + definitionCountAt;
    for (size_t r : patternRecords) layout.patternRecords.push_back(dataBase + offsetOf(56) + r);
    for (size_t r : definitionRecords)
        layout.definitionRecords.push_back(dataBase + offsetOf(48) + r);
    layout.mapIndexCountAt = dataBase + offsetOf(64) + mapIndexCountAt;
    layout.categoryCountAt = dataBase + offsetOf(80);
    layout.namesAt = dataBase + offsetOf(88);
    layout.featureDataAt = dataBase + featureAt;
    layout.firstCategoryItemAt = dataBase + offsetOf(80) + firstItem;
    if (layoutOut) *layoutOut = layout;
    return file.mBytes;
}

namespace {

// Format words of the sample's geometries (the geometry style's feature tag with bit 15).
constexpr uint32_t kSamplePointFormat = 0x0001 | 0x0002;  // point and value
constexpr uint32_t kSampleLineFormat = 0x0001 | 0x0020;   // point and segment records
constexpr uint32_t kSampleAreaFormat = 0x0001;

tPointStyleSpec _SamplePointStyle() {
    tPointStyleSpec style;
    style.mFeatureTag = 0x0001 | 0x0002 | 0x0010;  // label, symbol, geometry record
    style.mTag = 0x0004 | 0x0008 | 0x0200;         // bands, geometry style, one word
    tPointBandSpec band;
    band.mFeatureTag = 0;
    band.mTag = 0x01 | 0x02 | 0x04 | 0x08;
    band.upperLimit = 500.0;
    band.lowerLimit = 0.0;
    band.pass = 255;
    band.record.mTag = 0x0001 | 0x0002 | 0x0040;
    band.record.minimumImportance = 2;
    band.record.defaultSymbol = 1;
    band.record.pixelOffset[0] = 3;
    band.record.pixelOffset[1] = -4;
    style.bands.push_back(band);
    style.geometryStyle.mFeatureTag = kSamplePointFormat;
    style.geometryStyle.mTag = 0x10 | 0x40;
    style.geometryStyle.valueWord = 4;
    style.geometryStyle.sizeMode = 0;
    style.oneWord = 0;
    return style;
}

tLineStyleSpec _SampleLineStyle() {
    tLineStyleSpec style;
    style.mFeatureTag = 0x0001 | 0x0020;  // name, geometry
    style.mTag = 0x0010 | 0x0020 | 0x0200;
    tLineBandSpec band;
    band.mTag = 0x01 | 0x02 | 0x04 | 0x08;
    band.upperLimit = 1000.0;
    band.lowerLimit = 0.5;
    band.pass = 0;
    band.record.mTag = 0x002 | 0x010 | 0x200;
    band.record.width = 3;
    band.record.color = 7;
    band.record.sizeFactor = 0x18000;
    style.bands.push_back(band);
    style.geometry.mFeatureTag = kSampleLineFormat;
    style.geometry.mTag = 0x10 | 0x40;
    style.geometry.valueWord = 2;
    style.geometry.sizeMode = 1;
    style.words = {0, 1};
    return style;
}

tAreaStyleSpec _SampleAreaStyle() {
    tAreaStyleSpec style;
    style.mFeatureTag = 0x01 | 0x04;  // label, rings
    style.mTag = 0x02 | 0x04;
    tAreaBandSpec band;
    band.mTag = 0x01 | 0x02 | 0x04 | 0x08;
    band.upperLimit = 2000.0;
    band.lowerLimit = 0.0;
    band.pass = 255;
    band.record.mTag = 0x01 | 0x04 | 0x08;
    band.record.color = 3;
    band.record.pattern = 0;
    band.record.sizeFactor = 0x10000;
    style.bands.push_back(band);
    style.geometry.mFeatureTag = kSampleAreaFormat;
    style.geometry.mTag = 0x10;
    style.geometry.valueWord = 1;
    return style;
}

}  // namespace

tMapFileSpec SampleMapSpec(uint16_t version) {
    tMapFileSpec spec;
    spec.version = version;
    spec.name = "Sample map";
    spec.secondText = "Second";
    spec.thirdText = "Third";

    tDefinitionSpec point;
    point.type = 1;
    point.name = "Towns";
    point.secondName = "Small";
    point.upperLimit = 500.0;
    point.layer = 300;
    point.lowestLayer = 300;
    point.point = _SamplePointStyle();
    tDefinitionSpec line;
    line.type = 2;
    line.name = "Roads";
    line.secondName = "Main";
    line.upperLimit = 1000.0;
    line.lowerLimit = 0.5;
    line.layer = 200;
    line.lowestLayer = 150;
    line.passCount = 2;
    line.line = _SampleLineStyle();
    tDefinitionSpec area;
    area.type = 3;
    area.name = "Lakes";
    area.upperLimit = 2000.0;
    area.layer = 100;
    area.lowestLayer = 100;
    area.area = _SampleAreaStyle();
    tDefinitionSpec grid;
    grid.type = 4;
    grid.name = "Grid";
    grid.layer = 0;
    for (const tDefinitionSpec* d : {&point, &line, &area, &grid})
        spec.definitions.push_back(DefinitionResource(*d, version));

    tPatternSpec dots{0, 4, 4, 2, 2, std::vector<uint8_t>(16, 0)};
    for (size_t i = 0; i < 16; i += 5) dots.pixels[i] = 15;
    spec.patterns.push_back(PatternResource("Dots", dots));
    spec.patterns.push_back(PatternResource("FILL_TESTS", dots));

    // Feature records of the three kinds.
    tPointStyleSpec pointRecord = _SamplePointStyle();
    pointRecord.label = "Springfield";
    pointRecord.symbol = 0;
    pointRecord.format = kSamplePointFormat | kWriterLoaded;
    pointRecord.geometry.points = {{1000, 2000}};
    pointRecord.geometry.values = {12.5};
    tMapBytes pointData;
    WriteFeatureRecord(pointData, pointRecord, point.point->mFeatureTag);

    tLineStyleSpec lineRecord = _SampleLineStyle();
    lineRecord.name = "High Street";
    lineRecord.pointCount = 3;
    lineRecord.geometry.point = {1500, 2500};
    lineRecord.geometry.segment = {2, 2, {1, -1, 2, -2}};
    lineRecord.deltas = {{10, 0}, {0, 10}};
    tMapBytes lineData;
    WriteFeatureRecord(lineData, lineRecord, line.line->mFeatureTag);

    tAreaStyleSpec areaRecord = _SampleAreaStyle();
    areaRecord.label = "Big Lake";
    areaRecord.format = kSampleAreaFormat | kWriterLoaded;
    tGeometrySpec ring;
    ring.points = {{5000, 5000}, {100, 0}, {0, 100}, {-100, 0}};
    areaRecord.rings = {ring};
    tMapBytes areaData;
    WriteFeatureRecord(areaData, areaRecord, area.area->mFeatureTag);

    auto nested = std::make_shared<tBlockGridSpec>();
    nested->origin = {50000, 0};
    nested->cells = {{tEntrySpec{0, pointData.mBytes, nullptr}}};

    tMapIndexEntrySpec region;
    region.flags = 1;
    region.level = 2;
    region.firstCorner = {0, 0};
    region.secondCorner = {100000, 100000};
    region.resolution = 1;
    region.name = "Region";
    region.layerTables = {
        tLayerTableSpec{5000.0, 2000.0, 1.0, 0.25, {{100, 1}, {200, 2}, {300, 1}}}};
    region.grid.origin = {0, 0};
    region.grid.cellSize = {50000, 100000};
    region.grid.columns = 2;
    region.grid.rows = 1;
    region.grid.cells = {
        {tEntrySpec{2, areaData.mBytes, nullptr}, tEntrySpec{1, lineData.mBytes, nullptr},
         tEntrySpec{0, pointData.mBytes, nullptr}},
        {tEntrySpec{3, {}, nested}},
    };
    region.outline = {{0, 0}, {100000, 0}, {100000, 100000}, {0, 100000}};
    spec.regions.push_back(region);

    spec.categories = {tCategorySpec{"", "", {0}, 2, {}}, tCategorySpec{"", "", {1}, 1, {}},
                       tCategorySpec{"", "", {2}, 0, {}}};
    spec.textRecords = {tTextRecordSpec{"Record", "Second", 0x12, std::nullopt}};
    spec.names = {tFeatureNameSpec{{"", "empty", "", ""}, 1},
                  tFeatureNameSpec{{"Main", "St", "", ""}, 2},
                  tFeatureNameSpec{{"Oak", "Ave", "", ""}, 3}};
    spec.nameReferences = {{1, 0}, {2, 1}};
    spec.strings = {"Ref string", "Other"};
    spec.words = {"Main", "Street", "I- 95"};
    spec.notices = {tNoticeSpec{5, "Notice"}};
    return spec;
}
