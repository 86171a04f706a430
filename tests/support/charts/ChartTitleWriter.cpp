/*
 * Builds two small chart images with fixed layouts, each holding a title at the end of its
 * format's offsets or skips.
 */
#include "support/charts/ChartTitleWriter.h"

#include "support/charts/ChartFileWriter.h"

namespace {

constexpr uint32_t kPlainTitleBlock = 64;
constexpr uint16_t kTitleTag = 7;

}  // namespace

std::vector<uint8_t> PlainChartWithTitle(const std::string& title, uint16_t header) {
    tChartBytes out;
    out.U32(kPlainTitleBlock);  // low word first
    out.PadTo(kPlainTitleBlock);
    out.U16(header);
    out.PadTo(kPlainTitleBlock + 34);
    // Fills bytes 98 to 117; a longer title is cut at 20.
    for (size_t i = 0; i < 20; ++i) out.U8(i < title.size() ? static_cast<uint8_t>(title[i]) : ' ');
    out.PadTo(200);
    return out.mBytes;
}

std::vector<uint8_t> CellIndexedChartWithTitle(const std::string& title, uint16_t listAt) {
    tChartBytes out;
    out.U16(0);
    out.U16(20);  // skipped from offset 4 to 24
    out.PadTo(17);
    out.U16(kTitleTag);
    out.PadTo(24);
    out.U16(1);  // not the one-byte marker: a 16-bit length follows
    out.U16(4);  // skip 4 + 6 bytes, to 38
    out.PadTo(38);
    // The list below stays at 100, which the default reaches: 93 + 7.
    out.U16(listAt);
    out.PadTo(100);
    out.U16(3);
    out.U16(2);
    out.U16(0x7878);
    out.U16(kTitleTag);
    // The text begins at 110, so up to 490 bytes fit within the 600.
    out.U16(static_cast<uint32_t>(title.size()));
    for (char c : title) out.U8(static_cast<uint8_t>(c));
    out.PadTo(600);
    return out.mBytes;
}
