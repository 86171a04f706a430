// Builds the built-in background map "BakRom1" from GSHHG shore and border pieces: for each
// level of detail one map-index entry per 10-degree row of bins (a one-row block grid whose
// cells are the bins), and in every cell the water as areas whose borders are the shore (the
// region's own background fill is the land; the ocean and the lakes, with the islands in them
// and the ponds on those, are closed rings filled even-odd), then the national borders as
// lines. Overlay entries add the smaller islands and lakes over the coarser scales of a level.
// The pieces are simplified (Douglas-Peucker on the ground) before the water is assembled from
// them, so that fills and shores agree at every level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "BinAssembly.h"
#include "CoastPieces.h"
#include "ShorePolygons.h"

// A level of detail of the map (one map-index entry per 10-degree row of bins), or an overlay
// of islands and lakes drawn over whichever level the view shows.
struct tLevelOfDetail {
    static constexpr uint8_t kOverlayLevel = 255;

    uint8_t level = 0;
    bool overlay = false;
    double tolerance = 0.0;  // Douglas-Peucker tolerance, ground metres
    // Spans (ground metres, the larger of the north-south and east-west sizes) of the islands
    // and lakes kept: those inside a bin from spanFrom up to spanTo, those across bin borders
    // from crossingSpan (base levels only).
    double spanFrom = 0.0;
    double spanTo = 1e300;
    double crossingSpan = 0.0;
    double drawableUpper = 0.0;  // ground metres per pixel
    double preferredUpper = 0.0;
    double preferredLower = 0.0;
    double drawableLower = 0.0;
    bool borders = true;
};

// The levels the unit's background map has: three base levels from the whole world to the
// detail, which is simplified to detailTolerance (as fine as the byte budget leaves it), and
// the overlays of the smaller islands and lakes.
std::vector<tLevelOfDetail> BackgroundLevels(double detailTolerance);

// The water of one bin: the ocean, and the lakes with the ponds on their islands, as rings
// filled even-odd, in map units (the points' lon and lat hold the eastings and northings).
struct tBinWater {
    std::vector<tRing> ocean;
    std::vector<tRing> lakes;
};

class tBackgroundMapBuilder {
public:
    static constexpr size_t kMapSize = 765631;  // opened in any mode from the ROM device
    static constexpr const char* kMapName = "BakRom1";

    tBackgroundMapBuilder(std::vector<tCoastPiece> shores, std::vector<tCoastPiece> borders,
                          tCornerLevels corners);

    // The map file; padded (in its index area) to padTo bytes when it is shorter.
    std::vector<uint8_t> BuildMap(const std::vector<tLevelOfDetail>& levels,
                                  size_t padTo = 0) const;

    // The bin's water from its (simplified) shore pieces: the region left of the pieces
    // reversed, so that a ring runs along the bin's border only where it is water there. An
    // overlay's water is only its closed rings, laid over the base level's even-odd.
    tBinWater Water(const tBinBox& box, const std::vector<tCoastPiece>& shores,
                    bool overlay = false) const;

    // Whether the level keeps the piece of a polygon of that extent.
    static bool Keeps(const tLevelOfDetail& lod, const tCoastPiece& piece,
                      const tPolygonExtent& extent);

private:
    // The shore level (0 ocean to 4 pond) most of the bin's corners lie in.
    int BorderLevel(const tBinBox& box) const;

    std::vector<tCoastPiece> mShores;
    std::vector<tCoastPiece> mBorders;
    tCornerLevels mCorners;
    std::vector<tPolygonExtent> mExtents;  // by shore piece
};

// The demo ROM file: the 0xA5 0x5A mark, one table entry {offset 512, size, stored kind 5} at
// byte 14 (file count at byte 10), and the map from byte 512.
std::vector<uint8_t> PackDemoRom(const std::vector<uint8_t>& map);
