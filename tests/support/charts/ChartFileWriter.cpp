#include "support/charts/ChartFileWriter.h"

#include <algorithm>

namespace {

constexpr uint32_t kIndexedMagic = 0x081273AB;
constexpr int64_t kBoundBias = 0x2000000;
constexpr uint8_t kNoCell = 255;
constexpr int32_t kHeaderCode = 16;
constexpr int32_t kCellIndexCode = 4;
constexpr int32_t kTextSetsCode = 5;
constexpr int32_t kTextRangeCode = 48;
constexpr uint32_t kChainEnd = 0xFFFFFFFF;

int32_t _LengthBytes(const tChartRecordSpec& record) {
    switch (record.width) {
        case tLengthWidth::kOne:
            return 1;
        case tLengthWidth::kTwo:
            return 2;
        case tLengthWidth::kFour:
            return 4;
        case tLengthWidth::kAuto:
            break;
    }
    if (record.data.size() <= 0xFF) return 1;
    return record.data.size() <= 0xFFFF ? 2 : 4;
}

void _Text8(tChartBytes& out, const std::string& text) {
    for (size_t i = 0; i < 8; ++i) out.U8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

std::vector<uint8_t> _HeaderData(const tChartHeaderSpec& h) {
    tChartBytes d;
    d.U32(kIndexedMagic);
    d.U8(1);
    d.U16(2);
    d.U32(3);
    for (int i = 0; i < 7; ++i) d.U16(10 + i);
    _Text8(d, h.text1);
    _Text8(d, h.text2);
    d.U32(static_cast<uint32_t>(h.southWestX));
    d.U32(static_cast<uint32_t>(h.southWestY));
    d.U32(static_cast<uint32_t>(h.northEastX));
    d.U32(static_cast<uint32_t>(h.northEastY));
    d.U16(20);
    for (int i = 0; i < 10; ++i) d.U16(30 + i);
    d.U8(4);
    d.U16(40);
    d.U16(41);
    d.U8(5);
    d.U8(6);
    d.U16(42);
    for (int i = 0; i < 7; ++i) d.U32(50 + i);
    d.U16(60);
    d.U32(61);
    d.U16(62);
    d.PadTo(h.dataBytes);
    d.mBytes.resize(h.dataBytes);
    return d.mBytes;
}

std::vector<uint8_t> _CellHeadData(const tIndexedCellSpec& c) {
    tChartBytes d;
    d.U16(c.headWords[0]);
    d.U16(c.headWords[1]);
    d.U32(static_cast<uint32_t>(c.xMin));
    d.U32(static_cast<uint32_t>(c.yMin));
    d.U32(static_cast<uint32_t>(c.xMax));
    d.U32(static_cast<uint32_t>(c.yMax));
    d.U16(c.middleWords[0]);
    d.U16(c.middleWords[1]);
    d.U32(static_cast<uint32_t>(c.shiftedValue));
    d.U32(static_cast<uint32_t>(c.scaleUnit));
    d.U16(c.tailWords[0]);
    d.U16(c.tailWords[1]);
    for (int32_t v : c.tailValues) d.U32(static_cast<uint32_t>(v));
    return d.mBytes;
}

std::vector<uint8_t> _RangeData(const tTextRangeSpec& range) {
    tChartBytes d;
    d.U16(range.lowest);
    d.U16(range.highest);
    for (const tTextEntrySpec& entry : range.entries) {
        d.U16(entry.key);
        d.U16(static_cast<uint32_t>(entry.bytes.size()));
        d.Bytes(entry.bytes);
    }
    return d.mBytes;
}

}  // namespace

void tChartBytes::U16(uint32_t v) {
    U8(v);
    U8(v >> 8);
}

void tChartBytes::U24(uint32_t v) {
    U16(v);
    U8(v >> 16);
}

void tChartBytes::U32(uint32_t v) {
    U16(v);
    U16(v >> 16);
}

void tChartBytes::Bytes(const std::vector<uint8_t>& bytes) {
    mBytes.insert(mBytes.end(), bytes.begin(), bytes.end());
}

void tChartBytes::PadTo(size_t size) {
    if (mBytes.size() < size) mBytes.resize(size, 0);
}

void tChartBytes::PatchU32(size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) mBytes.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t ChartTag(int32_t code, int32_t lengthBytes, bool key) {
    const uint16_t width = lengthBytes == 1 ? 0 : lengthBytes == 2 ? 1 : 2;
    return static_cast<uint16_t>((code & 0x3F) | (width << 6) | (key ? 0x8000 : 0));
}

size_t AppendChartRecord(tChartBytes& out, const tChartRecordSpec& record) {
    const size_t head = out.Size();
    const int32_t lengthBytes = _LengthBytes(record);
    out.U16(ChartTag(record.code, lengthBytes, record.key));
    const uint32_t length = static_cast<uint32_t>(record.data.size());
    if (lengthBytes == 1)
        out.U8(length);
    else if (lengthBytes == 2)
        out.U16(length);
    else
        out.U32(length);
    out.Bytes(record.data);
    return head;
}

size_t AppendChartContinuation(tChartBytes& out, uint32_t target) {
    out.U16(ChartTag(0, 1, false));
    out.U8(4);
    const size_t at = out.Size();
    out.U32(target);
    return at;
}

void AppendSiblingEnd(tChartBytes& out) {
    out.U16(ChartTag(0, 1, false));
    out.U8(0);
}

std::vector<uint8_t> WritePlainChart(const tPlainChartSpec& spec, tPlainChartLayout* layout) {
    tPlainChartLayout local;
    tPlainChartLayout& l = layout ? *layout : local;
    tChartBytes out;
    out.U16(spec.headerLength);
    out.U16(0);
    out.U16(spec.magic[0]);
    out.U16(spec.magic[1]);
    out.PadTo(size_t{spec.headerLength} + 3);
    out.mBytes.resize(size_t{spec.headerLength} + 3);
    out.U8(spec.marker);
    l.directoryAt = out.Size();
    std::vector<size_t> entries;
    for (size_t i = 0; i < spec.cells.size(); ++i) {
        entries.push_back(out.Size());
        out.U32(0);
    }
    if (spec.endEntry) out.U32(uint32_t{kNoCell} << 24);
    for (size_t i = 0; i < spec.cells.size(); ++i) {
        const tPlainCellSpec& cell = spec.cells[i];
        const size_t head = out.Size();
        l.cellHeads.push_back(head);
        for (int b = 0; b < 6; ++b) out.U8(0);
        for (int64_t bound : {cell.xMin, cell.yMin, cell.xMax, cell.yMax})
            out.U32(static_cast<uint32_t>(bound + kBoundBias));
        out.U16(0);
        out.U16(cell.scaleUnit);
        const size_t data = out.Size() + 3;
        out.U24(static_cast<uint32_t>(data));
        l.cellData.push_back(data);
        out.Bytes(cell.data);
        // The entry: 24-bit head position, then 0 (a cell).
        out.PatchU32(entries[i], static_cast<uint32_t>(head) & 0xFFFFFF);
    }
    out.PadTo(spec.minBytes);
    return out.mBytes;
}

std::vector<uint8_t> WriteIndexedChart(const tIndexedChartSpec& spec, tIndexedChartLayout* layout) {
    tIndexedChartLayout local;
    tIndexedChartLayout& l = layout ? *layout : local;
    tChartBytes out;
    AppendChartRecord(out, {kHeaderCode, _HeaderData(spec.header), true, tLengthWidth::kTwo});
    l.cellIndexAt =
        AppendChartRecord(out, {kCellIndexCode, std::vector<uint8_t>(spec.cells.size() * 4), true});
    const size_t cellPositions = out.Size() - spec.cells.size() * 4;
    l.textSetsAt = AppendChartRecord(
        out, {kTextSetsCode, std::vector<uint8_t>(spec.textSets.size() * 7), true});
    const size_t setEntries = out.Size() - spec.textSets.size() * 7;
    for (const tChartRecordSpec& record : spec.topRecords) AppendChartRecord(out, record);
    l.chainEndAt = AppendChartContinuation(out, kChainEnd);
    for (size_t s = 0; s < spec.textSets.size(); ++s) {
        const tTextSetSpec& set = spec.textSets[s];
        const size_t at = out.Size();
        l.textSetAt.push_back(at);
        const size_t entry = setEntries + 7 * s;
        out.mBytes[entry] = set.id[0];
        out.mBytes[entry + 1] = set.id[1];
        out.mBytes[entry + 2] = set.characterWidth;
        out.PatchU32(entry + 3, static_cast<uint32_t>(at));
        for (const tTextRangeSpec& range : set.ranges)
            AppendChartRecord(out, {kTextRangeCode, _RangeData(range), false});
        AppendSiblingEnd(out);
    }
    for (size_t c = 0; c < spec.cells.size(); ++c) {
        const tIndexedCellSpec& cell = spec.cells[c];
        const size_t at = AppendChartRecord(out, {cell.code, _CellHeadData(cell), true});
        l.cellAt.push_back(at);
        out.PatchU32(cellPositions + 4 * c, static_cast<uint32_t>(at));
        if (cell.body) {
            cell.body(out);
            continue;
        }
        for (const tChartRecordSpec& layer : cell.layers) AppendChartRecord(out, layer);
        AppendSiblingEnd(out);
    }
    out.PadTo(spec.minBytes);
    return out.mBytes;
}

std::vector<uint8_t> NarrowText(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> WideText(const std::u16string& text) {
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

tPlainChartSpec SamplePlainChart() {
    tPlainChartSpec spec;
    tPlainCellSpec coarse;
    coarse.xMin = -400000;
    coarse.yMin = -300000;
    coarse.xMax = 400000;
    coarse.yMax = 300000;
    coarse.scaleUnit = 16;
    coarse.data = {1, 2, 3, 4};
    tPlainCellSpec fine;
    fine.scaleUnit = 2;
    fine.data = {5, 6};
    spec.cells = {coarse, fine};
    return spec;
}

tIndexedChartSpec SampleIndexedChart() {
    tIndexedChartSpec spec;
    tIndexedCellSpec coarse;
    coarse.xMin = -400000;
    coarse.yMin = -300000;
    coarse.xMax = 400000;
    coarse.yMax = 300000;
    coarse.scaleUnit = 16;
    coarse.layers = {{20, {1, 2, 3}, false}, {21, {4}, false}};
    tIndexedCellSpec fine;
    fine.scaleUnit = 2;
    spec.cells = {coarse, fine};
    tTextSetSpec english;
    english.ranges = {{10, 19, {{10, NarrowText("Harbour")}, {12, NarrowText("Light")}}},
                      {20, 29, {{25, NarrowText("Buoy")}}}};
    tTextSetSpec wide;
    wide.id[0] = 'r';
    wide.id[1] = 'u';
    wide.characterWidth = 1;
    wide.ranges = {{10, 19, {{10, WideText(u"AB")}}}};
    spec.textSets = {english, wide};
    return spec;
}
