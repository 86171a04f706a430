#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "RasterFixture.h"

class LineRasteriserTest : public tRasterTest {};

TEST_F(LineRasteriserTest, LineAndItsReverseSetTheSamePixels) {
    mContext.DrawLine(10, 10, 0, 5, 0, true, 0);
    const std::string reverse = Grid();
    EXPECT_EQ(reverse, Grid(0, 0, 23, 15));
    EXPECT_EQ(Grid(0, 4, 11, 11), R"(
............
00..........
..00........
....00......
......00....
........00..
..........0.
............)");
    Clear();
    mContext.DrawLine(0, 5, 10, 10, 0, true, 0);
    EXPECT_EQ(Grid(), reverse);
    // Every slope, both ways, on the same pair of points.
    for (int dx = -7; dx <= 7; ++dx) {
        for (int dy = -7; dy <= 7; ++dy) {
            Clear();
            mContext.DrawLine(12, 8, 12 + dx, 8 + dy, 0, true, 0);
            const std::string forward = Grid();
            Clear();
            mContext.DrawLine(12 + dx, 8 + dy, 12, 8, 0, true, 0);
            EXPECT_EQ(Grid(), forward) << dx << "," << dy;
        }
    }
}

TEST_F(LineRasteriserTest, WideStylesAddPixelsAcrossTheLine) {
    struct tCase {
        int32_t style;
        const char* expected;
    };
    // A screen-horizontal line runs along stored v; "across" is stored u, the screen's up.
    const tCase cases[] = {
        {0, R"(
........
........
........
.000000.
........
........)"},
        {1, R"(
........
........
.000000.
.000000.
........
........)"},
        {2, R"(
........
........
.000000.
.000000.
.000000.
........)"},
        {3, R"(
........
.000000.
.000000.
.000000.
.000000.
........)"},
    };
    for (const tCase& c : cases) {
        Clear();
        mContext.DrawLine(1, 3, 6, 3, c.style, true, 0);
        EXPECT_EQ(Grid(0, 0, 7, 5), c.expected) << "style " << c.style;
    }
    // A steep (screen-vertical) line widens along the screen row instead.
    Clear();
    mContext.DrawLine(3, 1, 3, 4, 3, true, 0);
    EXPECT_EQ(Grid(0, 0, 7, 5), R"(
........
..0000..
..0000..
..0000..
..0000..
........)");
}

TEST_F(LineRasteriserTest, PlainLinesOfEveryWidthAreTheWalkWithItsPixelsAcross) {
    // The walk in stored coordinates plus the pixels across it that fall inside the clip: +1,
    // then -1, then +2 across, where across is +1 in u (the screen's up) for a line steep in
    // stored terms and +1 in v (the screen's right) otherwise.
    const tScreenRect clip = {4, 3, 19, 12};
    const int h = mSize.h - 1;  // u of screen row 0
    const auto expected = [&](int x0, int y0, int x1, int y1, int width) {
        std::vector<std::string> rows(mSize.h, std::string(mSize.w, '.'));
        std::vector<std::pair<int, int>> walk;  // (u, v)
        BresenhamWalk(h - y0, x0, h - y1, x1, &walk, [](void* c, int32_t u, int32_t v) {
            static_cast<std::vector<std::pair<int, int>>*>(c)->push_back({u, v});
        });
        const bool steep = std::abs(y1 - y0) < std::abs(x1 - x0);
        constexpr int kAcross[4] = {0, 1, -1, 2};
        for (const auto& [u, v] : walk) {
            for (int k = 0; k < width; ++k) {
                const int x = steep ? v : v + kAcross[k];
                const int y = h - (steep ? u + kAcross[k] : u);
                if (x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom)
                    rows[y][x] = '0';
            }
        }
        std::string text;
        for (const std::string& row : rows) text += '\n' + row;
        return text;
    };
    // Starts well inside, two pixels from the clip's edges (the nearest that needs no test
    // beside the line) and one pixel from them (where the pixels beside are clipped); lines in
    // every direction from each, as far as their ends stay inside the clip.
    const tScreenPoint starts[] = {{11, 7}, {6, 5}, {17, 10}, {5, 4}, {18, 11}};
    for (const int32_t style : {0, 1, 2, 3}) {
        for (const tScreenPoint& start : starts) {
            for (int dx = -5; dx <= 5; ++dx) {
                for (int dy = -5; dy <= 5; ++dy) {
                    const tScreenSegment line = {start.x, start.y, start.x + dx, start.y + dy};
                    if (line.x2 < clip.left || line.x2 > clip.right || line.y2 < clip.top ||
                        line.y2 > clip.bottom)
                        continue;
                    const std::string want =
                        expected(line.x1, line.y1, line.x2, line.y2, style + 1);
                    Clear();
                    mContext.SetClipRect(clip);
                    mContext.DrawLine(line.x1, line.y1, line.x2, line.y2, style, true, 0);
                    ASSERT_EQ(Grid(), want) << "style " << style << " from " << line.x1 << ","
                                            << line.y1 << " to " << line.x2 << "," << line.y2;
                    Clear();
                    mContext.DrawLines(&line, 1, style, true, 0);
                    ASSERT_EQ(Grid(), want)
                        << "batch, style " << style << " from " << line.x1 << "," << line.y1
                        << " to " << line.x2 << "," << line.y2;
                }
            }
        }
    }
}

TEST_F(LineRasteriserTest, PatternedLineContinuesAcrossSegments) {
    mContext.SetLinePattern(0b1100, 4);
    mContext.DrawLine(0, 2, 11, 2, 4, true, 0);
    EXPECT_EQ(Grid(0, 2, 23, 2), "\n..00..00..00............");
    // The next segment starts on the last pixel's phase, so the shared pixel keeps its colour
    // and the dashes run on without a seam.
    mContext.DrawLine(11, 2, 22, 2, 4, true, 0);
    EXPECT_EQ(Grid(0, 2, 23, 2), "\n..00..00..00..00..00..0.");
}

TEST_F(LineRasteriserTest, PatternGapTakesTheGapColourUnlessTransparent) {
    mContext.SetLinePattern(0b0011, 4);
    State().colors[kLineGapRegister] = 9;
    mContext.DrawLine(0, 0, 7, 0, 4, true, 0);
    EXPECT_EQ(Grid(0, 0, 7, 0), "\n00990099");
}

TEST_F(LineRasteriserTest, LongPatternIsOneDashAndAGap) {
    // 3 bits of dash; the gap counter counts every pixel from the period less the dash.
    mContext.SetLinePattern(0b111, 8);
    mContext.DrawLine(0, 0, 15, 0, 4, true, 0);
    EXPECT_EQ(Grid(0, 0, 15, 0), "\n000.....000.....");
    Clear();
    mContext.SetLinePattern(0b111, 40);  // dash 3, counter 37
    mContext.DrawLine(0, 0, 23, 0, 4, true, 0);
    EXPECT_EQ(Grid(0, 0, 23, 0), "\n000.....................");
}

TEST_F(LineRasteriserTest, MarksFallEveryNinthPixelAndCarryTheirCountdown) {
    Attach({44, 12});
    mContext.SetLineMarkPhase(0);
    mContext.DrawLine(1, 6, 40, 6, 9, true, 0);
    // 2nd, 11th, 20th, 29th and 38th pixel, 5 pixels across.
    EXPECT_EQ(Grid(0, 3, 43, 9), R"(
............................................
..0........0........0........0........0.....
..0........0........0........0........0.....
.0000000000000000000000000000000000000000...
..0........0........0........0........0.....
..0........0........0........0........0.....
............................................)");
    // The 40-pixel line left the countdown two pixels short of the next mark.
    EXPECT_EQ(State().markCountdown, 6);
    Clear();
    mContext.SetLineMarkPhase(1);
    mContext.DrawLine(1, 6, 12, 6, 9, true, 0);
    EXPECT_EQ(Grid(0, 4, 13, 8), R"(
......0.......
......0.......
.000000000000.
......0.......
......0.......)");
}

TEST_F(LineRasteriserTest, DiagonalMarksCrossTheLine) {
    Attach({16, 16});
    mContext.SetLineMarkPhase(0);
    mContext.DrawLine(2, 2, 13, 13, 9, true, 0);
    // Marks on the 2nd and 11th pixel, five pixels along the other diagonal.
    EXPECT_EQ(Grid(), R"(
................
.....0..........
..0.0...........
...0............
..0.0...........
.0...0..........
......0.........
.......0........
........0.......
.........0......
..........0...0.
...........0.0..
............0...
...........0.0..
..........0.....
................)");
}

TEST_F(LineRasteriserTest, ThickLineHasRoundEndsAndAFullBand) {
    State().lineWidth = 5;
    mContext.DrawLine(4, 4, 18, 10, 8, true, 0);
    EXPECT_EQ(Grid(), R"(
........................
........................
...0000.................
..0000000...............
..000000000.............
..000000000000..........
...0000000000000........
.....0000000000000......
.......0000000000000....
.........000000000000...
............000000000...
..............0000000...
................0000....
........................
........................
........................)");
}

TEST_F(LineRasteriserTest, ZeroLengthThickLineIsOneDisc) {
    State().lineWidth = 1;
    mContext.DrawLine(5, 5, 5, 5, 8, true, 0);
    EXPECT_EQ(CountNotBackground(), 1);
    EXPECT_EQ(Pixel(5, 5), 0);
    Clear();
    State().lineWidth = 4;
    mContext.DrawLine(5, 5, 5, 5, 8, true, 0);
    // The midpoint disc of radius 2.
    EXPECT_EQ(Grid(2, 2, 8, 8), R"(
.......
..000..
.00000.
.00000.
.00000.
..000..
.......)");
}

TEST_F(LineRasteriserTest, StrokeStylesDrawAcrossTheLine) {
    State().lineWidth = 2;
    mContext.SetLinePattern(0b10, 2);  // every other stroke
    struct tCase {
        int32_t style;
        const char* expected;
    };
    const tCase cases[] = {
        {12, R"(
..........
...0.0.0..
...0.0.0..
...0.0.0..
...0.0.0..
...0.0.0..
..........)"},
        {13, R"(
..........
...0.0.0..
...0.0.0..
...0.0.0..
..........
..........
..........)"},
        {14, R"(
..........
..........
..........
...0.0.0..
...0.0.0..
...0.0.0..
..........)"},
    };
    for (const tCase& c : cases) {
        Clear();
        mContext.SetLinePattern(0b10, 2);
        mContext.DrawLine(2, 4, 7, 4, c.style, true, 0);
        EXPECT_EQ(Grid(0, 1, 9, 7), c.expected) << "style " << c.style;
    }
}

TEST_F(LineRasteriserTest, WaveRunsThroughItsTableFromLineToLine) {
    Attach({32, 16});
    State().lineWidth = 5;
    mContext.DrawLine(2, 8, 29, 8, 15, true, 0);
    EXPECT_EQ(Grid(), R"(
................................
................................
................................
..00............00..............
..0000........000000........00..
..00000......00000000......000..
....000......000..000......000..
.....00......00....00......00...
.....000....000....000....000...
......00....00......00....00....
......000..000......000..000....
......00000000......00000000....
.......000000........000000.....
.........00............00.......
................................
................................)");
    // The wave position carries on from line to line: after a 5-pixel line the next one
    // starts elsewhere in the table, after a 14-pixel line (one whole wave) where it began.
    auto secondLine = [&](int firstLength) {
        Clear();
        ResetLineWave();
        if (firstLength > 0) mContext.DrawLine(16, 8, 15 + firstLength, 8, 15, true, 0);
        mContext.DrawLine(2, 8, 9, 8, 15, true, 0);
        return Grid(0, 0, 14, 15);
    };
    const std::string fresh = secondLine(0);
    EXPECT_NE(secondLine(5), fresh);
    EXPECT_EQ(secondLine(14), fresh);
}

TEST_F(LineRasteriserTest, CrossedStyleHatchesBothWaysAroundAWideLine) {
    State().lineWidth = 4;
    mContext.SetLinePattern(0b1, 4);  // a stroke pair at every fourth pixel
    mContext.DrawLine(2, 8, 21, 8, 16, true, 0);
    EXPECT_EQ(Grid(0, 5, 23, 11), R"(
..000.000.000.000.......
00.000.000.000.000......
0000000000000000000000..
.000000000000000000000..
0000000000000000000000..
00.000.000.000.000......
..000.000.000.000.......)");
}

TEST_F(LineRasteriserTest, HalfPlaneStylesFillToTheClipEdgesThroughTheLastRow) {
    mContext.SetClipRect({2, 2, 21, 13});
    mContext.DrawLine(5, 6, 18, 9, 17, true, 0);
    EXPECT_EQ(Grid(), R"(
........................
........................
..00000000000000000000..
..00000000000000000000..
..00000000000000000000..
..00000000000000000000..
..00000000000000000000..
........00000000000000..
............0000000000..
................000000..
........................
........................
........................
........................
........................
........................)");
    Clear();
    mContext.DrawLine(5, 6, 18, 9, 18, true, 0);
    EXPECT_EQ(Grid(), R"(
........................
........................
........................
........................
........................
........................
..000000................
..0000000000............
..00000000000000........
..00000000000000000000..
..00000000000000000000..
..00000000000000000000..
..00000000000000000000..
..00000000000000000000..
........................
........................)");
    // Drawn the other way round the styles trade sides, so each still fills one side of the
    // direction of travel.
    const std::string above = [&] {
        Clear();
        mContext.DrawLine(5, 6, 18, 9, 17, true, 0);
        return Grid();
    }();
    Clear();
    mContext.DrawLine(18, 9, 5, 6, 18, true, 0);
    EXPECT_EQ(Grid(), above);
}

TEST_F(LineRasteriserTest, LineOutsideTheClipDrawsNothingInAnyStyle) {
    mContext.SetClipRect({4, 4, 12, 10});
    State().lineWidth = 3;
    mContext.SetLinePattern(0xFFFFFFFF, 32);
    for (int32_t style = 0; style <= 19; ++style) {
        if (style == kLineThick) continue;  // a thick line's body reaches beyond its axis
        mContext.DrawLine(14, 0, 23, 15, style, true, 0);  // right of the clip
        mContext.DrawLine(0, 1, 23, 1, style, true, 0);    // above it
        EXPECT_EQ(CountNotBackground(), 0) << "style " << style;
    }
}

TEST_F(LineRasteriserTest, LineAlongTheClipEdgeIsDrawn) {
    // The clip is inclusive: a line lying on its edge belongs to it.
    mContext.SetClipRect({4, 4, 12, 10});
    mContext.DrawLine(4, 4, 12, 4, 0, true, 0);
    mContext.DrawLine(12, 4, 12, 10, 0, true, 0);
    EXPECT_EQ(Grid(3, 3, 13, 11), R"(
...........
.000000000.
.........0.
.........0.
.........0.
.........0.
.........0.
.........0.
...........)");
}

TEST_F(LineRasteriserTest, ClippedLineKeepsItsPixelsInsideTheClip) {
    mContext.SetClipRect({4, 4, 12, 10});
    mContext.DrawLine(-30, -7, 40, 25, 0, true, 0);
    // The cut at the clip's left edge truncates toward the far end: (4, 9), not (4, 8).
    EXPECT_EQ(Grid(3, 3, 13, 11), R"(
...........
...........
...........
...........
...........
...........
.00........
...00......
...........)");
}

TEST_F(LineRasteriserTest, RunsAndPixelsKeepToTheClip) {
    mContext.SetClipRect({4, 4, 12, 10});
    mContext.DrawHLine(-100, 5, 100);
    mContext.DrawVLine(6, -100, 100);
    mContext.DrawVLine(8, 9, 3);  // upside down: nothing
    mContext.SetPixel(3, 3);
    mContext.SetPixel(12, 10);
    State().colors[kFillRegister] = 5;
    mContext.DrawSplitHLine(0, 8, 8, 30);
    EXPECT_EQ(Grid(3, 3, 13, 11), R"(
...........
...0.......
.000000000.
...0.......
...0.......
.000055555.
...0.......
...0.....0.
...........)");
}

TEST_F(LineRasteriserTest, ABatchOfLinesDrawsWhatTheLinesDrawOneByOne) {
    // Inside, at the clip edges, crossing them, outside, zero-length, and a polyline; in the
    // plain widths, a patterned style that carries its phase from line to line, and thick.
    const tScreenSegment segments[] = {{5, 5, 9, 6},    {9, 6, 9, 6},   {9, 6, 12, 3},
                                       {12, 3, 3, 9},   {4, 4, 4, 10},  {-5, 2, 8, 2},
                                       {1, 1, 22, 14},  {20, 3, 30, 3}, {-9, -9, -2, -2},
                                       {6, 12, 11, 12}, {4, 10, 12, 4}, {12, 10, 12, 10}};
    for (const int32_t style : {0, 1, 2, 3, 4, 8}) {
        for (const bool clip : {true, false}) {
            Clear();
            mContext.SetClipRect({4, 4, 12, 10});
            mContext.SetLineWidth(3);
            mContext.SetLinePattern(0b1100, 4);
            for (const tScreenSegment& s : segments)
                mContext.DrawLine(s.x1, s.y1, s.x2, s.y2, style, clip, 0);
            const std::string oneByOne = Grid();
            Clear();
            mContext.SetClipRect({4, 4, 12, 10});
            mContext.SetLineWidth(3);
            mContext.SetLinePattern(0b1100, 4);
            mContext.DrawLines(segments, static_cast<int32_t>(std::size(segments)), style, clip, 0);
            EXPECT_EQ(Grid(), oneByOne) << style << (clip ? " clipped" : "");
        }
    }
}

TEST_F(LineRasteriserTest, BresenhamWalkVisitsEveryPointOnce) {
    std::vector<std::pair<int, int>> points;
    BresenhamWalk(0, 0, 5, 2, &points, [](void* c, int32_t x, int32_t y) {
        static_cast<std::vector<std::pair<int, int>>*>(c)->push_back({x, y});
    });
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {2, 1},
                                                       {3, 1}, {4, 2}, {5, 2}};
    EXPECT_EQ(points, expected);
}
