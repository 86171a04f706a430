// The generator's reading of GMT's dumps and its closing of open shore pieces into the rings of
// a bin: the region left of the pieces, with the bin's corners that the border walk passes.
#include <gtest/gtest.h>

#include <sstream>

#include "BackgroundMapBuilder.h"
#include "BinAssembly.h"
#include "CoastPieces.h"

namespace {

const tBinBox kBox{0.0, 40.0, 10.0, 50.0};

double _Area(const tRing& ring) {
    double twice = 0.0;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        twice += ring[j].lon * ring[i].lat - ring[i].lon * ring[j].lat;
    return twice / 2.0;
}

TEST(BinAssembly, APieceAcrossTheBinClosesAlongTheBorderOnItsLeft) {
    // Westward along latitude 45: the southern half lies on its left.
    const std::vector<tRing> rings =
        AssembleBinRings(kBox, {{{10.0, 45.0}, {5.0, 46.0}, {0.0, 45.0}}});
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0], (tRing{{10.0, 45.0}, {5.0, 46.0}, {0.0, 45.0}, {0.0, 40.0}, {10.0, 40.0}}));
    EXPECT_NEAR(_Area(rings[0]), 55.0, 1e-9);  // counter-clockwise
}

TEST(BinAssembly, PiecesJoinInBorderOrderAndPassTheCornersBetweenThem) {
    // Two bays cut into the land from the bin's north side: one ring that runs from the first
    // bay's exit round the corners to the second bay, then back to the first.
    const std::vector<tRing> rings = AssembleBinRings(
        kBox, {{{4.0, 50.0}, {3.0, 45.0}, {2.0, 50.0}}, {{8.0, 50.0}, {7.0, 45.0}, {6.0, 50.0}}});
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0], (tRing{{4.0, 50.0},
                               {3.0, 45.0},
                               {2.0, 50.0},
                               {0.0, 50.0},
                               {0.0, 40.0},
                               {10.0, 40.0},
                               {10.0, 50.0},
                               {8.0, 50.0},
                               {7.0, 45.0},
                               {6.0, 50.0}}));
}

TEST(BinAssembly, TwoCapesMakeTwoRingsAndAPieceOffTheBorderClosesOnItself) {
    const std::vector<tRing> rings =
        AssembleBinRings(kBox, {{{0.0, 42.0}, {3.0, 41.0}, {0.0, 43.0}},
                                {{10.0, 48.0}, {7.0, 49.0}, {10.0, 47.0}},
                                {{4.0, 44.0}, {5.0, 44.0}, {5.0, 45.0}}});
    ASSERT_EQ(rings.size(), 3u);
    EXPECT_EQ(rings[0].size(), 3u);  // the piece off the border
    EXPECT_EQ(rings[1], (tRing{{0.0, 42.0}, {3.0, 41.0}, {0.0, 43.0}}));
    EXPECT_EQ(rings[2], (tRing{{10.0, 48.0}, {7.0, 49.0}, {10.0, 47.0}}));
}

TEST(CoastPieces, HeadersGiveBinAndLevelAndLongitudesFoldIntoTheBin) {
    std::istringstream dump(
        "> Shore Bin # 17, Level 2\n175 85\n-180 84\n178 83\n"
        "> Border Bin # 18, Level 1\n180 80\n-175 81\n"
        "> Shore Bin # 1, Level 1\n15 85\n");
    const std::vector<tCoastPiece> pieces = ReadCoastPieces(dump);
    ASSERT_EQ(pieces.size(), 2u);  // the one-point piece is dropped
    EXPECT_EQ(pieces[0].bin, 17);
    EXPECT_EQ(pieces[0].level, 2);
    EXPECT_EQ(pieces[0].points, (std::vector<tGeoPoint>{{175, 85}, {180, 84}, {178, 83}}));
    EXPECT_EQ(pieces[1].level, 1);
    EXPECT_EQ(pieces[1].points, (std::vector<tGeoPoint>{{-180, 80}, {-175, 81}}));
    const tBinBox east = BinBoxOf(17);
    const tBinBox west = BinBoxOf(18);
    EXPECT_EQ(east.west, 170.0);
    EXPECT_EQ(west.west, -180.0);
    EXPECT_EQ(west.north, 90.0);
    EXPECT_EQ(BinBoxOf(18 * 36 - 1).south, -90.0);
}

TEST(DemoRom, TheHeaderListsTheMapAsStoredKindFiveAfterTheFirstBlock) {
    const std::vector<uint8_t> rom = PackDemoRom({1, 2, 3});
    ASSERT_EQ(rom.size(), 515u);
    EXPECT_EQ(rom[0], 0xA5);
    EXPECT_EQ(rom[1], 0x5A);
    EXPECT_EQ(rom[10] | rom[11] << 8, 1);
    EXPECT_EQ(rom[14] | rom[15] << 8, 512);
    EXPECT_EQ(rom[18], 3);
    EXPECT_EQ(rom[22], 5);
    EXPECT_EQ(rom[512], 1);
}

}  // namespace
