// Closes the open pieces of one bin into rings: from the point where a piece leaves the bin's
// border the ring runs counter-clockwise along the border (keeping the region on its left) to
// the next point where a piece enters, takes that piece, and so on until it is back at the
// first piece. The result is the part of the bin on the left of the pieces.
#pragma once

#include <vector>

#include "CoastPieces.h"

using tRing = std::vector<tGeoPoint>;

// The pieces must each start and end on the box's border, with the wanted region on their
// left. A piece whose ends are off the border is closed on itself.
std::vector<tRing> AssembleBinRings(const tBinBox& box, const std::vector<tRing>& pieces);

// Whether the point lies on the box's border.
bool OnBinBorder(const tBinBox& box, const tGeoPoint& p);

// The box as a counter-clockwise ring.
tRing BoxRing(const tBinBox& box);
