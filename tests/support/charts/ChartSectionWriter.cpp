/*
 * Encodes the contents of plain cells and the layer and node records of indexed cells. The section
 * functions each return the bytes of one section, which a caller wraps in a tCellSectionSpec;
 * PlainCellData then lays the sections out behind a directory of their offsets. The Append
 * functions write straight into a chart instead, because positions there count in the whole file.
 */
#include "support/charts/ChartSectionWriter.h"

namespace {

constexpr uint8_t kDirectoryEnd = 255;
constexpr uint8_t kSegmentEnd = 136;

}  // namespace

std::vector<uint8_t> PlainCellData(const std::vector<tCellSectionSpec>& sections) {
    tChartBytes out;
    out.U32(0);
    const size_t directory = out.Size();
    // The sections start after all the entries, the end entry included. With sections of 10 and 5
    // bytes the directory takes 12 bytes from position 4, so the offsets are 16 and 26.
    size_t at = directory + 4 * (sections.size() + 1);
    for (const tCellSectionSpec& s : sections) {
        out.U24(static_cast<uint32_t>(at));
        out.U8(s.kind);
        at += s.bytes.size();
    }
    out.U24(0);
    out.U8(kDirectoryEnd);
    for (const tCellSectionSpec& s : sections) out.Bytes(s.bytes);
    return out.mBytes;
}

std::vector<uint8_t> LineSection(int32_t type, const std::vector<tPlainLineSpec>& lines) {
    tChartBytes out;
    if (type != 1) out.U16(0);
    for (size_t i = 0; i < lines.size(); ++i) {
        const tPlainLineSpec& line = lines[i];
        // The link counts from the line's own head: 2 bytes of link, 1 of marker and 4 of point
        // make the 7. A line with 3 further bytes links 10 ahead.
        const size_t length = 7 + line.bytes.size();
        out.U16(i + 1 == lines.size() ? 0 : static_cast<uint32_t>(length));
        out.U8(kSegmentEnd);
        out.U16(line.x);
        out.U16(line.y);
        out.Bytes(line.bytes);
    }
    return out.mBytes;
}

std::vector<uint8_t> LabelSection(const std::vector<tLabelBlockSpec>& blocks) {
    tChartBytes out;
    for (const tLabelBlockSpec& block : blocks) {
        tChartBytes body;
        body.U8(block.baseX);
        body.U8(block.baseY);
        for (const tLabelSpec& label : block.labels) {
            body.U8(label.levels);
            body.U8(label.x);
            body.U8(label.y);
            body.U8(label.style);
            body.U8(label.offsets);
            for (size_t c = 0; c < label.text.size(); ++c) {
                const uint8_t ch = static_cast<uint8_t>(label.text[c]);
                // Bit 7 is the only end mark, as no length is stored, so a label needs at least
                // one character and its text must be 7-bit.
                body.U8(c + 1 == label.text.size() ? ch | 0x80 : ch);
            }
        }
        // The length includes its own two bytes, so a block without labels stores 4 and 0 remains
        // free to end the section.
        out.U16(static_cast<uint32_t>(body.Size() + 2));
        out.Bytes(body.mBytes);
    }
    out.U16(0);
    return out.mBytes;
}

std::vector<uint8_t> PointSection(const std::vector<uint16_t>& values) {
    tChartBytes out;
    // Counts single values, so two points store 4.
    out.U16(static_cast<uint32_t>(values.size()));
    for (uint16_t v : values) out.U16(v);
    return out.mBytes;
}

std::vector<uint8_t> LayerData(const tLayerSpec& layer) {
    tChartBytes out;
    out.U8(layer.kind);
    out.U16(0);
    out.U32(layer.listStart);
    out.U32(layer.listEnd);
    out.U32(static_cast<uint32_t>(layer.depth1));
    out.U32(static_cast<uint32_t>(layer.depth2));
    return out.mBytes;
}

void AppendLayerRecord(tChartBytes& out, const tLayerSpec& layer) {
    const std::vector<uint8_t> data = LayerData(layer);
    // Code 18, a one-byte length, the key flag, the unit in bits 8 to 10.
    out.U16(ChartTag(18, 1, true) | (uint32_t{layer.unit & 7u} << 8));
    // The data are 19 bytes for every layer, so the one-byte length is enough.
    out.U8(static_cast<uint32_t>(data.size()));
    out.Bytes(data);
}

size_t AppendSpatialNode(tChartBytes& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    out.U16(ChartTag(19, 1, true));
    // Sixteen bytes of box and four of jump target.
    out.U8(20);
    for (int32_t v : {x1, y1, x2, y2}) out.U32(static_cast<uint32_t>(v));
    const size_t jump = out.Size();
    // Holds the place until the caller has written the subtree and can patch in the position after
    // it.
    out.U32(0);
    return jump;
}
