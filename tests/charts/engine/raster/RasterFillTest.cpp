/*
 * Checks polygon filling and outlining, flood filling and block copies between rasters. Shapes are
 * built as vertex lists or drawn with lines, and the result is compared with a hand-written
 * picture, an ink count, or a second rasteriser. The random and fixture polygons are compared only
 * away from their outline, where boundary conventions can't matter. Flood fills treat the current
 * colour as both ink and boundary, so the colour has to be set before the boundary is drawn and
 * kept until the fill.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "charts/engine/raster/ChartPolygon.h"
#include "charts/engine/raster/ChartRaster.h"
#include "charts/engine/raster/PolygonFillFixtures.h"
#include "charts/engine/raster/RasterReader.h"

namespace {

tChartPolygon Polygon(std::initializer_list<tRasterPoint> points) {
    tChartPolygon poly;
    // The polygon has to be reset before its first vertex is added.
    PolygonReset(poly);
    for (const tRasterPoint& p : points) PolygonAddVertex(poly, p);
    return poly;
}

TEST(RasterPolygon, TheTwentyFirstVertexIsRefused) {
    tChartPolygon poly;
    PolygonReset(poly);
    for (int32_t i = 0; i < kPolygonMaxVertices; ++i) {
        ASSERT_EQ(PolygonAddVertex(poly, {i, 2 * i}), kChartSuccess);
    }
    EXPECT_EQ(PolygonAddVertex(poly, {99, 99}), kRasterPolygonFull);
    EXPECT_EQ(poly.count, kPolygonMaxVertices);
    // The highest accepted vertex is (19, 38), so the refused (99, 99) must not have touched the
    // bounds either.
    EXPECT_EQ(poly.maxY, 38);
}

TEST(RasterPolygon, LocalTopCountsTwiceAndMonotoneVertexOnce) {
    // The apex at (6, 6) is a local top; (3, 3) lies on the monotone left side.
    tTestRaster r(12, 8);
    // Crossings on a row are paired into spans, so their number must be even. Counting the apex
    // once, or (3, 3) twice, would leave an odd number on that row. A span stops before its right
    // crossing: row 5 runs from 5 to 7 and draws x 5 and 6. The empty span at the apex still draws
    // one pixel.
    const tChartPolygon poly = Polygon({{0, 0}, {3, 3}, {6, 6}, {9, 3}, {12, 0}});
    EXPECT_EQ(PolygonFill(r.ctx, poly), kChartSuccess);
    EXPECT_EQ(r.Picture(),
              Golden({"............", "......F.....", ".....FF.....", "....FFFF....",
                      "...FFFFFF...", "..FFFFFFFF..", ".FFFFFFFFFF.", "FFFFFFFFFFFF"}));
}

TEST(RasterPolygon, OutlineJoinsEveryVertexToTheNext) {
    tTestRaster r(8, 6);
    RasterSetColor(r.ctx, 2);
    // The side from (1, 4) back to (1, 1) is not listed, so the left column shows that the outline
    // closes itself.
    EXPECT_EQ(PolygonOutline(r.ctx, Polygon({{1, 1}, {6, 1}, {6, 4}, {1, 4}})), kChartSuccess);
    EXPECT_EQ(r.Picture(),
              Golden({"........", ".222222.", ".2....2.", ".2....2.", ".222222.", "........"}));
}

// Even-odd inside test at a pixel centre, and its distance to the outline.
bool Inside(const std::vector<tRasterPoint>& v, double x, double y) {
    bool in = false;
    // j trails i by one and starts at the last vertex, so the closing side is included.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        // Comparing with > at both ends gives a vertex shared by two monotone sides to just one of
        // them. It also skips horizontal sides, which keeps the division below from having a zero
        // divisor.
        if ((v[i].y > y) != (v[j].y > y) &&
            x < (v[j].x - v[i].x) * (y - v[i].y) / double(v[j].y - v[i].y) + v[i].x) {
            in = !in;
        }
    }
    return in;
}

double Distance(const std::vector<tRasterPoint>& v, double x, double y) {
    double best = 1e9;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const double ax = v[j].x, ay = v[j].y, bx = v[i].x, by = v[i].y;
        const double len = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
        // Here len is the squared length and t the position of the nearest point along the side.
        // Two equal neighbouring vertices give len 0, and t = 0 then measures to that vertex
        // instead of dividing by zero.
        double t = len == 0 ? 0 : ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / len;
        // Without the clamp the distance would be to the endless line through the side, and pixels
        // far beyond its ends would be skipped.
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))));
    }
    return best;
}

// Random polygons agree with an independent even-odd rasteriser on every pixel more than a
// pixel away from the outline (the two differ only in their boundary conventions).
TEST(RasterPolygon, FillAgreesWithEvenOddAwayFromTheOutline) {
    // The seed is fixed and the standard defines this generator's output, so each run tests the
    // same polygons.
    std::mt19937 random(67);
    for (int32_t round = 0; round < 40; ++round) {
        // Gives 3 to 10 vertices, well below the polygon's limit.
        const int32_t n = 3 + static_cast<int32_t>(random() % 8);
        std::vector<tRasterPoint> v;
        tChartPolygon poly;
        PolygonReset(poly);
        for (int32_t i = 0; i < n; ++i) {
            // Braced initialisers are evaluated left to right, so x takes the earlier random
            // number with any compiler.
            v.push_back({static_cast<int32_t>(random() % 32), static_cast<int32_t>(random() % 32)});
            PolygonAddVertex(poly, v.back());
        }
        tTestRaster r(32, 32);
        const tChartStatus status = PolygonFill(r.ctx, poly);
        if (status != kChartSuccess) continue;  // rows with too many crossings stop the fill
        for (int32_t y = 0; y < 32; ++y) {
            for (int32_t x = 0; x < 32; ++x) {
                if (Distance(v, x, y) <= 1.0) continue;
                EXPECT_EQ(r.At(x, y) != 0, Inside(v, x, y))
                    << "round " << round << " " << x << "," << y;
            }
        }
    }
}

// Pillow's polygon fill of random polygons (fixtures made once) agrees on every pixel more than
// a pixel away from the outline.
TEST(RasterPolygon, FillAgreesWithPillowAwayFromTheOutline) {
    int32_t refused = 0;
    for (const tPolygonFixture& f : kPolygonFixtures) {
        std::vector<tRasterPoint> v;
        tChartPolygon poly;
        PolygonReset(poly);
        // The fixture stores x and y alternating in one flat list.
        for (size_t i = 0; i + 1 < f.vertices.size(); i += 2) {
            v.push_back({f.vertices[i], f.vertices[i + 1]});
            PolygonAddVertex(poly, v.back());
        }
        tTestRaster r(32, 32);
        // A row where the turning-point rule leaves an odd count of crossings stops the fill.
        if (PolygonFill(r.ctx, poly) != kChartSuccess) {
            ++refused;
            continue;
        }
        for (int32_t y = 0; y < 32; ++y) {
            for (int32_t x = 0; x < 32; ++x) {
                if (Distance(v, x, y) <= 1.0) continue;
                // The mask's first row is the top one, while y counts from the bottom.
                EXPECT_EQ(r.At(x, y) != 0, f.mask[31 - y][x] == '1')
                    << &f - kPolygonFixtures << ": " << x << "," << y;
            }
        }
    }
    // A refused fill skips its comparison, so this bound keeps the test from passing by refusing
    // the fixtures.
    EXPECT_LE(refused, 2);
}

TEST(RasterFill, FloodFillStopsAtTheCurrentColour) {
    tTestRaster r(8, 6);
    RasterSetColor(r.ctx, 5);
    PolygonOutline(r.ctx, Polygon({{1, 1}, {6, 1}, {6, 4}, {1, 4}}));
    EXPECT_EQ(RasterFloodFill(r.ctx, 3, 2), kChartSuccess);
    EXPECT_EQ(r.Picture(),
              Golden({"........", ".555555.", ".555555.", ".555555.", ".555555.", "........"}));
    // The second fill starts outside the rectangle and covers the rest, so all 8 * 6 = 48 pixels
    // are inked. This also shows that the first one did not leak.
    EXPECT_EQ(RasterFloodFill(r.ctx, 0, 0), kChartSuccess);
    EXPECT_EQ(r.CountInk(), 48);
}

// A coastline drawn in steps that comes into the raster from outside closes the raster's edge
// where it enters: a fill bounded by it stays on its own side (the land, not the water too).
TEST(RasterFill, AFillStaysOnItsSideOfALineThatEntersTheRaster) {
    const struct {
        int32_t x0, y0, x1, y1;
    } lines[] = {{-4, 0, 12, 8}, {-6, 3, 20, 3}, {20, 5, -6, 1}};
    for (const auto& l : lines) {
        SCOPED_TRACE(l.x0);
        tTestRaster r(16, 8);
        RasterSetColor(r.ctx, 5);
        RasterMoveTo(r.ctx, l.x0, l.y0);
        // The line is drawn in two halves so that the first step starts outside the raster. For
        // the first entry the step is (8, 4), from (-4, 0) to (4, 4). The differences are all
        // even, so halving loses nothing.
        RasterLineBy(r.ctx, (l.x1 - l.x0) / 2, (l.y1 - l.y0) / 2);
        RasterLineTo(r.ctx, l.x1, l.y1);
        EXPECT_EQ(RasterFloodFill(r.ctx, 1, 7), kChartSuccess);
        // Both bottom corners lie below each of the three lines and the seed lies above, so ink
        // there would mean that the fill got round the line's end.
        EXPECT_EQ(r.At(15, 0), 0);
        EXPECT_EQ(r.At(0, 0), 0);
        EXPECT_EQ(r.At(1, 7), 5);
    }
}

TEST(RasterFill, SeedsThatDrawNothing) {
    tTestRaster r(8, 6);
    RasterSetColor(r.ctx, 5);
    PolygonOutline(r.ctx, Polygon({{1, 1}, {6, 1}, {6, 4}, {1, 4}}));
    const std::string before = r.Picture();
    EXPECT_EQ(RasterFloodFill(r.ctx, 1, 1), kChartSuccess);  // on the current colour
    EXPECT_EQ(RasterSafeFill(r.ctx, 2, 2), kChartSuccess);   // next to the boundary
    EXPECT_EQ(RasterFloodFill(r.ctx, 8, 2), kRasterClipped);
    EXPECT_EQ(RasterSafeFill(r.ctx, -1, 2), kRasterClipped);
    EXPECT_EQ(r.Picture(), before);
    // On an empty raster the safe fill has no boundary near its seed and covers everything.
    tTestRaster open(8, 8);
    EXPECT_EQ(RasterSafeFill(open.ctx, 4, 4), kChartSuccess);
    EXPECT_EQ(open.CountInk(), 64);
}

TEST(RasterFill, FloodFillWithXorEnds) {
    tTestRaster r(8, 8);
    RasterSetColor(r.ctx, 5);
    RasterSetRop(r.ctx, kRasterOpXor);
    EXPECT_EQ(RasterFloodFill(r.ctx, 3, 3), kChartSuccess);
    // Xor of 5 onto 0 gives 5, the colour at which the fill stops. A pixel written twice would be
    // 0 again, so full ink shows that none was.
    EXPECT_EQ(r.CountInk(), 64);
}

TEST(RasterFill, StackOverflowStopsTheFill) {
    // A comb of one-pixel teeth pushes more than 1000 spans at once.
    tTestRaster r(2100, 3);
    RasterSetColor(r.ctx, 1);
    // Teeth on the 1050 odd columns leave 1050 separate gaps in the row above and as many in the
    // row below, all reached from the open middle row.
    for (int32_t x = 1; x < 2100; x += 2) RasterPlot(r.ctx, x, 2), RasterPlot(r.ctx, x, 0);
    EXPECT_EQ(RasterFloodFill(r.ctx, 0, 1), kRasterFillStackFull);
}

TEST(RasterBlit, CopiesWithTheDestinationOp) {
    tTestRaster src(8, 4), dst(8, 4);
    RasterSetColor(src.ctx, 3);
    RasterMoveTo(src.ctx, 0, 1);
    RasterLineTo(src.ctx, 4, 1);
    RasterSetColor(dst.ctx, 4);
    RasterMoveTo(dst.ctx, 0, 2);
    RasterLineTo(dst.ctx, 8, 2);
    RasterSetRop(dst.ctx, kRasterOpOr);
    // The source row y = 1 lands on y = 2, where 3 | 4 = 7 at x 3 to 6. The source row y = 0 is
    // empty, and or with 0 changes nothing.
    EXPECT_EQ(RasterBlit(src.ctx, 0, 0, 4, 2, dst.ctx, 3, 1), kChartSuccess);
    EXPECT_EQ(dst.Picture(), Golden({"........", "44477774", "........", "........"}));
}

TEST(RasterBlit, BlockPartlyOffTheDestinationIsCut) {
    tTestRaster src(8, 4), dst(4, 4);
    RasterSetColor(src.ctx, 9);
    for (int32_t y = 0; y < 4; ++y) RasterMoveTo(src.ctx, 0, y), RasterLineTo(src.ctx, 8, y);
    // The block would cover x 2 to 4 and y -1 to 1, of which x 2 to 3 and y 0 to 1 exist.
    EXPECT_EQ(RasterBlit(src.ctx, 0, 0, 3, 3, dst.ctx, 2, -1), kRasterClipped);
    EXPECT_EQ(dst.Picture(), Golden({"....", "....", "..99", "..99"}));
    EXPECT_EQ(RasterBlit(src.ctx, 0, 0, 3, 3, dst.ctx, 5, 0), kRasterClipped);
}

// The output callback below captures nothing, so it hands its block to the test through these
// variables.
tRasterBlock gBlock;
int32_t gBlocks = 0;

TEST(RasterBlit, HostedDestinationGoesToTheBlockOutput) {
    SetRasterBlockOutput([](const tRasterBlock& block) {
        gBlock = block;
        ++gBlocks;
    });
    tTestRaster src(16, 16);
    tChartRaster out;
    RasterInit(out, 10, 10, nullptr);
    RasterSetHosted(out);
    gBlocks = 0;
    EXPECT_EQ(RasterBlit(src.ctx, 2, 3, 12, 4, out, 1, 0), kRasterClipped);
    // Removed before the assertion, because a failing ASSERT leaves the test at once and the
    // callback would stay installed.
    SetRasterBlockOutput(nullptr);
    ASSERT_EQ(gBlocks, 1);
    EXPECT_EQ(gBlock.srcLeft, 2);
    // Twelve pixels placed at x = 1 in a raster 10 wide leave nine, so the source runs from 2 up
    // to but not including 11.
    EXPECT_EQ(gBlock.srcRight, 11);  // cut at the output's right edge
    // Source y 3 to 6 in a raster 16 high are buffer rows 9 to 12, and the bottom is exclusive at
    // 13. In the output, y 0 to 3 start at row 9 - 3 = 6.
    EXPECT_EQ(gBlock.srcTop, 9);
    EXPECT_EQ(gBlock.srcBottom, 13);
    EXPECT_EQ(gBlock.dstX, 1);
    EXPECT_EQ(gBlock.dstRow, 6);
    EXPECT_EQ(gBlock.srcPixels, src.words.data());
    EXPECT_EQ(gBlock.srcWordsPerRow, 2);
}

}  // namespace
