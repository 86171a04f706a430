// The chart engine's font records and point symbol set.
#include "charts/host/EngineFonts.h"

#include <cstring>

#include "charts/host/fonts/SeaChartFontData.h"

namespace {

struct tFontRow {
    const char* name;
    const uint8_t* glyphs;
    int32_t width;
    int32_t height;
    int32_t glyphSize;
    int32_t bytesPerRow;
    uint8_t firstCode;
    uint8_t lastCode;
    int32_t textOffset;
};

// Each row holds 4-bit pixels padded to a multiple of four bytes: 9 pixels need 4.5 bytes and take
// 8. The glyph size is the row bytes times the height plus one, as in 8 * 15 + 1 = 121, so these
// numbers must change together.
constexpr tFontRow kFonts[kEngineFontCount] = {
    {"SeaChart06x09", kSeaChart06x09Glyphs, 6, 9, 37, 4, 0, 255, 2},
    {"SeaChart06x11", kSeaChart06x11Glyphs, 6, 11, 45, 4, 0, 255, 2},
    {"SeaChart07x13", kSeaChart07x13Glyphs, 7, 13, 53, 4, 0, 255, 3},
    {"SeaChart09x15", kSeaChart09x15Glyphs, 9, 15, 121, 8, 0, 255, 3},
    {"SeaChart11x18", kSeaChart11x18Glyphs, 11, 18, 145, 8, 0, 255, 4},
    {"SeaChart18x31", kSeaChart18x31Glyphs, 18, 31, 373, 12, 0, 255, 7},
    {"SeaChart19x25", kSeaChart19x25Glyphs, 19, 25, 301, 12, 32, 127, 5},
    {"SeaChart25x38", kSeaChart25x38Glyphs, 25, 38, 609, 16, 0, 255, 8},
    {"SeaChart36x45", kSeaChart36x45Glyphs, 36, 45, 901, 20, 32, 127, 13},
};

// Static, because RegisterFont is handed the addresses of these records. They are blank until
// LoadEngineFontsInto has filled them.
tChartFont gFonts[kEngineFontCount];

// One 3 x 3 image: every pixel 0 but the centre, 15.
constexpr uint8_t kPointSymbol[6] = {0x00, 0x00, 0x0F, 0x00, 0x00, 0x00};

}  // namespace

int32_t InitEngineFont(int32_t index, tChartFont* font) {
    // Returns 1 for a null record or an index out of range and leaves the record alone; 0 means
    // filled.
    if (font == nullptr || index < 0 || index >= kEngineFontCount) return 1;
    const tFontRow& row = kFonts[index];
    *font = tChartFont{};
    // One byte is left over in the freshly reset record, so a long name is cut but still ends in a
    // zero.
    std::strncpy(font->name, row.name, sizeof(font->name) - 1);
    font->glyphs = row.glyphs;
    font->width = row.width;
    font->height = row.height;
    font->glyphSize = row.glyphSize;
    font->bytesPerRow = row.bytesPerRow;
    font->firstCode = row.firstCode;
    font->lastCode = row.lastCode;
    font->textOffset = row.textOffset;
    return 0;
}

const tChartFont* EngineFont(int32_t index) {
    return index >= 0 && index < kEngineFontCount ? &gFonts[index] : nullptr;
}

void LoadEngineFontsInto(tChartRaster* offScreen) {
    for (int32_t i = 0; i < kEngineFontCount; ++i) {
        InitEngineFont(i, &gFonts[i]);
        RegisterFont(&gFonts[i], i);
    }
    // The six bytes are three rows of two, each row three 4-bit pixels and a spare half byte.
    if (offScreen != nullptr) RegisterSymbolSet(*offScreen, kPointSymbol, 0, 3, 3, 6);
}
