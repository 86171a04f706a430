// The compiled font format: a font's metrics, its two glyph index tables (glyph set 0 and 1)
// and glyph arrays, and the glyph record with its 1-bit bitmaps. The fonts themselves are
// generated tables (fonts/FontDataNN.cpp, written by assets/fonts/make_fonts.py); slots that
// differ only in their diagonal glyphs share one file and one table of glyph bitmaps.
#pragma once

#include <cstdint>

// One glyph. Bitmaps are 1 bit per pixel, most significant bit first, rows of rowBits bits
// packed without padding; row 0 is the glyph's top row and runs along the text. The outlined
// form (rows + 2 × outline rows of rowBits + 2 × outline bits) starts at the byte after the
// glyph's own bits. A glyph without rows (a blank) has neither; its bitmap pointer is that of
// the glyph stored after it.
struct tGlyph {
    int16_t advance;  // along the text; negative: no glyph (nothing drawn, nothing advanced)
    int16_t rows;     // across the text
    int16_t offset;   // of row 0 below the top of the line
    int16_t rowBits;
    // The glyph turned 45 degrees counter-clockwise, drawn like upright text: its width, rows,
    // row bits, the offsets of its top-left corner from the pen (along and across upright text),
    // and its advance (scaled by 1.4142 and rounded when used).
    int8_t diagonalWidth;
    int8_t diagonalRows;
    int8_t diagonalRowBits;
    int8_t diagonalOffsetAlong;
    int8_t diagonalOffsetAcross;
    int8_t diagonalAdvance;
    uint8_t reserved[2];
    const uint8_t* bitmap;
    const uint8_t* diagonalBitmap;
};

inline constexpr int32_t kGlyphSets = 2;

struct tFont {
    int16_t height;          // of a line
    int8_t lineGap;          // added between lines
    int8_t spacing;          // added after each glyph
    int8_t topMargin;        // empty rows above the capitals; lines overlap by it
    int8_t capHeight;        // also the nominal size of font selection
    int8_t outline;          // width of the background outline
    int8_t diagonalHeight;   // of the diagonal glyph set
    int8_t diagonalSpacing;  // 0: no diagonal glyphs
    int8_t diagonalMetrics[2];
    uint8_t glyphIndex[kGlyphSets][256];  // per code; index 0 is the missing glyph
    const tGlyph* glyphs[kGlyphSets];
};

// The glyph of a cell (glyph set in the low byte, code in the high byte), or null when the
// cell's glyph set is one the font lacks. A code without a glyph in glyph set 1 takes the
// glyph set 0 glyph of the same code; the result may still be the missing glyph (advance -1).
inline const tGlyph* GlyphOfCell(const tFont& font, uint16_t cell) {
    const uint32_t set = cell & 0xFF;
    const uint32_t code = cell >> 8;
    if (set >= kGlyphSets) return nullptr;
    const tGlyph* glyph = &font.glyphs[set][font.glyphIndex[set][code]];
    if (set != 0 && glyph->advance < 0) glyph = &font.glyphs[0][font.glyphIndex[0][code]];
    return glyph;
}
