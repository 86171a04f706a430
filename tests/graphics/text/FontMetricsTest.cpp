// Measuring, wrapping, fitting and font selection. The worked examples run on synthetic fonts
// with round advances; the compiled fonts are checked against their metric table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/String.h"
#include "graphics/text/Font.h"
#include "graphics/text/FontData.h"
#include "graphics/text/FontMetrics.h"

namespace {

std::string _Text(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(text.At(i) >> 8);
    return out;
}

// A font with the metrics of a real slot and glyphs of given advances, no bitmaps.
struct tSyntheticFont {
    tFont font{};
    std::array<tGlyph, 8> glyphs{};

    tSyntheticFont(int16_t height, int8_t gap, int8_t spacing, int8_t top, int8_t cap,
                   int16_t xAdvance) {
        font.height = height;
        font.lineGap = gap;
        font.spacing = spacing;
        font.topMargin = top;
        font.capHeight = cap;
        font.outline = 2;
        const std::pair<char, int16_t> advances[] = {
            {'a', 8}, {'b', 9}, {' ', 10}, {'-', 4}, {'x', xAdvance}};
        glyphs[0].advance = -1;
        int index = 1;
        for (auto [code, advance] : advances) {
            glyphs[index].advance = advance;
            font.glyphIndex[0][static_cast<uint8_t>(code)] = static_cast<uint8_t>(index++);
        }
    }
    // Set 1 has only the missing glyph at index 0. Called once the font has its final place.
    void Link() { font.glyphs[0] = font.glyphs[1] = glyphs.data(); }
};

// Ladder 1-5 with the real metrics (x advances 20, 30, 40, 50, 61), and slots 8-9.
class FontMetricsTest : public testing::Test {
protected:
    void SetUp() override {
        for (tSyntheticFont& f : mFonts) f.Link();
        mTable.fill(nullptr);
        for (int slot = 1; slot <= 5; ++slot) mTable[slot] = &mFonts[slot - 1].font;
        mTable[8] = &mFonts[5].font;
        mTable[9] = &mFonts[6].font;
        mTable[30] = &mFonts[7].font;
        SetFontTable(mTable.data());
    }
    void TearDown() override { SetFontTable(nullptr); }

    std::vector<tSyntheticFont> mFonts = {
        {9, 1, 1, 2, 5, 20},   {11, 1, 1, 2, 7, 30}, {13, 1, 1, 3, 8, 40}, {16, 2, 2, 3, 10, 50},
        {18, 2, 2, 3, 12, 61}, {12, 1, 1, 3, 7, 30}, {13, 1, 1, 3, 8, 40}, {5, 1, 1, 0, 5, 10},
    };
    std::array<const tFont*, kFontSlots> mTable{};
};

TEST_F(FontMetricsTest, MeasuringAndWrappingExamples) {
    struct tCase {
        const char* text;
        int32_t wrapWidth;  // 0: measure only
        const char* wrapped;
        tScreenSize size;
    };
    const tCase cases[] = {
        {"ab", 0, "", {19, 16}},
        {"a\nb", 0, "", {9, 31}},
        {"", 0, "", {0, 16}},
        {"\n\n", 0, "", {0, 46}},
        // A code without a glyph adds nothing.
        {"aZb", 0, "", {19, 16}},
        // Lines break at spaces (dropped), after hyphens (kept), and inside a word only when
        // the word alone is wider than the line.
        {"ab ab", 30, "ab\nab", {21, 31}},
        {"ab-ab", 30, "ab-\nab", {27, 31}},
        {"aaaaa ab", 30, "aaa\naa\nab", {30, 46}},
        {"ab ab", 100, "ab ab", {52, 16}},
        {"ab\nab", 100, "ab\nab", {21, 31}},
    };
    for (const tCase& c : cases) {
        const tString text(c.text);
        tScreenSize size;
        if (c.wrapWidth == 0) {
            EXPECT_EQ(GraphicsGetTextWidth(4, text, &size), 0);
            EXPECT_EQ(size, c.size) << c.text;
            continue;
        }
        tString out;
        EXPECT_EQ(GraphicsWrapText(4, text, c.wrapWidth, &out, &size), 0);
        EXPECT_EQ(_Text(out), c.wrapped) << c.text;
        EXPECT_EQ(size, c.size) << c.text;
    }
}

TEST_F(FontMetricsTest, CellsOfAGlyphSetTheFontLacksAreSkipped) {
    tString text("a");
    text += static_cast<uint16_t>('b' << 8 | 2);
    text += static_cast<uint16_t>('b' << 8 | 0xFF);
    text += static_cast<uint16_t>(10 << 8 | 2);  // not a line break either
    text += tString("b");
    tScreenSize size;
    GraphicsGetTextWidth(4, text, &size);
    EXPECT_EQ(size, (tScreenSize{19, 16}));
    // Set 1 cells without a set-1 glyph measure as their set-0 glyph.
    GraphicsGetTextWidth(4, tString("|1|ab"), &size);
    EXPECT_EQ(size, (tScreenSize{19, 16}));
}

TEST_F(FontMetricsTest, SpanIsPaddedByOneSpacingOnEachSide) {
    tScreenSize size, width;
    tScreenPoint start;
    // Cells: a(8) b(9) a(8) in font 4 (spacing 2); the span covers b.
    EXPECT_EQ(GraphicsMeasureTextSpan(4, tString("aba"), 1, 1, &size, &start, &width), 0);
    EXPECT_EQ(start.x, 10);
    EXPECT_EQ(start.y, 0);
    EXPECT_EQ(width.w, 2 + 9 + 2);
    EXPECT_EQ(size, (tScreenSize{8 + 2 + 2 + 9 + 2 + 2 + 8, 16}));
    // Indices outside the text leave the span at its start values.
    GraphicsMeasureTextSpan(4, tString("ab"), 5, 6, &size, &start, &width);
    EXPECT_EQ(start.x, 0);
    EXPECT_EQ(start.y, 16);
    EXPECT_EQ(width, (tScreenSize{0, 0}));
}

TEST_F(FontMetricsTest, BadSlotsGiveResultOneAndZeroOutputs) {
    for (int32_t slot : {-1, 0, 6, 34}) {
        tScreenSize size{5, 5};
        EXPECT_EQ(GraphicsGetTextWidth(slot, tString("ab"), &size), 1) << slot;
        EXPECT_EQ(size, (tScreenSize{0, 0}));
        tString out("old");
        EXPECT_EQ(GraphicsWrapText(slot, tString("ab"), 50, &out, &size), 1);
        EXPECT_TRUE(out.IsEmpty());
        int16_t height = 1;
        int8_t top = 1, cap = 1, outline = 1;
        EXPECT_EQ(GraphicsGetFontMetrics(slot, &height, &top, &cap, &outline), 1);
        EXPECT_EQ(height + top + cap + outline, 0);
        tScreenPoint start{1, 1};
        EXPECT_EQ(GraphicsMeasureTextSpan(slot, tString("ab"), 0, 1, &size, &start, &size), 1);
        EXPECT_EQ(start.x + start.y, 0);
    }
}

TEST_F(FontMetricsTest, FittingStepsDownThenWraps) {
    struct tCase {
        int32_t font;
        const char* text;
        int16_t maxWidth, maxHeight;
        int32_t outFont;
        const char* outText;
        tScreenSize size;
    };
    const tCase cases[] = {
        // 250 wide in font 5 (within three times 100): down to font 1, unwrapped.
        {5, "xxxx", 100, 100, 1, "xxxx", {83, 9}},
        // Too wide for stepping: wrapped in 5, 4 and 3 until it is low enough.
        {5, "x x x x x x", 100, 80, 3, "x x\nx x\nx x", {92, 35}},
        // Fits at once.
        {5, "ab", 100, 100, 5, "ab", {19, 18}},
        // Slot 8 has no smaller neighbour (7 is empty): it wraps in place.
        {8, "x x x x", 60, 100, 8, "x\nx\nx\nx", {30, 42}},
        // Slot 1 never steps to the empty slot 0.
        {1, "xxxxxxxx", 40, 100, 1, "x\nx\nx\nx\nx\nx\nx\nx", {20, 65}},
        // Slots above 26 are used as they are.
        {30, "xxxxxxxxxxxx", 10, 10, 30, "xxxxxxxxxxxx", {131, 5}},
        // A bad or empty slot leaves font and text unchanged with size 0.
        {6, "ab", 10, 10, 6, "ab", {0, 0}},
        {-1, "ab", 10, 10, -1, "ab", {0, 0}},
        {34, "ab", 10, 10, 34, "ab", {0, 0}},
    };
    for (const tCase& c : cases) {
        int32_t font = -99;
        tString text;
        tScreenSize size{-1, -1};
        GraphicsFitText(c.font, tString(c.text), c.maxWidth, c.maxHeight, &font, &text, &size);
        EXPECT_EQ(font, c.outFont) << c.text;
        EXPECT_EQ(_Text(text), c.outText) << c.text;
        EXPECT_EQ(size, c.size) << c.text;
    }
}

TEST_F(FontMetricsTest, SelectionForWidthWalksTheLadder) {
    struct tCase {
        int32_t font, nominal, maxWidth;
        const char* text;
        int32_t outFont;
    };
    const tCase cases[] = {
        {5, 8, 1000, "ab", 2},  {1, 8, 1000, "ab", 3}, {3, 8, 1000, "ab", 3},
        {5, 20, 1000, "ab", 5},  // no larger font: the ladder ends at 5
        {5, 12, 100, "xxx", 2},  // 12 fits by cap height; too wide down to font 2
        {1, 1, 1, "xxx", 1},     // never below slot 1
        {9, 7, 1000, "ab", 8},  {8, 3, 1000, "ab", 8}, {6, 8, 1000, "ab", 6},
        {0, 8, 1000, "ab", 0},  {30, 8, 1, "ab", 30},
    };
    for (const tCase& c : cases) {
        int32_t out = -99;
        GraphicsSelectFontForWidth(tString(c.text), c.font, c.nominal, c.maxWidth, &out);
        EXPECT_EQ(out, c.outFont) << c.font << " " << c.nominal << " " << c.text;
    }
}

TEST_F(FontMetricsTest, WalkingDownStopsWhenWidthAndHeightFit) {
    int32_t font = 5;
    GraphicsSelectFontDownToWidth(tString("xxxx"), &font, 130, 100);
    EXPECT_EQ(font, 2);
    font = 5;
    GraphicsSelectFontDownToWidth(tString("ab"), &font, 100, 12);
    EXPECT_EQ(font, 2);
    font = 2;
    GraphicsSelectFontDownToWidth(tString("xxxx"), &font, 1, 1);
    EXPECT_EQ(font, 1);
    font = 7;
    GraphicsSelectFontDownToWidth(tString("xxxx"), &font, 1, 1);
    EXPECT_EQ(font, 7);
}

// ---- The compiled fonts ------------------------------------------------------------------------

struct tSlotMetrics {
    int32_t slot;
    int16_t height;
    int8_t gap, spacing, top, cap, outline, diagonalHeight, diagonalSpacing;
};
constexpr tSlotMetrics kSlots[] = {
    {1, 9, 1, 1, 2, 5, 1, 0, 0},     {2, 11, 1, 1, 2, 7, 2, 9, 1},
    {3, 13, 1, 1, 3, 8, 2, 0, 0},    {4, 16, 2, 2, 3, 10, 2, 0, 0},
    {5, 18, 2, 2, 3, 12, 2, 0, 0},   {8, 12, 1, 1, 3, 7, 2, 0, 0},
    {9, 13, 1, 1, 3, 8, 2, 9, 1},    {10, 16, 2, 1, 3, 10, 2, 12, 1},
    {11, 18, 2, 2, 3, 12, 2, 13, 2}, {12, 23, 2, 2, 4, 15, 2, 0, 0},
    {13, 23, 2, 2, 4, 15, 2, 16, 2}, {18, 13, 1, 1, 3, 8, 2, 0, 0},
    {19, 16, 2, 1, 3, 10, 2, 0, 0},  {20, 18, 2, 2, 3, 12, 2, 0, 0},
    {21, 23, 2, 2, 4, 15, 2, 0, 0},  {22, 22, 2, 2, 0, 22, 2, 0, 0},
    {23, 29, 2, 3, 0, 29, 2, 0, 0},  {30, 5, 1, 1, 0, 5, 0, 0, 0},
    {31, 5, 1, 1, 0, 5, 2, 0, 0},    {32, 5, 1, 1, 0, 5, 2, 0, 0},
    {33, 12, 1, 1, 3, 7, 2, 0, 0},
};

bool _Bit(const uint8_t* bits, int32_t index) {
    return (bits[index >> 3] >> (7 - (index & 7))) & 1;
}

TEST(CompiledFonts, EverySlotMatchesItsMetricTable) {
    int32_t filled = 0;
    for (int32_t slot = 0; slot < kFontSlots; ++slot) filled += FontAt(slot) != nullptr;
    EXPECT_EQ(filled, 21);
    for (const tSlotMetrics& m : kSlots) {
        SCOPED_TRACE(m.slot);
        const tFont* font = FontAt(m.slot);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->height, m.height);
        EXPECT_EQ(font->lineGap, m.gap);
        EXPECT_EQ(font->spacing, m.spacing);
        EXPECT_EQ(font->topMargin, m.top);
        EXPECT_EQ(font->capHeight, m.cap);
        EXPECT_EQ(font->outline, m.outline);
        EXPECT_EQ(font->diagonalHeight, m.diagonalHeight);
        EXPECT_EQ(font->diagonalSpacing, m.diagonalSpacing);
        // The capital H stands exactly on the cap height below the top margin.
        const tGlyph* h = GlyphOfCell(*font, 'H' << 8);
        EXPECT_EQ(h->rows, m.cap);
        EXPECT_EQ(h->offset, m.top);
        // Texts are placed by the top of their capitals: no letter or digit rises above them.
        for (const char c : std::string_view("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                             "abcdefghijklmnopqrstuvwxyz")) {
            const tGlyph* g = GlyphOfCell(*font, static_cast<uint16_t>(c << 8));
            if (g->advance < 0 || g->rows == 0) continue;
            EXPECT_GE(g->offset, m.top) << c;
        }
        // Every glyph lies within the line, and its outlined form is the glyph dilated by the
        // outline: it covers the glyph and reaches exactly the outline's width beyond it.
        for (int32_t code = 0; code < 256; ++code) {
            const tGlyph* g = GlyphOfCell(*font, static_cast<uint16_t>(code << 8));
            if (g->advance < 0 || g->rows == 0) continue;
            EXPECT_GE(g->offset, 0);
            EXPECT_LE(g->offset + g->rows, m.height) << code;
            EXPECT_EQ(g->rowBits, g->advance);
            const uint8_t* outlined = g->bitmap + (g->rows * g->rowBits + 7) / 8;
            const int32_t o = m.outline, outBits = g->rowBits + 2 * o;
            bool top = false;
            for (int32_t c = 0; c < outBits; ++c) top |= _Bit(outlined, c);
            EXPECT_TRUE(top) << code;
            for (int32_t r = 0; r < g->rows; ++r) {
                for (int32_t c = 0; c < g->rowBits; ++c) {
                    if (_Bit(g->bitmap, r * g->rowBits + c)) {
                        ASSERT_TRUE(_Bit(outlined, (r + o) * outBits + c + o)) << code;
                    }
                }
            }
        }
        // Diagonal glyph sets exactly where the table has them.
        const tGlyph* a = GlyphOfCell(*font, 'A' << 8);
        EXPECT_EQ(a->diagonalBitmap != nullptr, m.diagonalSpacing != 0);
    }
}

TEST(CompiledFonts, EveryCharacterASlotClaimsHasInk) {
    for (const tSlotMetrics& m : kSlots) {
        const tFont& font = *FontAt(m.slot);
        for (int32_t set = 0; set < 2; ++set) {
            for (int32_t code = 0; code < 256; ++code) {
                const tGlyph* g = GlyphOfCell(font, static_cast<uint16_t>(code << 8 | set));
                // Set 1 below 0x80 borrows set 0's glyph; the blanks are ink-free by nature.
                if (g->advance < 0 || (set == 1 && code < 0x80) || code == ' ' || code == 0xA0)
                    continue;
                int32_t ink = 0;
                for (int32_t i = 0; i < g->rows * g->rowBits; ++i) ink += _Bit(g->bitmap, i);
                EXPECT_GT(ink, 0) << m.slot << " set " << set << " code " << code;
            }
        }
    }
}

TEST(CompiledFonts, AccentsStayWithinTheRowsThatClipTheirText) {
    // Labels and list rows clip a text at the top of its capitals, menu rows one row above:
    // small letters keep their accents within the capitals' height, capitals reach at most one
    // row above them (none where the slot has no top margin).
    for (const tSlotMetrics& m : kSlots) {
        const tFont& font = *FontAt(m.slot);
        const auto check = [&](uint16_t cell, bool capital) {
            const tGlyph* g = GlyphOfCell(font, cell);
            if (g->advance < 0 || g->rows == 0) return;
            const int32_t highest = capital ? std::max(0, m.top - 1) : m.top;
            EXPECT_GE(g->offset, highest) << m.slot << " cell " << cell;
        };
        for (int32_t code = 0xC0; code < 0x100; ++code) {
            if (code == 0xD7 || code == 0xF7) continue;  // the multiplication and division signs
            check(static_cast<uint16_t>(code << 8), code < 0xDF);
        }
        // Cyrillic: capitals 0xC0 to 0xDF and Ё (0xA8), small letters 0xE0 to 0xFF and ё.
        for (int32_t code = 0xC0; code < 0x100; ++code)
            check(static_cast<uint16_t>(code << 8 | 1), code < 0xE0);
        check(0xA801, true);
        check(0xB801, false);
    }
}

TEST(CompiledFonts, SmallestSlotsShowLowerCaseWithinTheirFiveRows) {
    struct tCase {
        char c;
        int16_t offset, rows;
    };
    // x-height letters sit on the baseline; descenders are moved up onto it.
    const tCase cases[] = {{'a', 1, 4}, {'m', 1, 4}, {'f', 0, 5}, {'t', 0, 5},
                           {'g', 0, 5}, {'y', 0, 5}, {'j', 0, 5}, {'\xE9', 0, 5}};
    for (int32_t slot : {30, 31, 32}) {
        const tFont& font = *FontAt(slot);
        for (const tCase& c : cases) {
            const tGlyph* g = GlyphOfCell(font, static_cast<uint16_t>(static_cast<uint8_t>(c.c) << 8));
            EXPECT_EQ(g->advance, 3) << slot << c.c;
            EXPECT_EQ(g->offset, c.offset) << slot << c.c;
            EXPECT_EQ(g->rows, c.rows) << slot << c.c;
        }
    }
    // The tide box's unit texts are as wide as their glyphs and the spacing between them.
    tScreenSize size;
    EXPECT_EQ(GraphicsGetTextWidth(32, tString("ft"), &size), 0);
    EXPECT_EQ(size, (tScreenSize{7, 5}));
}

TEST(CompiledFonts, RussianTextHasAGlyphForEveryLetter) {
    // "Съешь же ещё этих мягких французских булок, да выпей чаю" and the capital alphabet.
    const tString sample(
        "|1|\xD1\xFA\xE5\xF8\xFC \xE6\xE5 \xE5\xF9\xB8 \xFD\xF2\xE8\xF5 \xEC\xFF\xE3\xEA\xE8\xF5 "
        "\xF4\xF0\xE0\xED\xF6\xF3\xE7\xF1\xEA\xE8\xF5 \xE1\xF3\xEB\xEE\xEA|0|, |1|\xE4\xE0 "
        "\xE2\xFB\xEF\xE5\xE9 \xF7\xE0\xFE \xC0\xC1\xC2\xC3\xC4\xC5\xA8\xC6\xC7\xC8\xC9\xCA\xCB"
        "\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xDF");
    for (int32_t slot = 0; slot < 30; ++slot) {
        const tFont* font = FontAt(slot);
        if (!font) continue;
        for (int32_t i = 0; i < sample.Length(); ++i) {
            const uint16_t cell = sample.At(i);
            if ((cell & 0xFF) != 1 || (cell >> 8) == ' ') continue;
            const tGlyph* glyph = GlyphOfCell(*font, cell);
            // Its own glyph of set 1, not the Latin-1 glyph of the same code.
            EXPECT_GT(glyph->rows, 0) << slot << " " << i;
            EXPECT_NE(glyph, GlyphOfCell(*font, cell & 0xFF00)) << slot << " " << i;
        }
    }
}

TEST(CompiledFonts, GlyphSetOneBelow0x80DrawsTheSetZeroGlyph) {
    const tFont& font = *FontAt(3);
    for (char c : std::string("0189.,:;-+ AZaz")) {
        const auto code = static_cast<uint16_t>(static_cast<uint8_t>(c) << 8);
        EXPECT_EQ(GlyphOfCell(font, code | 1), GlyphOfCell(font, code)) << c;
    }
    // The list mark and the degree sign of set 0.
    EXPECT_GT(GlyphOfCell(font, 0x8000)->rows, 0);
    EXPECT_GT(GlyphOfCell(font, 0xB000)->rows, 0);
    EXPECT_EQ(GlyphOfCell(font, 0x4102), nullptr);
}

TEST(CompiledFonts, SelectionForWidthOnTheRealLadders) {
    struct tCase {
        int32_t font, nominal, maxWidth;
        int32_t outFont;
    };
    const tCase cases[] = {
        {5, 8, 1000, 2},    {1, 8, 1000, 3},     {1, 12, 1000, 5}, {13, 10, 1000, 9},
        {23, 15, 1000, 20}, {21, 100, 1000, 23}, {5, 12, 1, 1},    {12, 15, 1, 8},
    };
    const tString text("Speed 12.5");
    for (const tCase& c : cases) {
        int32_t out = -1;
        GraphicsSelectFontForWidth(text, c.font, c.nominal, c.maxWidth, &out);
        EXPECT_EQ(out, c.outFont) << c.font << " " << c.nominal;
    }
    // The text fits the width it was selected for, unless the ladder ended.
    int32_t out = -1;
    GraphicsSelectFontForWidth(text, 20, 12, 70, &out);
    tScreenSize size;
    GraphicsGetTextWidth(out, text, &size);
    EXPECT_LE(size.w, 70);
    EXPECT_LT(out, 20);
    tScreenSize larger;
    GraphicsGetTextWidth(out + 1, text, &larger);
    EXPECT_GT(larger.w, 70);
}

}  // namespace

namespace {

TEST(CompiledFonts, CaronMarkupShowsTheBaseLetter) {
    // "|2|" selects glyph set 0: the language's own name reads as its base letters.
    for (int32_t slot : {3, 11, 20}) {
        tScreenSize marked, plain;
        GraphicsGetTextWidth(slot, tString("|2|C|0|esk\xFD"), &marked);
        GraphicsGetTextWidth(slot, tString("Cesk\xFD"), &plain);
        EXPECT_EQ(marked, plain) << slot;
        EXPECT_GT(plain.w, 0);
    }
}

}  // namespace
