// The water rings of a background map as its file holds them, read back for the tests: every
// cell of every map-index entry with the rings of its area records, in Mercator metres, and
// where the water of a level lies by the even-odd rule of the fill.
#pragma once

#include <cstdint>
#include <vector>

#include "map/file/QV7Library.h"

struct tRingPoint {
    int64_t x = 0;
    int64_t y = 0;
    bool afterZeroStep = false;  // the step to this point is (0, 0)
};
using tWaterRing = std::vector<tRingPoint>;

struct tWaterCell {
    uint8_t level = 0;
    bool overlay = false;
    int column = 0;
    int32_t resolution = 1;                            // Mercator metres per map unit
    int64_t west = 0, south = 0, east = 0, north = 0;  // the cell's box
    std::vector<tWaterRing> rings;
};

// Every cell of every map-index entry, with the rings of the area records it holds.
std::vector<tWaterCell> ReadWaterCells(tQV7Library& library);

// Whether the point lies inside the ring (the ring's last edge joins its last point to its
// first, closed or not).
bool InRing(const tWaterRing& ring, int64_t x, int64_t y);

// 1 when the point lies in the water of the level's cell that holds it (the parity of the point
// in the cell's rings), 0 when on land, -1 when no cell of the level holds it.
int WaterAt(const std::vector<tWaterCell>& cells, uint8_t level, int64_t x, int64_t y);

// What the water rings get wrong, counted over the cells: rings that do not end on their first
// point; edges along a side of their cell where the neighbouring cell of the level is land right
// across the side (they would paint a water seam); such edges that do not follow a zero step
// (the shore would be drawn along the side). `sideEdges` counts the edges along a side with
// water across it, which are right.
struct tRingFaults {
    int openRings = 0;
    int intoLand = 0;
    int drawnSides = 0;
    int sideEdges = 0;
};
tRingFaults FindRingFaults(const std::vector<tWaterCell>& cells);

// The border sweep draws no line for the step after a zero step, accumulated until it reaches a
// pixel: the side edges of the level's base cells after which that step, at the given scale
// (ground metres per pixel, on the cell's poleward side), takes more than two pixels of the
// shore along.
int ShoresLeftOut(const std::vector<tWaterCell>& cells, uint8_t level, double groundMetres);
