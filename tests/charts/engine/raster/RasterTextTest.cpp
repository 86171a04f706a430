/*
 * Checks text drawing with a tiny font built in memory: glyph placement, advance, skipped codes,
 * clipping, directions, scale and angle. A TextFont fills slot 40 while it exists, so it must be
 * created before the raster selects the font and outlive the drawing. Text starts at the current
 * point and leaves it after the last glyph.
 */
#include <gtest/gtest.h>

#include <vector>

#include "charts/engine/raster/ChartFont.h"
#include "charts/engine/raster/ChartRaster.h"
#include "charts/engine/raster/RasterReader.h"

namespace {

// A font of two glyphs, 'A' and 'B', 3 wide and 4 high, written in the glyph format: a table of
// 32-bit offsets, then per glyph a width byte and rows bottom up (low nibble leftmost).
class TextFont {
public:
    TextFont() {
        const char* glyphs[2][4] = {{"F.F", "FFF", "F.F", ".F."}, {"FF.", "F.F", "FF.", "FF."}};
        // Room for the two offsets, which come before the glyph data.
        bytes.resize(8);
        for (int32_t g = 0; g < 2; ++g) {
            // Taken before the glyph is appended. 'A' starts at byte 8 and takes 1 + 4 * 4 = 17
            // bytes, so 'B' starts at 25.
            const uint32_t offset = static_cast<uint32_t>(bytes.size());
            for (int32_t k = 0; k < 4; ++k)
                bytes[4 * g + k] = static_cast<uint8_t>(offset >> (8 * k));
            bytes.push_back(g == 0 ? 3 : 2);  // 'B' is two wide: its third column is never drawn
            for (const char* row : glyphs[g]) {
                uint8_t cells[4] = {};
                for (int32_t x = 0; x < 3; ++x) {
                    if (row[x] == 'F')
                        cells[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? 0x0F : 0xF0);
                }
                bytes.insert(bytes.end(), cells, cells + 4);
            }
        }
        // Set only now, because the vector may move its storage while it grows.
        font.glyphs = bytes.data();
        font.width = 3;
        font.height = 4;
        font.glyphSize = 17;
        font.bytesPerRow = 4;
        font.firstCode = 'A';
        font.lastCode = 'B';
        RegisterFont(&font, 40);
    }
    ~TextFont() { RegisterFont(nullptr, 40); }

    std::vector<uint8_t> bytes;
    tChartFont font;
};

tTestRaster TextRaster(int32_t width, int32_t height) {
    tTestRaster r(width, height);
    RasterSetFont(r.ctx, 40);
    RasterSetColor(r.ctx, 0xF);
    // Assigning the same number of words keeps the vector's storage, so the buffer pointer given
    // to RasterInit stays valid.
    r.words.assign(r.words.size(), 0x11111111u);  // ground 1 shows the glyphs' background
    return r;
}

TEST(RasterText, FastRoutineWritesInkAndBackground) {
    TextFont f;
    tTestRaster r = TextRaster(8, 6);
    RasterMoveTo(r.ctx, 1, 2);
    EXPECT_EQ(RasterDrawText(r.ctx, "AB"), kChartSuccess);
    // The advance uses each glyph's own width byte, not the font's width: 1 + 3 + 2 = 6.
    EXPECT_EQ(r.ctx.curX, 6);
    EXPECT_EQ(r.ctx.lastGlyphWidth, 2);
    EXPECT_EQ(r.Picture(),
              Golden({"1.F.FF11", "1F.FFF11", "1FFFF.11", "1F.FFF11", "11111111", "11111111"}));
}

TEST(RasterText, CodesOutsideTheFontAreSkipped) {
    TextFont f;
    tTestRaster a = TextRaster(8, 6), b = TextRaster(8, 6);
    RasterMoveTo(a.ctx, 1, 2);
    RasterMoveTo(b.ctx, 1, 2);
    RasterDrawText(a.ctx, "AB");
    // The literal is split because a hex escape takes in every hex digit that follows: in one
    // piece, \x01A would be a single escape.
    RasterDrawText(b.ctx,
                   "\x01"
                   "A\x7F"
                   "C\xFF"
                   "B");
    EXPECT_EQ(a.Picture(), b.Picture());
    EXPECT_EQ(a.ctx.curX, b.ctx.curX);
}

TEST(RasterText, GlyphAcrossTheClipIsRefusedFastButCutGenerally) {
    TextFont f;
    tTestRaster fast = TextRaster(4, 4);
    RasterMoveTo(fast.ctx, 2, 0);
    // The glyph needs x 2 to 4 but the raster ends at 3. The fast routine drops it whole, while
    // with transparency on the general one draws the two columns that fit.
    EXPECT_EQ(RasterDrawText(fast.ctx, "A"), kRasterClipped);
    EXPECT_EQ(fast.Picture(), Golden({"1111", "1111", "1111", "1111"}));
    tTestRaster general = TextRaster(4, 4);
    RasterSetTransparent(general.ctx, 1, 0);
    RasterMoveTo(general.ctx, 2, 0);
    EXPECT_EQ(RasterDrawText(general.ctx, "A"), kRasterClipped);
    EXPECT_EQ(general.Picture(), Golden({"111F", "11F1", "11FF", "11F1"}));
}

TEST(RasterText, DirectionsAndScales) {
    TextFont f;
    struct tCase {
        uint8_t direction;
        uint8_t scaleX;
        int32_t x, y;
        std::string picture;
        int32_t endX, endY;
    };
    // Direction 2 runs the text upwards and 3 downwards, so the three-pixel advance changes y and
    // not x. Doubling the width also doubles the advance, from 3 to 6.
    const tCase cases[] = {
        {0, 2, 0, 2,
         Golden({"..FF....", "FF..FF..", "FFFFFF..", "FF..FF..", "........", "........"}), 6, 2},
        {2, 1, 4, 0,
         Golden({"........", "........", "........", "..FFF...", ".F.F....", "..FFF..."}), 4, 3},
        {3, 1, 0, 5,
         Golden({"FFF.....", ".F.F....", "FFF.....", "........", "........", "........"}), 0, 2},
    };
    for (const tCase& t : cases) {
        tTestRaster r(8, 6);
        RasterSetFont(r.ctx, 40);
        RasterSetTransparent(r.ctx, 1, 0);
        r.ctx.textDirection = t.direction;
        r.ctx.textScaleX = t.scaleX;
        RasterMoveTo(r.ctx, t.x, t.y);
        RasterDrawText(r.ctx, "A");
        EXPECT_EQ(r.Picture(), t.picture) << int(t.direction) << "\n" << r.Picture();
        EXPECT_EQ(r.ctx.curX, t.endX);
        EXPECT_EQ(r.ctx.height - 1 - r.ctx.curRow, t.endY);
    }
}

TEST(RasterText, UpsideDownAngleDrawsTheCharactersLastFirst) {
    TextFont f;
    tTestRaster r = TextRaster(12, 6);
    RasterSetTextAngle(r.ctx, 180);
    RasterMoveTo(r.ctx, 8, 1);
    RasterDrawText(r.ctx, "AB");
    // 'B' is drawn first, then the advance runs leftwards by each glyph's width.
    EXPECT_EQ(r.ctx.lastGlyphWidth, 3);
    EXPECT_EQ(r.ctx.curX, 8 - 2 - 3);
}

}  // namespace
