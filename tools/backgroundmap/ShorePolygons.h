// The whole shore polygons behind GMT's binned pieces: a polygon that crosses bin borders is cut
// into open pieces, each ending on its bin's border where the next one, in the neighbouring bin,
// starts. A level of the map keeps or leaves out an island or a lake as a whole, in every bin it
// crosses, by the size of the whole polygon.
#pragma once

#include <vector>

#include "CoastPieces.h"

struct tPolygonExtent {
    double span = 0.0;         // ground metres: the larger of its north-south and east-west sizes
    bool holdsCorner = false;  // its box holds a bin corner (a 10-degree node)
};

// One extent per piece: that of the polygon the piece belongs to.
std::vector<tPolygonExtent> PolygonExtents(const std::vector<tCoastPiece>& pieces);
