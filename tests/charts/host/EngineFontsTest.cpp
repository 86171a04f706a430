/*
 * Checks the built-in chart fonts at three levels: the fields and glyph table of each font, their
 * registration in numbered slots, and the drawing of text with them. The slot number ties these
 * together, since the same index selects the expected row, the font and the registered slot.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "charts/engine/raster/RasterReader.h"
#include "charts/host/EngineFonts.h"

namespace {

// Reads entry i of the little-endian 32-bit table at the start of the glyph data. The top byte is
// widened to unsigned first, because shifting a promoted int by 24 could reach its sign bit.
uint32_t Offset(const tChartFont& font, int32_t i) {
    const uint8_t* e = font.glyphs + 4 * i;
    return e[0] | e[1] << 8 | e[2] << 16 | uint32_t{e[3]} << 24;
}

TEST(EngineFonts, EveryFontMatchesItsRow) {
    struct tRow {
        const char* name;
        int32_t width, height, glyphSize, bytesPerRow, first, last, textOffset;
    };
    // Row order is slot order, so a row's position matters.
    const tRow rows[kEngineFontCount] = {
        {"SeaChart06x09", 6, 9, 37, 4, 0, 255, 2},
        {"SeaChart06x11", 6, 11, 45, 4, 0, 255, 2},
        {"SeaChart07x13", 7, 13, 53, 4, 0, 255, 3},
        {"SeaChart09x15", 9, 15, 121, 8, 0, 255, 3},
        {"SeaChart11x18", 11, 18, 145, 8, 0, 255, 4},
        {"SeaChart18x31", 18, 31, 373, 12, 0, 255, 7},
        {"SeaChart19x25", 19, 25, 301, 12, 32, 127, 5},
        {"SeaChart25x38", 25, 38, 609, 16, 0, 255, 8},
        {"SeaChart36x45", 36, 45, 901, 20, 32, 127, 13},
    };
    for (int32_t i = 0; i < kEngineFontCount; ++i) {
        tChartFont font;
        ASSERT_EQ(InitEngineFont(i, &font), 0);
        const tRow& r = rows[i];
        EXPECT_STREQ(font.name, r.name);
        EXPECT_EQ(font.width, r.width);
        EXPECT_EQ(font.height, r.height);
        EXPECT_EQ(font.glyphSize, r.glyphSize);
        // One leading byte precedes the rows: 7x13 gives 1 + 4 * 13 = 53.
        EXPECT_EQ(font.glyphSize, 1 + font.bytesPerRow * font.height);
        EXPECT_EQ(font.bytesPerRow, r.bytesPerRow);
        EXPECT_EQ(font.bytesPerRow % 4, 0);
        EXPECT_GE(font.bytesPerRow * 2, font.width);
        EXPECT_EQ(font.firstCode, r.first);
        EXPECT_EQ(font.lastCode, r.last);
        EXPECT_EQ(font.textOffset, r.textOffset);
        const int32_t count = r.last - r.first + 1;
        for (int32_t c = 0; c < count; ++c) {
            const uint32_t offset = Offset(font, c);
            // Glyphs follow the table without gaps: codes 32 to 127 need 96 entries, so
            // SeaChart19x25 starts its glyphs at 384 and 685.
            EXPECT_EQ(offset, static_cast<uint32_t>(4 * count + c * font.glyphSize))
                << r.name << " " << c;
            EXPECT_LE(font.glyphs[offset], font.width);
        }
        // The table starts at the font's first code, so 'A' is entry 33 when that is 32.
        const uint32_t glyphA = Offset(font, 'A' - r.first);
        EXPECT_GT(font.glyphs[glyphA], 0) << r.name;
    }
    EXPECT_EQ(InitEngineFont(0, nullptr), 1);
    EXPECT_EQ(InitEngineFont(9, nullptr), 1);
}

TEST(EngineFonts, LoadingRegistersSlotsAndThePointSymbol) {
    tTestRaster r(8, 8);
    LoadEngineFontsInto(&r.ctx);
    for (int32_t i = 0; i < kEngineFontCount; ++i) EXPECT_EQ(RegisteredFont(i), EngineFont(i));
    EXPECT_EQ(FontHeight(8), 45);
    EXPECT_EQ(r.ctx.symbolSet, 0);
    RasterMoveTo(r.ctx, 2, 2);
    EXPECT_EQ(RasterDrawSymbol(r.ctx, 0), kChartSuccess);
    EXPECT_EQ(r.Picture(), Golden({"........", "........", "........", "........", "...F....",
                                   "........", "........", "........"}));
}

TEST(EngineFonts, EveryCodeInEveryFontStaysInsideTheRaster) {
    tTestRaster r(64, 64);
    LoadEngineFontsInto(nullptr);
    std::string all;
    // Code 0 is left out because it would end the C string.
    for (int32_t c = 1; c < 256; ++c) all += static_cast<char>(c);
    for (int32_t slot = 0; slot < kEngineFontCount; ++slot) {
        RasterSetFont(r.ctx, slot);
        for (uint8_t direction = 0; direction < 4; ++direction) {
            r.ctx.textDirection = direction;
            r.ctx.transparent = direction % 2;
            // Each run restarts near the middle, so the 255 codes run past the 64-pixel raster's
            // edge.
            RasterMoveTo(r.ctx, 30, 30);
            RasterDrawText(r.ctx, all.c_str());
        }
    }
    // Keeps the test from passing when nothing is drawn.
    EXPECT_GT(r.CountInk(), 0);
}

}  // namespace
