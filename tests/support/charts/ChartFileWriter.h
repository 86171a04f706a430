// Writes chart files of both formats for tests, fuzz seeds and benchmarks (no public tool
// makes them). Later chart readers extend the specs (cell sections and objects, stations)
// rather than writing bytes by hand.
//
// Placements the format leaves open, decided here and followed by the readers:
// - A chart's data begin at its file's first byte (base offset 0).
// - A cell-indexed chart begins with its record 16 (2-byte length field, key flag), whose
//   first four data bytes are the magic 0x081273AB, at position 4. After it come records 4
//   (cell index) and 5 (text sets), any further top records, and a code-0 record ending the
//   chain (0xFFFFFFFF); then the text sets (sibling records 48 up to a code-0 record), then
//   the cells.
// - A plain cell's 24-bit cell value is the position of the cell's data, which follow its
//   head; its section offsets count from that position.
// - An indexed cell's layer records follow its record 17 as siblings up to a code-0 record.
// - A text reference of an attribute is a key of the current text set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A little-endian byte builder.
class tChartBytes {
public:
    size_t Size() const { return mBytes.size(); }
    void U8(uint32_t v) { mBytes.push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v);
    void U24(uint32_t v);
    void U32(uint32_t v);
    void Bytes(const std::vector<uint8_t>& bytes);
    // Zeros up to size bytes.
    void PadTo(size_t size);
    void PatchU32(size_t at, uint32_t v);

    std::vector<uint8_t> mBytes;
};

// The width of a record's length field: the smallest that holds the data, or a given one.
enum class tLengthWidth { kAuto, kOne, kTwo, kFour };

struct tChartRecordSpec {
    int32_t code = 0;  // 0 to 63
    std::vector<uint8_t> data;
    bool key = true;
    tLengthWidth width = tLengthWidth::kAuto;
};

uint16_t ChartTag(int32_t code, int32_t lengthBytes, bool key);
// Appends a record; returns the position of its head.
size_t AppendChartRecord(tChartBytes& out, const tChartRecordSpec& record);
// Appends a code-0 chain record that goes on at target; returns the position of its u32.
size_t AppendChartContinuation(tChartBytes& out, uint32_t target);
// Appends the code-0 record that ends a list of siblings.
void AppendSiblingEnd(tChartBytes& out);

// Plain charts (format kind 0).
struct tPlainCellSpec {
    int64_t xMin = -100000;  // Mercator metres, written with the bias of 0x2000000
    int64_t yMin = -100000;
    int64_t xMax = 100000;
    int64_t yMax = 100000;
    uint16_t scaleUnit = 4;
    std::vector<uint8_t> data;  // the cell's sections
};

struct tPlainChartSpec {
    uint16_t headerLength = 16;
    uint16_t magic[2] = {0x9753, 0x8642};
    uint8_t marker = 237;
    std::vector<tPlainCellSpec> cells;
    bool endEntry = true;   // the directory ends with a 255 entry
    size_t minBytes = 600;  // zeros at the end make the file at least this long
};

struct tPlainChartLayout {
    size_t directoryAt = 0;  // the first entry
    std::vector<size_t> cellHeads;
    std::vector<size_t> cellData;
};

std::vector<uint8_t> WritePlainChart(const tPlainChartSpec& spec,
                                     tPlainChartLayout* layout = nullptr);

// Cell-indexed charts (format kind 1).
struct tChartHeaderSpec {
    std::string text1 = "CHART001";
    std::string text2 = "EDITION1";
    int32_t southWestX = -200000;
    int32_t southWestY = -200000;
    int32_t northEastX = 200000;
    int32_t northEastY = 200000;
    uint16_t dataBytes = 130;  // the record's data length, magic included
};

struct tIndexedCellSpec {
    int32_t xMin = -100000;
    int32_t yMin = -100000;
    int32_t xMax = 100000;
    int32_t yMax = 100000;
    int32_t shiftedValue = 1;  // stored before the reader's shift by 12
    int32_t scaleUnit = 4;     // the same
    uint16_t headWords[2] = {1, 2};
    uint16_t middleWords[2] = {3, 4};
    uint16_t tailWords[2] = {5, 6};
    int32_t tailValues[4] = {7, 8, 9, 10};
    int32_t code = 17;  // another code makes a broken cell
    std::vector<tChartRecordSpec> layers;
    // When set, writes everything after the cell's record 17 in place of the layers and their
    // end (object writers place layer records, streams and object lists by position).
    std::function<void(tChartBytes& out)> body;
};

struct tTextEntrySpec {
    uint16_t key = 0;
    std::vector<uint8_t> bytes;
};

struct tTextRangeSpec {
    uint16_t lowest = 0;
    uint16_t highest = 0;
    std::vector<tTextEntrySpec> entries;
};

struct tTextSetSpec {
    uint8_t id[2] = {'e', 'n'};
    uint8_t characterWidth = 0;  // 1: 16-bit cells
    std::vector<tTextRangeSpec> ranges;
};

struct tIndexedChartSpec {
    tChartHeaderSpec header;
    std::vector<tIndexedCellSpec> cells;
    std::vector<tTextSetSpec> textSets;
    std::vector<tChartRecordSpec> topRecords;  // after record 5 in the chain
    size_t minBytes = 600;
};

struct tIndexedChartLayout {
    size_t cellIndexAt = 0;  // record 4's head
    size_t textSetsAt = 0;   // record 5's head
    size_t chainEndAt = 0;   // the u32 of the chain's end
    std::vector<size_t> textSetAt;
    std::vector<size_t> cellAt;
};

std::vector<uint8_t> WriteIndexedChart(const tIndexedChartSpec& spec,
                                       tIndexedChartLayout* layout = nullptr);

// Text bytes: 8-bit characters, or 16-bit cells low byte first.
std::vector<uint8_t> NarrowText(const std::string& text);
std::vector<uint8_t> WideText(const std::u16string& text);

// Small charts of both formats that exercise every record the readers know.
tPlainChartSpec SamplePlainChart();
tIndexedChartSpec SampleIndexedChart();
