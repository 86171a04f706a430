// Text drawing: placement by the flags, colours, backgrounds, highlighted spans, clipping and
// small pixel goldens of text at the glyph orientations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/text/Char16.h"
#include "base/text/String.h"
#include "graphics/engine/DrawingEngine.h"
#include "graphics/engine/GraphicsFixture.h"
#include "graphics/text/Font.h"
#include "graphics/text/FontData.h"
#include "graphics/text/FontMetrics.h"
#include "graphics/text/TextProbe.h"

namespace {

constexpr tGreyLevel kPaper = 15;

struct tInkBox {
    int left = 1000, top = 1000, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
    bool operator==(const tInkBox&) const = default;
};

[[maybe_unused]] std::ostream& operator<<(std::ostream& out, const tInkBox& box) {
    return out << "{" << box.left << ", " << box.top << ", " << box.right << ", " << box.bottom
               << "}";
}

class TextDrawingTest : public tGraphicsTest {
protected:
    void SetUp() override {
        tGraphicsTest::SetUp();
        mHandle = Make({kSide, kSide});
        mContext.AttachSurface(mHandle);
        Clear();
        State().colors.fill(0);
        State().colors[kTextBackgroundRegister] = kTransparentGrey;
    }
    void TearDown() override {
        mContext = tDrawingContext();
        mHandle = tSurfaceHandle();
        tGraphicsTest::TearDown();
    }

    tDrawingState& State() { return mHandle.Get()->State(); }
    tDrawingSurface* Surface() { return mHandle.Get(); }
    void Clear() {
        tDrawingSurface* s = Surface();
        s->FillStored(0, 0, s->Image().Width() - 1, s->Image().Height() - 1, kPaper);
    }
    int Pixel(int x, int y) { return Get(Surface(), x, y); }

    // The box of every pixel that is not paper (or only of one grey).
    tInkBox Ink(int grey = -1) {
        tInkBox box;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                int p = Pixel(x, y);
                if (p == kPaper || (grey >= 0 && p != grey)) continue;
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
        return box;
    }

    // The picture of the ink: '#' for level 0, '.' for paper, other levels as hex digits; the
    // first line gives the top-left corner of the box.
    std::vector<std::string> Picture() {
        const tInkBox box = Ink();
        std::vector<std::string> rows;
        if (box.Empty()) return rows;
        rows.push_back(std::to_string(box.left) + "," + std::to_string(box.top));
        for (int y = box.top; y <= box.bottom; ++y) {
            std::string row;
            for (int x = box.left; x <= box.right; ++x) {
                int p = Pixel(x, y);
                row += p == kPaper ? '.' : p == 0 ? '#' : "0123456789ABCDEF"[p];
            }
            rows.push_back(row);
        }
        return rows;
    }

    static constexpr int16_t kSide = 64;
    tSurfaceHandle mHandle;
    tDrawingContext mContext;
};

std::string _Joined(const std::vector<std::string>& rows) {
    std::string out;
    for (const auto& row : rows) out += row + "\n";
    return out;
}

struct tGolden {
    int32_t font;
    int32_t angle;
    std::vector<std::string> picture;
};

// "Ab1" at (32, 32) in font 1 (no diagonal glyphs) and font 2 (diagonal glyphs); at 30 degrees
// font 1 keeps its glyphs upright on a climbing baseline and font 2 takes its diagonal set.
const tGolden kGoldens[] = {
    {1,
     0,
     {
         "32,34",
         ".#..#....#.",
         "#.#.##..##.",
         "###.#.#..#.",
         "#.#.#.#..#.",
         "#.#.##..###",
     }},
    {1,
     45,
     {
         "34,22",
         "............#",
         "........#####",
         ".........#..#",
         ".............",
         "......##.....",
         ".....#..#....",
         "....#####....",
         ".............",
         ".####........",
         "#.#..........",
         ".####........",
     }},
    {1,
     90,
     {
         "34,22",
         "....#",
         "#####",
         ".#..#",
         ".....",
         "..##.",
         ".#..#",
         "#####",
         ".....",
         ".####",
         "#.#..",
         ".####",
     }},
    {1,
     180,
     {
         "22,26",
         "###..##.#.#",
         ".#..#.#.#.#",
         ".#..#.#.###",
         ".##..##.#.#",
         ".#....#..#.",
     }},
    {1,
     270,
     {
         "26,32",
         "####.",
         "..#.#",
         "####.",
         ".....",
         "#####",
         "#..#.",
         ".##..",
         ".....",
         "#..#.",
         "#####",
         "#....",
     }},
    {1,
     30,
     {
         "32,29",
         ".........#.",
         "........##.",
         ".........#.",
         "....#....#.",
         "....##..###",
         ".#..#.#....",
         "#.#.#.#....",
         "###.##.....",
         "#.#........",
         "#.#........",
     }},
    {2,
     0,
     {
         "32,34",
         "..##...#....##..",
         "..##...#.#...#..",
         ".#..#..##.#..#..",
         ".#..#..#..#..#..",
         ".####..#..#..#..",
         "#....#.#..#..#..",
         "#....#.####.####",
     }},
    {2,
     45,
     {
         "35,21",
         "..........##.....",
         "..........#.#....",
         ".............#...",
         "..............#.#",
         "...............##",
         "........##....##.",
         ".....#.#..#......",
         "......#....#.....",
         ".......#...#.....",
         "#.......#..#.....",
         "###......##......",
         "#..##............",
         ".#..###..........",
         ".#.#.............",
         "..#..............",
         "..#..............",
         "...#.............",
     }},
    {2,
     90,
     {
         "34,17",
         "......#",
         "......#",
         "#######",
         "#.....#",
         ".......",
         "..#####",
         ".#....#",
         "..#...#",
         "#######",
         ".......",
         ".....##",
         "..###..",
         "##..#..",
         "##..#..",
         "..###..",
         ".....##",
     }},
    {2,
     180,
     {
         "17,24",
         "####.####.#....#",
         "..#..#..#.#....#",
         "..#..#..#..####.",
         "..#..#..#..#..#.",
         "..#..#.##..#..#.",
         "..#...#.#...##..",
         "..##....#...##..",
     }},
    {2,
     270,
     {
         "24,32",
         "##.....",
         "..###..",
         "..#..##",
         "..#..##",
         "..###..",
         "##.....",
         ".......",
         "#######",
         "#...#..",
         "#....#.",
         "#####..",
         ".......",
         "#.....#",
         "#######",
         "#......",
         "#......",
     }},
    {2,
     30,
     {
         "35,25",
         "............##.....",
         "............#.#....",
         "...............#...",
         ".........##.....#.#",
         "......#.#..#.....##",
         "#......#....#...##.",
         "###.....#...#......",
         "#..##....#..#......",
         ".#..###...##.......",
         ".#.#...............",
         "..#................",
         "..#................",
         "...#...............",
     }},
};

TEST_F(TextDrawingTest, GoldensAtTheGlyphOrientations) {
    for (const tGolden& golden : kGoldens) {
        Clear();
        mContext.SelectFont(golden.font);
        EXPECT_EQ(mContext.DrawText(32, 32, tString("Ab1"), 0, golden.angle), 0);
        EXPECT_EQ(_Joined(Picture()), _Joined(golden.picture))
            << "font " << golden.font << " angle " << golden.angle;
    }
}

TEST_F(TextDrawingTest, AnglesOutsideOneTurnDrawAsTheirEquivalent) {
    mContext.SelectFont(2);
    for (int angle : {30, 45, 200}) {
        Clear();
        mContext.DrawText(32, 32, tString("Ab1"), 0, angle);
        const auto expected = Picture();
        for (int turns : {-2, -1, 1, 3}) {
            Clear();
            mContext.DrawText(32, 32, tString("Ab1"), 0, angle + 360 * turns);
            EXPECT_EQ(Picture(), expected) << angle << " " << turns;
        }
    }
}

TEST_F(TextDrawingTest, FlagsPlaceTheReferencePoint) {
    // Font 3: height 13, top margin 3, cap height 8; its H is 8 rows high.
    mContext.SelectFont(3);
    tScreenSize size;
    GraphicsGetTextWidth(3, tString("H"), &size);
    const int w = size.w;
    struct tCase {
        int32_t flags, angle;
        tInkBox ink;
    };
    const tCase cases[] = {
        {0, 0, {10, 23, 10 + w - 1, 30}},
        {kTextTopAtY, 0, {10, 20, 10 + w - 1, 27}},
        {kTextBaselineAtY, 0, {10, 13, 10 + w - 1, 20}},
        {kTextBottomAtY, 0, {10, 11, 10 + w - 1, 18}},
        {kTextLineCentreY, 0, {10, 16, 10 + w - 1, 23}},
        {kTextEndAtX, 0, {10 - w, 23, 9, 30}},
        {kTextCentreX | kTextBlockCentreY, 0, {10 - w / 2, 17, 10 - w / 2 + w - 1, 24}},
        // Screen angle 90: the text runs up from the point, the capitals' top to the left.
        {0, 90, {13, 20 - w + 1, 20, 20}},
        {kTextEndAtX, 90, {13, 20, 20, 20 + w - 1}},
        {kTextBaselineAtY, 90, {3, 20 - w + 1, 10, 20}},
    };
    for (const tCase& c : cases) {
        Clear();
        mContext.DrawText(10, 20, tString("H"), c.flags, c.angle);
        EXPECT_EQ(Ink(), c.ink) << c.flags << " at " << c.angle;
    }
}

TEST_F(TextDrawingTest, BottomFlagOfTwoLinesTakesTheFirstLineUprightAndTheLastAt90) {
    mContext.SelectFont(3);
    mContext.DrawText(30, 30, tString("H\nH"), kTextBottomAtY, 0);
    // The first line's cell ends on y = 30: its H covers rows 30 - 12 + 3 .. 30 - 2.
    EXPECT_EQ(Ink().top, 21);
    EXPECT_EQ(Ink().bottom, 21 + 11 + 7);
    Clear();
    mContext.DrawText(30, 30, tString("H\nH"), kTextBottomAtY, 90);
    // The second line's cell ends on x = 30 (two rows of descent below the capitals).
    EXPECT_EQ(Ink().right, 28);
}

TEST_F(TextDrawingTest, BackgroundOutlineOnlyWhenRegisterTwoIsNotTransparent) {
    mContext.SelectFont(3);
    mContext.DrawText(10, 10, tString("Li"), 0, 0);
    const auto plain = Picture();
    Clear();
    mContext.DrawText(10, 10, tString("Li"), kTextBackground, 0);
    EXPECT_EQ(Picture(), plain);
    Clear();
    State().colors[kTextBackgroundRegister] = 12;
    mContext.DrawText(10, 10, tString("Li"), kTextBackground, 0);
    // The glyph pixels stay as without the background; the outline reaches two pixels out.
    const tInkBox glyph = Ink(0), back = Ink(12);
    EXPECT_EQ(Ink(), (tInkBox{glyph.left - 2, glyph.top - 2, glyph.right + 2, glyph.bottom + 2}));
    EXPECT_FALSE(back.Empty());
    Clear();
    mContext.DrawText(10, 10, tString("Li"), 0, 0);
    const tInkBox again = Ink(0);
    EXPECT_EQ(glyph, again);
}

// A map label with a blank: the outlines of the two words and nothing over the blank between
// them (font 1's blank has no ink, and so no outline either).
TEST_F(TextDrawingTest, ABlankHasNoBackgroundOutline) {
    mContext.SelectFont(1);
    State().colors[kTextBackgroundRegister] = 12;
    mContext.DrawText(10, 10, tString("H H"), kTextBackground, 0);
    EXPECT_EQ(_Joined(Picture()), _Joined({
                                      "9,11",
                                      "CCCCC....CCCCC",
                                      "C#C#C....C#C#C",
                                      "C#C#C....C#C#C",
                                      "C###C....C###C",
                                      "C#C#C....C#C#C",
                                      "C#C#C....C#C#C",
                                      "CCCCC....CCCCC",
                                  }));
}

// On a climbing baseline each glyph's outline surrounds it as on a level one.
TEST_F(TextDrawingTest, TheOutlineFollowsEachGlyphUpAClimbingBaseline) {
    mContext.SelectFont(1);
    State().colors[kTextBackgroundRegister] = 12;
    mContext.DrawText(10, 30, tString("HH"), kTextBackground, 30);
    EXPECT_EQ(_Joined(Picture()), _Joined({
                                      "9,29",
                                      "....CCCCC",
                                      "....C#C#C",
                                      "CCCCC#C#C",
                                      "C#C#C###C",
                                      "C#C#C#C#C",
                                      "C###C#C#C",
                                      "C#C#CCCCC",
                                      "C#C#C....",
                                      "CCCCC....",
                                  }));
}

// In every font, at every glyph orientation and on a climbing baseline, the background of a text
// with blanks (the no-break blank too) stays within the outline's width of its glyphs.
TEST_F(TextDrawingTest, TheBackgroundStaysWithinTheOutlineOfTheGlyphs) {
    tString text("I I");
    text += tChar16::Make(0xA0);
    text += tString("I");
    State().colors[kTextBackgroundRegister] = 12;
    for (int32_t font = 0; font < kFontSlots; ++font) {
        if (!FontAt(font)) continue;
        int16_t height;
        int8_t top, cap, outline;
        GraphicsGetFontMetrics(font, &height, &top, &cap, &outline);
        for (int32_t angle : {0, 30, 45, 90, 180, 270}) {
            Clear();
            mContext.SelectFont(font);
            mContext.DrawText(kSide / 2, kSide / 2, text,
                              kTextBackground | kTextCentreX | kTextBlockCentreY, angle);
            int stray = 0;
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    if (Pixel(x, y) != 12) continue;
                    bool near = false;
                    for (int dy = -outline; dy <= outline && !near; ++dy)
                        for (int dx = -outline; dx <= outline && !near; ++dx)
                            near = x + dx >= 0 && x + dx < kSide && y + dy >= 0 && y + dy < kSide &&
                                   Pixel(x + dx, y + dy) == 0;
                    stray += !near;
                }
            }
            EXPECT_EQ(stray, 0) << "font " << font << " angle " << angle;
        }
    }
}

// A number's point stays a point at every angle, in each font with turned (diagonal) glyphs.
// Drawn from one reference, "1." adds all the point's own pixels to the 1 and "1.5" all the 5's
// to both, and the point shares no edge with either digit (it would read as part of it: "15")
// and lies between them along the baseline. The label centred as the map draws it has every
// pixel of the three glyphs too.
TEST_F(TextDrawingTest, ANumbersPointKeepsItsPixelsBetweenTheDigitsAtEveryAngle) {
    using tPixels = std::set<std::pair<int, int>>;
    const auto ink = [&](const std::string& text, int32_t flags, int angle) {
        Clear();
        mContext.DrawText(kSide / 2, kSide / 2, tString(text.c_str()), flags, angle);
        tPixels pixels;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (Pixel(x, y) == 0) pixels.insert({x, y});
        return pixels;
    };
    const auto minus = [](const tPixels& all, const tPixels& part) {
        tPixels rest;
        std::set_difference(all.begin(), all.end(), part.begin(), part.end(),
                            std::inserter(rest, rest.end()));
        return rest;
    };
    const auto sharesAnEdge = [](const tPixels& a, const tPixels& b) {
        for (const auto& [x, y] : a)
            if (b.count({x - 1, y}) || b.count({x + 1, y}) || b.count({x, y - 1}) ||
                b.count({x, y + 1}))
                return true;
        return false;
    };
    State().colors[kTextBackgroundRegister] = 12;
    constexpr int32_t kLevel = kTextLineCentreY | kTextBackground;
    constexpr int32_t kLabel = kLevel | kTextCentreX;
    for (int32_t font : {2, 9, 10, 11, 13}) {
        mContext.SelectFont(font);
        for (const std::string number : {"1.5", "0.5"}) {
            const std::string first = number.substr(0, 2), last = number.substr(2);
            for (int angle = 0; angle < 360; ++angle) {
                const std::string at =
                    "font " + std::to_string(font) + " " + number + " at " + std::to_string(angle);
                const tPixels digit = ink(number.substr(0, 1), kLevel, angle);
                const tPixels withPoint = ink(first, kLevel, angle);
                const tPixels whole = ink(number, kLevel, angle);
                const tPixels point = minus(withPoint, digit);
                const tPixels second = minus(whole, withPoint);
                EXPECT_EQ(point.size(), ink(".", kLevel, angle).size()) << at;
                EXPECT_EQ(second.size(), ink(last, kLevel, angle).size()) << at;
                EXPECT_FALSE(sharesAnEdge(point, digit)) << at;
                EXPECT_FALSE(sharesAnEdge(point, second)) << at;
                // Along the baseline: x cos a - y sin a (y runs down the screen).
                const double c = std::cos(angle * M_PI / 180), s = std::sin(angle * M_PI / 180);
                const auto along = [&](const tPixels& pixels) {
                    double sum = 0;
                    for (const auto& [x, y] : pixels) sum += x * c - y * s;
                    return sum / static_cast<double>(std::max<size_t>(pixels.size(), 1));
                };
                EXPECT_LT(along(digit), along(point)) << at;
                EXPECT_LT(along(point), along(second)) << at;
                EXPECT_EQ(ink(number, kLabel, angle).size(), whole.size()) << at;
            }
        }
    }
}

// A centred text of turned glyphs is moved back along its baseline by half the width the unit
// measures for it, each glyph's diagonal advance and twice the diagonal spacing, not by half of
// its drawn length: its ink lies that far before the ink of the same text begun at the point.
// (The text begun at the point is drawn 16 pixels before it on both axes, to stay within the
// surface.)
TEST_F(TextDrawingTest, ACentredTextOfTurnedGlyphsIsPlacedByItsDiagonalAdvances) {
    const tString text("1.5 mph");
    for (int32_t font : {2, 9}) {
        mContext.SelectFont(font);
        const tFont& f = *FontAt(font);
        int32_t width = 0;
        for (int32_t k = 0; k < text.Length(); ++k)
            width += DrawnGlyph(f, text.At(k))->diagonalAdvance + 2 * f.diagonalSpacing;
        for (int angle : {30, 45, 60, 300, 315, 330}) {
            const double c = std::cos(angle * M_PI / 180), s = std::sin(angle * M_PI / 180);
            const auto along = [&](int x, int y, int32_t flags) {
                Clear();
                mContext.DrawText(x, y, text, flags, angle);
                double sum = 0;
                int n = 0;
                for (int py = 0; py < kSide; ++py)
                    for (int px = 0; px < kSide; ++px)
                        if (Pixel(px, py) == 0) sum += (px - x) * c - (py - y) * s, ++n;
                return sum / std::max(n, 1);
            };
            const int before = angle < 180 ? 16 : -16;
            EXPECT_NEAR(along(kSide / 2 - 16, kSide / 2 + before, 0) -
                            along(kSide / 2, kSide / 2, kTextCentreX),
                        width / 2.0, 1.0)
                << "font " << font << " at " << angle;
        }
    }
}

TEST_F(TextDrawingTest, ColoursOfTheFlags) {
    for (int reg = 0; reg < kColorRegisterCount; ++reg)
        State().colors[reg] = static_cast<tGreyLevel>(reg == 1 ? 0 : reg);
    struct tCase {
        int32_t flags;
        int grey;
    };
    const tCase cases[] = {
        {0, 0}, {0x004, 10}, {0x004 | 0x020, 14}, {0x004 | 0x010, 12}, {0x004 | 0x010 | 0x020, 15},
    };
    mContext.SelectFont(3);
    for (const tCase& c : cases) {
        Clear();
        State().colors[15] = 13;  // 15 would be paper
        mContext.DrawText(10, 10, tString("H"), c.flags, 0);
        const int grey = c.grey == 15 ? 13 : c.grey;
        EXPECT_FALSE(Ink(grey).Empty()) << c.flags;
        EXPECT_EQ(Ink(), Ink(grey)) << c.flags;
    }
    // Embossed: the face in register 3 over a shadow in register 4, one pixel right and up.
    Clear();
    mContext.DrawText(10, 10, tString("H"), kTextDisabled, 0);
    const tInkBox face = Ink(3), shadow = Ink(4);
    EXPECT_EQ(face, (tInkBox{10, 13, face.right, 20}));
    EXPECT_EQ(shadow.right, face.right + 1);
    EXPECT_EQ(shadow.top, 12);
}

TEST_F(TextDrawingTest, EmbossedTextWithBackgroundOutlinesBothCopies) {
    mContext.SelectFont(3);
    State().colors[kTextBackgroundRegister] = 12;
    State().colors[kTextFaceRegister] = 3;
    State().colors[kTextShadowRegister] = 4;
    mContext.DrawText(20, 20, tString("H"), kTextDisabled | kTextBackground, 0);
    const tInkBox face = Ink(3);
    // The background reaches the outline beyond the face and beyond the shadow.
    EXPECT_EQ(Ink(), (tInkBox{face.left - 2, face.top - 3, face.right + 3, face.bottom + 2}));
    EXPECT_FALSE(Ink(4).Empty());
}

TEST_F(TextDrawingTest, SurfaceDrawsTextAtAPointLikeTheContext) {
    mContext.SelectFont(3);
    mContext.DrawText(12, 14, tString("Ab"), kTextCentreX, 0);
    const auto expected = Picture();
    Clear();
    Surface()->DrawTextAtPoint({12, 14}, tString("Ab"), kTextCentreX);
    EXPECT_EQ(Picture(), expected);
}

TEST_F(TextDrawingTest, TextOfLineBreaksOnlyOrWithoutAFontDrawsNothing) {
    mContext.SelectFont(3);
    EXPECT_EQ(mContext.DrawText(10, 10, tString("\n\n"), 0, 0), 0);
    EXPECT_EQ(mContext.DrawText(10, 10, tString(""), 0, 45), 0);
    EXPECT_TRUE(Ink().Empty());
    tDrawingContext empty;
    EXPECT_EQ(empty.DrawText(10, 10, tString("H"), 0, 0), 0);
    State().font = nullptr;
    EXPECT_EQ(mContext.DrawText(10, 10, tString("H"), 0, 0), 1);
    EXPECT_TRUE(Ink().Empty());
}

TEST_F(TextDrawingTest, HighlightedSpanIsPaddedAlongAndExtendedAcross) {
    mContext.SelectFont(3);
    State().colors[kTextRegister] = 0;
    State().colors[10] = 9;
    State().colors[11] = 4;
    State().colors[13] = 6;
    // "LiL": the span is the i, one spacing and a pad pixel on each side.
    tScreenSize size, width;
    tScreenPoint start;
    GraphicsMeasureTextSpan(3, tString("LiL"), 1, 1, &size, &start, &width);
    mContext.DrawTextInBox({10, 10}, tString("LiL"), 0, 1, 1, 1, 1);
    const int origin = 10 + 1 + 1;  // the text leads by one spacing and a pixel
    EXPECT_EQ(Ink(4), (tInkBox{origin + start.x - 1, 9, origin + start.x + width.w, 10 + 13}));
    EXPECT_FALSE(Ink(9).Empty());  // the i in the state colour
    EXPECT_EQ(Ink(0).left, origin);
    // The span measure's size holds the spacing added before and after the span.
    EXPECT_EQ(Ink(0).right, origin + size.w - 1);
    // The second state pair takes the box of register 13.
    Clear();
    mContext.DrawTextInBox({10, 10}, tString("LiL"), kTextHighlightInactive, 1, 1, 0, 0);
    EXPECT_FALSE(Ink(6).Empty());
    EXPECT_TRUE(Ink(4).Empty());
    // Extended above and below the line for the callers that ask.
    Clear();
    mContext.DrawTextHighlighted({10, 20}, tString("LiL"), 0, 0, 2, 3, 5);
    EXPECT_EQ(Ink(4).top, 17);
    EXPECT_EQ(Ink(4).bottom, 20 + 13 - 1 + 5);
    // Without a span the whole text takes the state colour.
    Clear();
    mContext.DrawTextInBox({10, 10}, tString("LiL"), 0, -1, -1, 1, 1);
    EXPECT_EQ(Ink(), Ink(9));
}

TEST_F(TextDrawingTest, GlyphsAreClippedToTheClipRectangle) {
    mContext.SelectFont(13);
    for (int angle : {0, 30, 45, 90, 180}) {
        Clear();
        mContext.SetClipRect({20, 20, 40, 40});
        mContext.DrawText(30, 30, tString("Wide text"), kTextCentreX | kTextBlockCentreY, angle);
        const tInkBox ink = Ink();
        EXPECT_FALSE(ink.Empty()) << angle;
        EXPECT_GE(ink.left, 20);
        EXPECT_GE(ink.top, 20);
        EXPECT_LE(ink.right, 40);
        EXPECT_LE(ink.bottom, 40);
    }
    // Wholly outside: nothing, and nothing out of the surface either.
    Clear();
    mContext.SetClipRect({0, 0, kSide - 1, kSide - 1});
    mContext.DrawText(-500, 3000, tString("Far away"), 0, 0);
    mContext.DrawText(30000, -30000, tString("Far away"), 0, 33);
    EXPECT_TRUE(Ink().Empty());
}

TEST_F(TextDrawingTest, AtThirtyDegreesUprightGlyphsClimbTheBaseline) {
    mContext.SelectFont(3);
    mContext.DrawText(10, 40, tString("HHHH"), 0, 30);
    // Every H is drawn upright: the picture holds four copies, each higher than the one before.
    tScreenSize size;
    GraphicsGetTextWidth(3, tString("H"), &size);
    int lastTop = 1000, firstTop = 0;
    for (int i = 0; i < 4; ++i) {
        tInkBox box;
        const int left = 10 + i * (size.w + 1);
        for (int y = 0; y < kSide; ++y)
            for (int x = left; x < left + size.w; ++x)
                if (Pixel(x, y) != kPaper) {
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                }
        EXPECT_EQ(box.bottom - box.top, 7) << i;
        EXPECT_LT(box.top, lastTop) << i;
        if (i == 0) firstTop = box.top;
        lastTop = box.top;
    }
    // The climb over three glyph steps matches tan 30 within a pixel (the climb of a glyph
    // counts its advance rounded down to even).
    EXPECT_NEAR(firstTop - lastTop, 3 * ((size.w + 1) & ~1) * 0.577, 1.0);
}

TEST_F(TextDrawingTest, WrapAroundContinuesAtTheOppositeEdges) {
    mContext.SelectFont(3);
    State().colors[kTextBackgroundRegister] = kTransparentGrey;
    mContext.DrawTextWrapAround({kSide - 3, kSide - 5}, tString("HH"));
    EXPECT_LE(Ink().left, 2);  // continued at the left edge
    EXPECT_LE(Ink().top, 5);   // and at the top
    EXPECT_GE(Ink().right, kSide - 3);
}

// Records what the drawing engine reports while it is installed.
class tRecordingObserver : public tTextObserver {
public:
    tRecordingObserver() { SetTextObserver(this); }
    ~tRecordingObserver() override { SetTextObserver(nullptr); }
    void PaintBegins(const tTextScope& scope) override { begun.push_back(scope); }
    void TextDrawn(const tDrawnText& text) override { drawn.push_back(text); }
    std::vector<tTextScope> begun;
    std::vector<tDrawnText> drawn;
};

std::vector<int> _Corners(const tScreenRect& r) { return {r.left, r.top, r.right, r.bottom}; }

TEST_F(TextDrawingTest, TheObserverSeesEachTextsGlyphsLineByLineWithTheClip) {
    mContext.SelectFont(3);
    {
        tRecordingObserver observer;
        const tScreenRect clip{12, 8, 40, 30};
        mContext.SetClipRect(clip);
        const tTextScope scope{this, 1, 2014, 3, 16};
        {
            tTextScopeGuard guard(scope);
            mContext.DrawText(10, 10, tString("HH\nH"), 0, 0);
        }
        mContext.DrawText(10, 40, tString("H"), 0, 0);
        ASSERT_EQ(observer.drawn.size(), 2u);
        // The guard gave the scope back when it ended.
        EXPECT_EQ(observer.drawn[1].scope.window, nullptr);
        const tDrawnText first = observer.drawn[0];
        EXPECT_EQ(first.font, 3);
        EXPECT_EQ(_Corners(first.clip), _Corners(clip));
        EXPECT_EQ(first.scope.window, this);
        EXPECT_EQ(first.scope.part, 3);
        EXPECT_EQ(first.scope.controlType, 16);
        // Both lines with their glyphs where they fall, the one left of the clip included.
        ASSERT_EQ(first.lines.size(), 2u);
        mContext.SetClipRect({0, 0, kSide - 1, kSide - 1});
        Clear();
        mContext.DrawText(10, 10, tString("HH"), 0, 0);
        const tInkBox line = Ink();
        EXPECT_EQ(_Corners(first.lines[0]),
                  (std::vector<int>{line.left, line.top, line.right, line.bottom}));
        EXPECT_LT(first.lines[0].left, clip.left);
        EXPECT_GT(first.lines[1].top, first.lines[0].bottom);
    }
    // Without an observer nothing is measured or reported, and drawing is unchanged.
    Clear();
    mContext.DrawText(10, 10, tString("HH"), 0, 0);
    EXPECT_FALSE(Ink().Empty());
}
}  // namespace
