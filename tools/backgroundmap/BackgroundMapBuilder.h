// Builds the built-in background map "BakRom1" from GSHHG shore and border pieces: for each
// level of detail one map-index entry per 10-degree row of bins (a one-row block grid whose
// cells are the bins), and in every cell the water as areas (the region's own background fill
// is the land: the ocean is the bin less the land, the lakes are the lakes less their islands
// plus the ponds on those, both filled even-odd), then the shorelines and the borders as
// lines. The pieces are simplified (Douglas-Peucker in Mercator metres) before the water is
// assembled from them, so that fills and shorelines agree at every level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CoastPieces.h"

struct tLevelOfDetail {
    uint8_t level = 0;
    double tolerance = 0.0;      // Douglas-Peucker tolerance, Mercator metres
    double smallestRing = 0.0;   // closed rings narrower than this (metres) are left out
    uint16_t resolution = 256;   // map units per coordinate step
    double drawableUpper = 0.0;  // metres per pixel
    double preferredUpper = 0.0;
    double preferredLower = 0.0;
    double drawableLower = 0.0;
    bool lakes = true;  // shore levels 2 and above
    bool borders = true;
};

// The levels the unit's background map has: the whole world coarse, and the shore data as
// fine as the byte budget leaves it (detailTolerance).
std::vector<tLevelOfDetail> BackgroundLevels(double detailTolerance);

class tBackgroundMapBuilder {
public:
    static constexpr size_t kMapSize = 765631;  // opened in any mode from the ROM device
    static constexpr const char* kMapName = "BakRom1";

    tBackgroundMapBuilder(std::vector<tCoastPiece> shores, std::vector<tCoastPiece> borders,
                          tCornerLevels corners);

    // The map file; padded (in its index area) to padTo bytes when it is shorter.
    std::vector<uint8_t> BuildMap(const std::vector<tLevelOfDetail>& levels,
                                  size_t padTo = 0) const;

private:
    std::vector<tCoastPiece> mShores;
    std::vector<tCoastPiece> mBorders;
    tCornerLevels mCorners;
};

// The demo ROM file: the 0xA5 0x5A mark, one table entry {offset 512, size, stored kind 5} at
// byte 14 (file count at byte 10), and the map from byte 512.
std::vector<uint8_t> PackDemoRom(const std::vector<uint8_t>& map);
