// Writes a plain cell's data (its section directory and sections) and an indexed cell's layer
// records for the chart writer.
//
// Placements the format leaves open, decided here and followed by the readers:
// - A plain cell's data begin with 4 bytes of zeros, then the section directory (entries of a
//   24-bit offset from the data's start and a kind byte, a 255 kind ending it), then the
//   sections in the order given.
// - Line sections of types other than 1 begin with 2 bytes that the reader skips.
// - A spatial node (record type 19) holds its box, four int32 x1, y1, x2, y2 in the cell's
//   stored units, then the u32 position of the first record after its subtree; the records of
//   its subtree follow it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/charts/ChartFileWriter.h"

struct tCellSectionSpec {
    uint8_t kind = 0;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> PlainCellData(const std::vector<tCellSectionSpec>& sections);

// One plain line: its first point and its bytes after the head (coordinate bytes, 136 with a new
// point, ending with 137 unless left out).
struct tPlainLineSpec {
    uint16_t x = 0;
    uint16_t y = 0;
    std::vector<uint8_t> bytes;
};
// A line section of the type: each line with its link to the next (0 on the last).
std::vector<uint8_t> LineSection(int32_t type, const std::vector<tPlainLineSpec>& lines);

struct tLabelSpec {
    uint8_t levels = 0x7F;
    uint8_t x = 0;
    uint8_t y = 0;
    uint8_t style = 0;
    uint8_t offsets = 0;
    std::string text;  // the last character gets bit 7
};
struct tLabelBlockSpec {
    uint8_t baseX = 0;
    uint8_t baseY = 0;
    std::vector<tLabelSpec> labels;
};
// Blocks of labels, then the 0 length that ends the section.
std::vector<uint8_t> LabelSection(const std::vector<tLabelBlockSpec>& blocks);
// A point list section: count of values, then x, y pairs.
std::vector<uint8_t> PointSection(const std::vector<uint16_t>& values);

// Indexed cell layer records.
struct tLayerSpec {
    uint8_t kind = 0;
    uint8_t unit = 0;  // high byte bits 0 to 2 of the tag
    int32_t depth1 = 0;  // tenths
    int32_t depth2 = 0;
    uint32_t listStart = 0;
    uint32_t listEnd = 0;
};
std::vector<uint8_t> LayerData(const tLayerSpec& layer);
// A layer record (type 18) as the chart writer appends it; the unit sits in the tag's high byte,
// so the record is written by hand.
void AppendLayerRecord(tChartBytes& out, const tLayerSpec& layer);
// A spatial node; returns the position of its jump target to patch.
size_t AppendSpatialNode(tChartBytes& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
