/*
 * Builds a station database in memory from a spec, and can append it to a plain or cell-indexed
 * chart that points at it. Each section gathers its records and free data in a tSection, with
 * offsets counted from the section's own start. WriteStationDb fills the sections first, since
 * they refer to each other's records: tide offsets feed the stream section, and both feed the
 * station table. Only then does it lay them out, fill in the container's offsets and put the
 * string table last.
 */
#include "support/charts/ChartStationWriter.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace {

constexpr uint32_t kOwnBaseCheck = 0x081273ab;
constexpr int32_t kHeadBytes = 12;
constexpr int32_t kListCode = 6;

// Puts the kind's code above the low five bits: kind 5 gives 17 << 5 = 544. A kind outside 1 to 6
// gets code 127, written as 4064.
uint16_t _KindWord(int32_t kind) {
    constexpr uint16_t kCodes[] = {0, 0, 1, 9, 2, 17, 25};
    return static_cast<uint16_t>((kind >= 1 && kind <= 6 ? kCodes[kind] : 127) << 5);
}

// A section: head, then fixed-size records, then free data.
struct tSection {
    tSection(int32_t t, int32_t s, int32_t c = 0) : type(t), size(s), count(c) {}
    int32_t type = 0;
    int32_t size = 0;
    int32_t count = 0;
    tChartBytes records;
    tChartBytes data;
    // Where the next byte of free data will land. It goes by count, not by the records written so
    // far, so count must be final before the first call: two records of 12 bytes put the data at
    // 36 even while records is still empty.
    int32_t DataOffset() const {
        return kHeadBytes + count * size + static_cast<int32_t>(data.Size());
    }
    // Takes records and data as they stand, so patches must come before this call. zeroSize blanks
    // the size field alone; the number of bytes stays the same.
    std::vector<uint8_t> Bytes(bool zeroSize) const {
        tChartBytes out;
        out.U32(static_cast<uint32_t>(kHeadBytes + records.Size() + data.Size()));
        out.U16(static_cast<uint32_t>(type));
        out.U16(0);
        out.U16(zeroSize ? 0 : static_cast<uint32_t>(size));
        out.U16(static_cast<uint32_t>(count));
        out.Bytes(records.mBytes);
        out.Bytes(data.mBytes);
        return out.mBytes;
    }
};

void _F32(tChartBytes& out, float value) { out.U32(std::bit_cast<uint32_t>(value)); }

// The data section of tides (13) or streams (14).
tSection _DataSection(const tStationDbSpec& spec, int32_t type, std::vector<uint32_t>& offsets,
                      const std::vector<uint32_t>* tideOffsets = nullptr) {
    tSection s{type, 8};
    // A station without a record keeps offset 0, and a reference to it is written as 0.
    offsets.assign(spec.stations.size(), 0);
    std::vector<size_t> withRecord;
    for (size_t i = 0; i < spec.stations.size(); ++i) {
        const auto& record = type == 13 ? spec.stations[i].tide : spec.stations[i].stream;
        if (record) withRecord.push_back(i);
    }
    s.count = static_cast<int32_t>(withRecord.size());
    // Offsets are settled in a pass of their own, so that a reference can name a later station.
    // Records on the first and third of three stations give 12, 0, 20.
    for (size_t k = 0; k < withRecord.size(); ++k)
        offsets[withRecord[k]] = static_cast<uint32_t>(kHeadBytes + k * 8);
    for (size_t k = 0; k < withRecord.size(); ++k) {
        const tStationSpec& station = spec.stations[withRecord[k]];
        const tStationRecordSpec& record = type == 13 ? *station.tide : *station.stream;
        s.records.U32(record.flags);
        s.records.U32(0);  // patched below
        // The first link starts right behind the records, a later one after the previous link's 8
        // bytes and data. With one record the link is at 20 and its data at 28.
        const uint32_t link = static_cast<uint32_t>(s.DataOffset());
        s.records.PatchU32(k * 8 + 4, link);
        s.data.U16(0);
        uint32_t reference = record.reference > 0 ? offsets[record.reference - 1] : 0;
        // A tide reference replaces the one above, and its offset counts from the tide section's
        // start. The tide section is built without tideOffsets, so there the field has no effect.
        if (record.tideReference > 0 && tideOffsets)
            reference = (*tideOffsets)[record.tideReference - 1];
        s.data.U32(reference);
        s.data.U16(static_cast<uint32_t>(record.data.size()));
        s.data.Bytes(record.data);
    }
    return s;
}

}  // namespace

uint32_t F32Bits(float value) { return std::bit_cast<uint32_t>(value); }

std::vector<uint8_t> F32Bytes(float value) {
    tChartBytes out;
    _F32(out, value);
    return out.mBytes;
}

std::vector<uint8_t> HarmonicTideData(int16_t zoneMinutes, float level,
                                      const std::vector<std::pair<float, float>>& constituents) {
    tChartBytes out;
    out.U16(0);
    out.U16(static_cast<uint16_t>(zoneMinutes));
    out.PadTo(20);
    // The zeros fill 20 to 36, so the level is at 36 and the pairs start at 40, 8 bytes each.
    for (int i = 0; i < 4; ++i) _F32(out, 0);
    _F32(out, level);
    for (const auto& [amplitude, phase] : constituents) _F32(out, amplitude), _F32(out, phase);
    return out.mBytes;
}

std::vector<uint8_t> SubordinateTideData(int16_t zoneMinutes, const uint32_t values[6]) {
    tChartBytes out;
    out.U16(0);
    out.U16(static_cast<uint16_t>(zoneMinutes));
    // Written as raw words, so a float has to come in through F32Bits. The data end at 28 bytes.
    for (int i = 0; i < 6; ++i) out.U32(values[i]);
    return out.mBytes;
}

std::vector<uint8_t> HarmonicCurrentData(int16_t zoneMinutes, float flood, float ebb, float mean,
                                         const std::vector<std::pair<float, float>>& major,
                                         std::optional<float> minorMean,
                                         const std::vector<std::pair<float, float>>& minor) {
    tChartBytes out;
    out.U16(0);
    out.U16(static_cast<uint16_t>(zoneMinutes));
    out.PadTo(20);
    _F32(out, flood);
    out.PadTo(36);
    _F32(out, ebb);
    _F32(out, mean);
    for (const auto& [amplitude, phase] : major) _F32(out, amplitude), _F32(out, phase);
    // Nothing marks where the minor part begins: its mean comes right after the major pairs, at 52
    // when there is one pair. Without minorMean the minor pairs are dropped.
    if (minorMean) {
        _F32(out, *minorMean);
        for (const auto& [amplitude, phase] : minor) _F32(out, amplitude), _F32(out, phase);
    }
    return out.mBytes;
}

std::vector<uint8_t> SubordinateCurrentData(int16_t zoneMinutes, const uint32_t values[6],
                                            std::optional<float> flood, std::optional<float> ebb) {
    tChartBytes out;
    out.U16(0);
    out.U16(static_cast<uint16_t>(zoneMinutes));
    for (int i = 0; i < 6; ++i) out.U32(values[i]);
    // Without directions the data end at 28 bytes. Either one extends them to 64, with the missing
    // one stored as the no-value bits.
    if (flood || ebb) {
        out.PadTo(44);
        out.U32(flood ? F32Bits(*flood) : kStationNoValueBits);
        out.PadTo(60);
        out.U32(ebb ? F32Bits(*ebb) : kStationNoValueBits);
    }
    return out.mBytes;
}

std::vector<uint8_t> WriteStationDb(const tStationDbSpec& spec) {
    const size_t n = spec.stations.size();
    // Type 10 first: the station table with each main record after the table records.
    tSection table{10, 12, static_cast<int32_t>(n)};
    std::vector<uint32_t> tideOffsets;
    std::vector<uint32_t> streamOffsets;
    tSection tides = _DataSection(spec, 13, tideOffsets);
    tSection streams = _DataSection(spec, 14, streamOffsets, &tideOffsets);

    // Type 8: positions sorted by signed x.
    std::vector<size_t> byX(n);
    std::iota(byX.begin(), byX.end(), size_t{0});
    std::stable_sort(byX.begin(), byX.end(),
                     [&](size_t a, size_t b) { return spec.stations[a].x < spec.stations[b].x; });
    std::vector<uint32_t> positionOffset(n);
    tSection positions{8, 12, static_cast<int32_t>(n)};
    for (size_t k = 0; k < n; ++k) {
        const tStationSpec& s = spec.stations[byX[k]];
        // Indexed by spec order although the records are in x order, so the station table can look
        // it up. With x of 30 and 10, the first station gets 24 and the second 12.
        positionOffset[byX[k]] = static_cast<uint32_t>(kHeadBytes + k * 12);
        positions.records.U32(static_cast<uint32_t>(s.x));
        positions.records.U32(static_cast<uint32_t>(s.y));
        positions.records.U32(static_cast<uint32_t>(kHeadBytes + byX[k] * 12));
    }
    // Type 9: the name index in name order, names after the records.
    std::vector<size_t> byName(n);
    std::iota(byName.begin(), byName.end(), size_t{0});
    std::stable_sort(byName.begin(), byName.end(), [&](size_t a, size_t b) {
        return spec.stations[a].name < spec.stations[b].name;
    });
    std::vector<uint32_t> nameOffset(n);
    tSection names{9, 12, static_cast<int32_t>(n)};
    for (size_t k = 0; k < n; ++k) {
        const size_t i = byName[k];
        const tStationSpec& s = spec.stations[i];
        nameOffset[i] = static_cast<uint32_t>(kHeadBytes + k * 12);
        names.records.U32(static_cast<uint32_t>(names.DataOffset()));
        for (char c : s.name) names.data.U8(static_cast<uint8_t>(c));
        names.data.U8(0);
        // Refers to the other station's table record, not its name record: reference 2 gives 12 +
        // 12 = 24.
        names.records.U32(
            s.reference > 0 ? static_cast<uint32_t>(kHeadBytes + (s.reference - 1) * 12) : 0);
        names.records.U32(static_cast<uint32_t>(kHeadBytes + i * 12));
    }
    for (size_t i = 0; i < n; ++i) {
        const tStationSpec& s = spec.stations[i];
        // The station's main record is added to data further down and will start here. It takes 8
        // bytes and 6 more per item, so 20 with two items.
        table.records.U32(static_cast<uint32_t>(table.DataOffset()));
        table.records.U32(positionOffset[i]);
        table.records.U32(nameOffset[i]);
        std::vector<std::pair<uint16_t, uint32_t>> items;
        for (uint16_t label : s.labels) items.push_back({label, 1});
        if (s.tide) items.push_back({spec.tideItem, tideOffsets[i]});
        if (s.stream) items.push_back({spec.streamItem, streamOffsets[i]});
        table.data.U16(s.kindWord ? *s.kindWord : _KindWord(s.kind));
        table.data.U16(static_cast<uint16_t>(s.xCorrection));
        table.data.U16(static_cast<uint16_t>(s.yCorrection));
        // An override changes the stated count alone; the items written after it stay the same.
        table.data.U16(s.itemCount ? *s.itemCount : static_cast<uint32_t>(items.size()));
        for (const auto& [id, value] : items) table.data.U16(id), table.data.U32(value);
    }
    tSection groups{6, 6, static_cast<int32_t>(spec.groups.size())};
    tSection labels{7, 6, static_cast<int32_t>(spec.items.size())};
    // String table: group texts first, then item texts (string index 1-based).
    tSection strings{1, 2, static_cast<int32_t>(spec.groups.size() + spec.items.size())};
    uint16_t stringIndex = 0;
    // One index runs through both lists because they share the string table: with one group and
    // two items, the items get 2 and 3.
    for (auto* list : {&spec.groups, &spec.items}) {
        tSection& target = list == &spec.groups ? groups : labels;
        for (const tStationLabelSpec& label : *list) {
            strings.records.U16(0);
            target.records.U16(0);
            target.records.U16(++stringIndex);
            target.records.U16(label.parent);
        }
    }
    stringIndex = 0;
    for (auto* list : {&spec.groups, &spec.items}) {
        for (const tStationLabelSpec& label : *list) {
            const size_t at = (stringIndex++) * 2;
            const uint32_t offset = static_cast<uint32_t>(strings.DataOffset());
            // Patched as two bytes, low one first, since a four-byte patch would spill into the
            // next record. Only 16 bits are kept, so text offsets must stay below 65536.
            strings.records.mBytes[at] = static_cast<uint8_t>(offset);
            strings.records.mBytes[at + 1] = static_cast<uint8_t>(offset >> 8);
            for (char c : label.text) strings.data.U8(static_cast<uint8_t>(c));
            strings.data.U8(0);
        }
    }
    tSection keys{11, 4, spec.keyMap ? 2 : 0};
    if (spec.keyMap) {
        keys.records.U16(13), keys.records.U16(spec.tideItem);
        keys.records.U16(14), keys.records.U16(spec.streamItem);
    }
    tSection constituents{12, 8, 0};
    if (spec.years > 0) {
        const int32_t count = static_cast<int32_t>(spec.constituents.size());
        // Must be set before DataOffset is called below. Two constituents make three entries, so
        // entry 0's data start at 12 + 24 = 36 and the first constituent's at 48.
        constituents.count = count + 1;
        // Entry 0, then one per constituent; their data after the entries.
        std::vector<std::vector<uint8_t>> blobs;
        tChartBytes head;
        head.U32(static_cast<uint32_t>(spec.firstYear));
        head.U32(static_cast<uint32_t>(spec.years));
        // tableCount changes this stated number alone; the real constituents are still written.
        head.U32(static_cast<uint32_t>(spec.tableCount >= 0 ? spec.tableCount : count));
        blobs.push_back(head.mBytes);
        for (const tConstituentSpec& c : spec.constituents) {
            tChartBytes blob;
            _F32(blob, c.speed);
            for (const auto& [argument, factor] : c.years) _F32(blob, argument), _F32(blob, factor);
            blobs.push_back(blob.mBytes);
        }
        for (size_t id = 0; id < blobs.size(); ++id) {
            constituents.records.U16(static_cast<uint32_t>(id));
            constituents.records.U16(static_cast<uint32_t>(blobs[id].size()));
            constituents.records.U32(0);
        }
        for (size_t id = 0; id < blobs.size(); ++id) {
            constituents.records.PatchU32(id * 8 + 4,
                                          static_cast<uint32_t>(constituents.DataOffset()));
            constituents.data.Bytes(blobs[id]);
        }
    }
    tSection empty3{3, 4, 0};
    tSection empty4{4, 4, 0};
    tSection empty5{5, 4, 0};
    tSection directory{2, 6, 1};
    directory.records.U16(spec.stringTableId);
    directory.records.U32(0);  // the string table's offset, once known

    std::vector<tSection*> order = {&directory, &empty3,    &empty4, &empty5, &groups,
                                    &labels,    &positions, &names,  &table,  &keys};
    // Type 12 goes in here to keep the type order, and is left out altogether when years is not
    // positive.
    if (spec.years > 0) order.push_back(&constituents);
    order.push_back(&tides);
    order.push_back(&streams);

    tChartBytes out;
    out.U32(0);
    out.U32(kOwnBaseCheck);
    out.U16(0);
    out.U16(spec.sectionCount ? *spec.sectionCount : static_cast<uint32_t>(order.size()));
    const size_t offsetsAt = out.Size();
    for (size_t i = 0; i < order.size(); ++i) out.U32(0);
    size_t at = out.Size();
    std::vector<size_t> starts;
    // Measured with the real record sizes, which holds for the bytes written below because a
    // zeroed size field keeps its two bytes. With 12 sections the first one starts at 12 + 12 * 4
    // = 60.
    for (const tSection* section : order) {
        starts.push_back(at);
        at += section->Bytes(false).size();
    }
    // Here at is the end of the last listed section, where the string table goes. The patch must
    // come before the directory is written out, and leaves its length unchanged.
    directory.records.PatchU32(2, static_cast<uint32_t>(at));
    for (size_t i = 0; i < order.size(); ++i) {
        out.PatchU32(offsetsAt + 4 * i, static_cast<uint32_t>(starts[i]));
        out.Bytes(order[i]->Bytes(order[i]->type == spec.zeroSizeType));
    }
    out.Bytes(strings.Bytes(false));
    return out.mBytes;
}

std::vector<uint8_t> WriteStationCartridge(const tStationDbSpec& spec) {
    return WriteStationCartridge(spec, tPlainChartSpec{});
}

std::vector<uint8_t> WriteStationCartridge(const tStationDbSpec& spec, tPlainChartSpec chart) {
    chart.headerLength = 58;
    chart.minBytes = 0;
    std::vector<uint8_t> bytes = WritePlainChart(chart);
    const uint32_t base = static_cast<uint32_t>(bytes.size());
    // The base fills the last four header bytes, 54 to 57, low byte first. It is the chart's
    // length, so the database must follow with nothing in between.
    for (int i = 0; i < 4; ++i) bytes[54 + i] = static_cast<uint8_t>(base >> (8 * i));
    const std::vector<uint8_t> db = WriteStationDb(spec);
    bytes.insert(bytes.end(), db.begin(), db.end());
    return bytes;
}

std::vector<uint8_t> WriteIndexedChartWithStations(const tStationDbSpec& spec, uint32_t* base) {
    tIndexedChartSpec chart;
    chart.minBytes = 0;
    chart.topRecords.push_back({kListCode, {0, 0, 0, 0}, true, tLengthWidth::kOne});
    tIndexedChartLayout layout;
    std::vector<uint8_t> bytes = WriteIndexedChart(chart, &layout);
    *base = static_cast<uint32_t>(bytes.size());
    // Record 6 sits right before the chain's end record: its four data bytes end 3 bytes
    // before the continuation's u32 (tag and length byte of the end record).
    const size_t data = layout.chainEndAt - 3 - 4;
    // Overwrites the record's four placeholder bytes in place, so the chart keeps the length that
    // base was taken from.
    for (int i = 0; i < 4; ++i) bytes[data + i] = static_cast<uint8_t>(*base >> (8 * i));
    const std::vector<uint8_t> db = WriteStationDb(spec);
    bytes.insert(bytes.end(), db.begin(), db.end());
    return bytes;
}
