/*
 * Checks the raster record and its setters, plotting and reading of single pixels, and the font,
 * pattern and symbol registries. The drawing tests build a small tTestRaster, change settings in
 * its context, draw, and compare buffer words, single pixels or the text picture. y counts up from
 * the bottom while buffer rows count down from the top, so expected rows are flipped. Registered
 * data sits in numbered slots outside any one raster, so a test that registers a local object has
 * to clear its slot before it ends.
 */
#include <gtest/gtest.h>

#include "charts/engine/raster/ChartFont.h"
#include "charts/engine/raster/ChartRaster.h"
#include "charts/engine/raster/RasterReader.h"

namespace {

TEST(ChartRaster, InitFillsTheRecord) {
    uint32_t words[2 * 5] = {};
    tChartRaster ctx;
    // Set to another value beforehand so that the check for 15 shows RasterInit overwriting it.
    ctx.color = 3;
    ASSERT_EQ(RasterInit(ctx, 9, 5, words), kChartSuccess);
    // Nine pixels at eight to a word need two words a row, and five such rows take 5 * 2 * 4 = 40
    // bytes.
    EXPECT_EQ(ctx.wordsPerRow, 2);
    EXPECT_EQ(ctx.bufferBytes, 5 * 2 * 4);
    EXPECT_EQ(ctx.pixelsPerWord, 8);
    EXPECT_EQ(ctx.rows, 5);
    EXPECT_EQ(ctx.color, 15);
    EXPECT_EQ(ctx.rasterOp, kRasterOpCopy);
    EXPECT_EQ(ctx.clipLeft, 0);
    EXPECT_EQ(ctx.clipTop, 0);
    // The clip edges are inclusive, so they are width - 1 and height - 1.
    EXPECT_EQ(ctx.clipRight, 8);
    EXPECT_EQ(ctx.clipBottom, 4);
    EXPECT_EQ(ctx.textScaleX, 1);
    EXPECT_EQ(ctx.penWidth, 1);
    EXPECT_EQ(ctx.hosted, 0u);
}

TEST(ChartRaster, PixelEightOfANineWideRowIsTheLowNibbleOfItsSecondWord) {
    tTestRaster r(9, 3);
    RasterSetColor(r.ctx, 0xA);
    ASSERT_EQ(RasterPlot(r.ctx, 8, 2), kChartSuccess);
    EXPECT_EQ(r.words[1], 0xAu);  // y = 2 is buffer row 0
    // x = 1 is the second nibble of the first word, so colour 0xA lands there as 0xA0.
    RasterPlot(r.ctx, 1, 2);
    EXPECT_EQ(r.words[0], 0xA0u);
}

TEST(ChartRaster, GetPixelAtTheBottomReadsTheLastBufferRow) {
    tTestRaster r(8, 4);
    r.words[3] = 0x7;
    EXPECT_EQ(RasterGetPixel(r.ctx, 0, 0), 7);
    EXPECT_EQ(RasterGetPixel(r.ctx, 0, 3), 0);
    // A pixel is a nibble and can't exceed 15, so 255 is free to mark a point outside the raster.
    EXPECT_EQ(RasterGetPixel(r.ctx, 8, 0), 255);
    EXPECT_EQ(RasterGetPixel(r.ctx, 0, -1), 255);
}

TEST(ChartRaster, SettingsReportTheirStatuses) {
    tTestRaster r(8, 8);
    tChartRaster& c = r.ctx;
    EXPECT_EQ(RasterSetPenWidth(c, 0), kRasterPenWidth);
    EXPECT_EQ(c.penWidth, 1);
    EXPECT_EQ(RasterSetPenWidth(c, 3), kChartSuccess);
    EXPECT_EQ(RasterSetPenMode(c, 1), kChartSuccess);
    // Xor together with a thick pen gives a notice, not a refusal: the op is stored all the same.
    // Whichever of the two setters is called second reports the clash.
    EXPECT_EQ(RasterSetRop(c, kRasterOpXor), kRasterXorWithThickPen);
    EXPECT_EQ(c.rasterOp, kRasterOpXor);
    EXPECT_EQ(RasterSetPenMode(c, 1), kRasterThickPenWithXor);
    EXPECT_EQ(c.penMode, 1u);
    // Slot 49 is accepted in the next test, so 50 is the first index refused, both here and when
    // registering.
    EXPECT_EQ(RasterSetFont(c, 50), kRasterFontSlot);
    EXPECT_EQ(RegisterFont(nullptr, 50), kRasterFontSlot);
    EXPECT_EQ(RasterSetTextAngle(c, 360), kRasterTextAngle);
    EXPECT_EQ(RasterSetTextAngle(c, -1), kRasterTextAngle);
    EXPECT_EQ(RasterSetTextAngle(c, 359), kChartSuccess);
}

TEST(ChartRaster, FontSlotsGiveTheirMetrics) {
    tChartFont font;
    font.width = 6;
    font.height = 9;
    font.textOffset = 2;
    ASSERT_EQ(RegisterFont(&font, 49), kChartSuccess);
    tTestRaster r(8, 8);
    ASSERT_EQ(RasterSetFont(r.ctx, 49), kChartSuccess);
    EXPECT_EQ(r.ctx.font, &font);
    EXPECT_EQ(FontMaxWidth(49), 6);
    EXPECT_EQ(FontHeight(49), 9);
    EXPECT_EQ(FontMetric3(49), 2);
    // The slot holds the address of the local font, so it has to be emptied before the font goes
    // out of scope.
    RegisterFont(nullptr, 49);
}

TEST(ChartRaster, RasterOpsCombineTheNibble) {
    struct tCase {
        uint8_t op;
        uint8_t expected;  // 0b1100 combined with 0b1010
    };
    const tCase cases[] = {{kRasterOpCopy, 0xA},
                           {kRasterOpAnd, 0x8},
                           {kRasterOpOr, 0xE},
                           {kRasterOpXor, 0x6},
                           {4, 0xC}};
    // The first plot copies 0xC onto an empty pixel and the second combines 0xA with it, so the op
    // must change between the two. Xor gives 1100 ^ 1010 = 0110, and op 4 leaves the old 0xC as it
    // was.
    for (const tCase& t : cases) {
        tTestRaster r(8, 1);
        RasterSetColor(r.ctx, 0xC);
        RasterPlot(r.ctx, 3, 0);
        RasterSetRop(r.ctx, t.op);
        RasterSetColor(r.ctx, 0xA);
        RasterPlot(r.ctx, 3, 0);
        EXPECT_EQ(r.At(3, 0), t.expected) << int(t.op);
    }
}

// A pen of width 2 covers one pixel to each side of its centre, a 3 x 3 square. At (5, 0) the
// square would span x 4 to 6 and y -1 to 1, so only x 4 to 5 and y 0 to 1 are drawn. Cutting the
// square still counts as success because the centre is inside the clip.
TEST(ChartRaster, ThickPenPlotsItsSquareInsideTheClip) {
    tTestRaster r(6, 5);
    RasterSetPenMode(r.ctx, 1);
    RasterSetPenWidth(r.ctx, 2);
    RasterSetColor(r.ctx, 1);
    EXPECT_EQ(RasterPlot(r.ctx, 1, 3), kChartSuccess);
    RasterSetColor(r.ctx, 2);
    EXPECT_EQ(RasterPlot(r.ctx, 5, 0), kChartSuccess);
    EXPECT_EQ(r.Picture(), Golden({"111...", "111...", "111...", "....22", "....22"}));
}

TEST(ChartRaster, HostedRasterRefusesDrawing) {
    tChartRaster ctx;
    RasterInit(ctx, 16, 16, nullptr);
    RasterSetHosted(ctx);
    EXPECT_EQ(RasterPlot(ctx, 1, 1), kRasterHosted);
    EXPECT_EQ(RasterLineTo(ctx, 5, 5), kRasterHosted);
    EXPECT_EQ(RasterMoveTo(ctx, 5, 5), kRasterHosted);
    EXPECT_EQ(RasterFloodFill(ctx, 5, 5), kRasterHosted);
    EXPECT_EQ(RasterGetPixel(ctx, 1, 1), 255);
}

TEST(ChartRaster, MoveOutsideTheClipIsANoticeAndStillMoves) {
    tTestRaster r(8, 8);
    EXPECT_EQ(RasterMoveTo(r.ctx, 9, 2), kRasterClipped);
    EXPECT_EQ(r.ctx.curX, 9);
    // Row 5 is 8 - 1 - 2. Moving up by one in the next step lowers the row to 4.
    EXPECT_EQ(r.ctx.curRow, 5);
    EXPECT_EQ(RasterMoveBy(r.ctx, -2, 1), kChartSuccess);
    EXPECT_EQ(r.ctx.curX, 7);
    EXPECT_EQ(r.ctx.curRow, 4);
}

TEST(ChartRaster, BuiltInPatternsAndSymbolSetsHaveTheirSizes) {
    RegisterBuiltInRasterData();
    struct tPatternCase {
        uint8_t index;
        int32_t width, height, length;
    };
    // Pattern rows are one bit a pixel in whole bytes: 105 pixels need 14 bytes, and 14 * 105 =
    // 1470.
    for (const tPatternCase& p :
         {tPatternCase{1, 16, 16, 32}, {2, 16, 20, 40}, {3, 105, 105, 1470}}) {
        const tRasterPattern& entry = RegisteredPattern(p.index);
        EXPECT_NE(entry.bits, nullptr);
        EXPECT_EQ(entry.width, p.width);
        EXPECT_EQ(entry.height, p.height);
        EXPECT_EQ(entry.length, p.length);
    }
    struct tSetCase {
        uint8_t set;
        int32_t width, height, bytesPerImage, bytesPerRow;
    };
    // Symbol rows are four bits a pixel, padded to a multiple of four bytes. A width of 29 needs
    // 15 bytes and is stored in 16, so 33 rows make 528.
    const tSetCase sets[] = {{20, 32, 28, 448, 16}, {22, 29, 33, 528, 16}, {23, 14, 12, 96, 8},
                             {24, 18, 18, 216, 12}, {25, 28, 21, 336, 16}, {26, 30, 29, 464, 16},
                             {27, 24, 15, 180, 12}};
    for (const tSetCase& s : sets) {
        const tRasterSymbolSet& entry = RegisteredSymbolSet(s.set);
        EXPECT_NE(entry.data, nullptr) << int(s.set);
        EXPECT_EQ(entry.width, s.width);
        EXPECT_EQ(entry.height, s.height);
        EXPECT_EQ(entry.bytesPerImage, s.bytesPerImage);
        EXPECT_EQ(entry.bytesPerRow, s.bytesPerRow);
    }
}

TEST(ChartRaster, RegisteringASymbolSetMakesItCurrent) {
    static const uint8_t kPoint[6] = {0, 0, 0x0F, 0, 0, 0};
    tTestRaster r(8, 8);
    r.ctx.symbolPixelSize = 3;
    ASSERT_EQ(RegisterSymbolSet(r.ctx, kPoint, 0, 3, 3, 6), kChartSuccess);
    EXPECT_EQ(r.ctx.symbolSet, 0);
    // Registering leaves the image pointer one image length into the data. With a single image
    // that is the end of the array, so the address is only compared here.
    EXPECT_EQ(r.ctx.symbolImage, kPoint + 6);
    EXPECT_EQ(r.ctx.symbolPixelSize, 1);
    // The row size is derived from the image: 6 bytes over 3 rows gives 2.
    EXPECT_EQ(RegisteredSymbolSet(0).bytesPerRow, 2);
}

}  // namespace
