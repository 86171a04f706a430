/*
 * Checks solid, patterned, thick, fast and wavy lines, arcs and sector legs pixel by pixel. A line
 * starts at the current point, which RasterMoveTo sets and RasterLineTo then moves to the line's
 * end, even when nothing is drawn. The solid line leaves out its end pixel so that joined lines
 * don't draw it twice, while the fast line includes it. Patterned lines need a registered pattern,
 * then its selection, then a variant if wanted, and the pattern switched on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "charts/engine/raster/ChartRaster.h"
#include "charts/engine/raster/RasterReader.h"
#include "charts/engine/raster/StyledLines.h"

namespace {

// A line from the current point to (x1, y1); the pixels drawn, listed as (x, y) pairs.
std::vector<std::pair<int32_t, int32_t>> Drawn(const tTestRaster& r) {
    // Points come out row by row from the bottom and left to right within a row, so expected lists
    // must use that order.
    std::vector<std::pair<int32_t, int32_t>> points;
    for (int32_t y = 0; y < r.ctx.height; ++y) {
        for (int32_t x = 0; x < r.ctx.width; ++x) {
            if (r.At(x, y) != 0) points.emplace_back(x, y);
        }
    }
    return points;
}

TEST(RasterLines, EdgeCasesOfTheSolidLine) {
    struct tCase {
        int32_t x0, y0, x1, y1;
        std::vector<std::pair<int32_t, int32_t>> expected;
    };
    // The end point is left out, yet a line of no length still draws its start. For (0, 0) to (3,
    // 1) the true heights at x 1 and 2 are 0.33 and 0.67, which round to 0 and 1.
    const tCase cases[] = {
        {5, 5, 6, 6, {{5, 5}}},
        {5, 5, 5, 5, {{5, 5}}},
        {0,
         0,
         10,
         0,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}},
        {2, 1, 2, 4, {{2, 1}, {2, 2}, {2, 3}}},
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}}},
    };
    for (const tCase& t : cases) {
        tTestRaster r(16, 16);
        RasterMoveTo(r.ctx, t.x0, t.y0);
        EXPECT_EQ(RasterLineTo(r.ctx, t.x1, t.y1), kChartSuccess);
        EXPECT_EQ(Drawn(r), t.expected) << t.x0 << "," << t.y0 << " " << t.x1 << "," << t.y1;
        // The current point becomes the end point even though that pixel was not drawn.
        EXPECT_EQ(r.ctx.curX, t.x1);
        EXPECT_EQ(r.ctx.curRow, 15 - t.y1);
    }
}

// An end cut at the clip edge is no longer the line's real end, so it is drawn: the slope from
// (-2, -2) to (5, 5) gives (0, 0) to (3, 3), both included. A line that misses the raster returns
// the same status and leaves no ink.
TEST(RasterLines, ClippedLineIsCutAtTheClipEdgeAndItsEndPlotted) {
    // Both the start and the end moved onto the edges are drawn.
    tTestRaster r(8, 3);
    RasterMoveTo(r.ctx, -4, 1);
    EXPECT_EQ(RasterLineTo(r.ctx, 20, 1), kRasterClipped);
    EXPECT_EQ(r.Picture(), Golden({"........", "FFFFFFFF", "........"}));
    tTestRaster slope(8, 4);
    RasterMoveTo(slope.ctx, -2, -2);
    EXPECT_EQ(RasterLineTo(slope.ctx, 5, 5), kRasterClipped);
    EXPECT_EQ(slope.Picture(), Golden({"...F....", "..F.....", ".F......", "F......."}));
    tTestRaster miss(8, 3);
    RasterMoveTo(miss.ctx, -4, 5);
    EXPECT_EQ(RasterLineTo(miss.ctx, 20, 9), kRasterClipped);
    EXPECT_EQ(miss.CountInk(), 0);
}

TEST(RasterLines, PatternByteZeroFDrawsThreeThenAlternatesFours) {
    static const uint8_t kBits[1] = {0x0F};
    RegisterPattern(kBits, 16, 8, 1, 1);
    tTestRaster r(24, 1);
    RasterSetPattern(r.ctx, 16);
    RasterSetPatternOn(r.ctx, 1);
    RasterMoveTo(r.ctx, 0, 0);
    RasterLineTo(r.ctx, 23, 0);
    // The pattern is one step ahead at the start: the pixel at x uses bit (x + 1) % 8, counted
    // from the lowest. The first run is therefore three long and later ones four. The line ends
    // before x = 23.
    EXPECT_EQ(r.Picture(), "FFF....FFFF....FFFF.....\n");
}

TEST(RasterLines, PatternRepeatStretchesEachBit) {
    static const uint8_t kBits[1] = {0x55};
    RegisterPattern(kBits, 16, 8, 1, 1);
    tTestRaster r(12, 1);
    RasterSetPattern(r.ctx, 16);
    RasterSetPatternOn(r.ctx, 1);
    r.ctx.patternRepeat = 2;
    RasterMoveTo(r.ctx, 0, 0);
    RasterLineTo(r.ctx, 11, 0);
    // With each bit held for two steps, the pixel at x uses bit (x + 1) / 2. Bit 0 is thus seen
    // once, at x = 0, and each later bit twice.
    EXPECT_EQ(r.Picture(), "F..FF..FF...\n");
}

TEST(RasterLines, ThickLineSweepsThePenSquare) {
    tTestRaster r(10, 5);
    RasterSetPenMode(r.ctx, 1);
    RasterSetPenWidth(r.ctx, 2);
    RasterSetColor(r.ctx, 3);
    RasterMoveTo(r.ctx, 2, 2);
    // The pen centres run from x 2 to 5 and reach one pixel to each side, so the ink spans x 1 to
    // 6 and y 1 to 3.
    EXPECT_EQ(RasterLineTo(r.ctx, 6, 2), kChartSuccess);
    EXPECT_EQ(r.Picture(),
              Golden({"..........", ".333333...", ".333333...", ".333333...", ".........."}));
    tTestRaster same(6, 6);
    RasterSetPenMode(same.ctx, 1);
    RasterSetPenWidth(same.ctx, 3);
    RasterMoveTo(same.ctx, 3, 3);
    RasterLineTo(same.ctx, 3, 3);
    // Unlike the thin line, a thick line of no length draws nothing, not even one pen square.
    EXPECT_EQ(same.CountInk(), 0);
}

TEST(RasterLines, DashVariantFiveDrawsNothingAndStillMoves) {
    RegisterPattern(kDashTable, 0, 8, 1, 1);
    tTestRaster r(32, 8);
    RasterSetPattern(r.ctx, 0);
    // The variant picks a byte of the selected pattern, so it is set after the pattern. Variant 5
    // picks 0x00, which has no bit to draw.
    RasterSetPatternVariant(r.ctx, 5);
    RasterSetPatternOn(r.ctx, 1);
    RasterMoveTo(r.ctx, 1, 1);
    RasterLineTo(r.ctx, 30, 6);
    EXPECT_EQ(r.CountInk(), 0);
    EXPECT_EQ(r.ctx.curX, 30);
    EXPECT_EQ(r.ctx.curRow, 1);
}

TEST(RasterLines, DashVariantsPickTheirByte) {
    RegisterPattern(kDashTable, 0, 8, 1, 1);
    struct tCase {
        uint8_t variant;
        uint8_t byte;
    };
    for (const tCase& t :
         {tCase{0, 0x0F}, {1, 0x99}, {2, 0x49}, {3, 0xCC}, {4, 0x0F}, {5, 0x00}, {6, 0x0F}}) {
        tTestRaster r(8, 8);
        RasterSetPattern(r.ctx, 0);
        RasterSetPatternVariant(r.ctx, t.variant);
        EXPECT_EQ(r.ctx.patternBits[0], t.byte) << int(t.variant);
    }
}

TEST(RasterLines, FastLineIncludesBothEnds) {
    tTestRaster fast(8, 4);
    EXPECT_EQ(DrawFastLine(fast.ctx, true, 0, 0, 3, 1), kChartSuccess);
    EXPECT_EQ(fast.CountInk(), 4);
    tTestRaster line(8, 4);
    RasterMoveTo(line.ctx, 0, 0);
    RasterLineTo(line.ctx, 3, 1);
    EXPECT_EQ(line.CountInk(), 3);
}

TEST(RasterLines, FastLineClipsByOutcodes) {
    tTestRaster r(8, 4);
    EXPECT_EQ(DrawFastLine(r.ctx, true, -8, -1, -1, 20), kRasterClipped);
    EXPECT_EQ(r.CountInk(), 0);
    // A line that is partly outside is cut and reported as success, where RasterLineTo would
    // report clipping. Only a line with no visible part gives the clipped status.
    EXPECT_EQ(DrawFastLine(r.ctx, true, -3, 2, 30, 2), kChartSuccess);
    EXPECT_EQ(r.Picture(), Golden({"........", "FFFFFFFF", "........", "........"}));
}

TEST(RasterLines, WavyLineHasOneBumpEachSide) {
    RegisterPattern(kDashTable, 0, 8, 1, 1);
    tTestRaster r(32, 9);
    RasterSetPattern(r.ctx, 0);
    RasterSetPatternVariant(r.ctx, kWavyVariant);
    RasterSetPatternOn(r.ctx, 1);
    RasterMoveTo(r.ctx, 10, 4);
    RasterLineTo(r.ctx, 18, 4);
    EXPECT_EQ(r.ctx.patternOn, 1u);
    // The wave dips two pixels below y = 4 between x 10 and 14 and rises two above it between 14
    // and 18. The end column is drawn here, unlike on a solid line.
    EXPECT_EQ(r.Picture(),
              Golden({"................................", "................................",
                      "...............FFF..............", "..............F...F.............",
                      "..........F...F...F.............", "..........F...F.................",
                      "...........FFF..................", "................................",
                      "................................"}));
}

TEST(RasterLines, WavyLineFromANegativeXStaysInItsTable) {
    RegisterPattern(kDashTable, 0, 8, 1, 1);
    tTestRaster r(16, 9);
    RasterSetPattern(r.ctx, 0);
    RasterSetPatternVariant(r.ctx, kWavyVariant);
    RasterSetPatternOn(r.ctx, 1);
    RasterMoveTo(r.ctx, -7, 4);
    RasterLineTo(r.ctx, 12, 4);
    EXPECT_GT(r.CountInk(), 0);
}

TEST(RasterLines, ArcFromZeroToFullTurnDrawsItsStartOnly) {
    tTestRaster r(32, 32);
    RasterMoveTo(r.ctx, 16, 16);
    EXPECT_EQ(DrawArc(r.ctx, 0, 0, 0, 2 * 3.14159265358979, 10), kChartSuccess);
    // The start and end angles give the same point, so the arc is finished after its first pixel.
    // A full circle has to be drawn as two halves.
    EXPECT_EQ(r.CountInk(), 1);
    EXPECT_EQ(r.At(26, 16), 15);
}

TEST(RasterLines, CircleIsTwoHalfArcs) {
    tTestRaster r(32, 32);
    constexpr double kPi = 3.14159265358979;
    RasterMoveTo(r.ctx, 16, 16);
    DrawArc(r.ctx, 0, 0, 0, kPi, 10);
    EXPECT_EQ(r.ctx.curX, 6);
    EXPECT_EQ(r.ctx.curRow, 15);
    // The first arc left the current point at its own end, (6, 16), so the centre has to be set
    // again.
    RasterMoveTo(r.ctx, 16, 16);
    DrawArc(r.ctx, 0, 0, kPi, 2 * kPi, 10);
    EXPECT_EQ(r.ctx.curX, 26);
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            if (r.At(x, y) == 0) continue;
            const double d = std::hypot(x - 16, y - 16);
            EXPECT_NEAR(d, 10, 1.0) << x << "," << y;
        }
    }
    // Keeps the distance check from passing on an almost empty raster; the circumference is about
    // 63.
    EXPECT_GT(r.CountInk(), 50);
}

TEST(RasterLines, ArcTableKeepsSixDecimals) {
    EXPECT_EQ(ArcSine(0), 0);
    EXPECT_EQ(ArcCosine(50), 0);
    EXPECT_EQ(ArcSine(50), 1);
    // An index step is 1/200 of a turn, so 50 is a quarter turn. The sine of 2 * pi / 200 is
    // 0.0314108, rounded to six places.
    EXPECT_DOUBLE_EQ(ArcSine(1), 0.031411);
}

TEST(RasterLines, SectorLegIsDashedAndLeavesThePatternOff) {
    RegisterPattern(kDashTable, 0, 8, 1, 1);
    tTestRaster r(32, 4);
    // The test selects no pattern itself; the leg turns its dashes on and off again. They begin at
    // x = 5 with the same short first run of three as the 0x0F pattern line.
    EXPECT_EQ(DrawSectorLeg(r.ctx, 0, 0, 1, 8, 20, 5, true, 4), kChartSuccess);
    EXPECT_EQ(r.ctx.patternOn, 0u);
    EXPECT_EQ(r.Picture(),
              Golden({"................................", "................................",
                      ".....888....8888....8888........", "................................"}));
}

}  // namespace
