// A dense map over the tests' 24 km × 18 km view (origin 0, 0) for the layer passes' benchmark
// and fuzz seeds: one line and one area definition per layer (layers 100, 110, ...), a grid of
// cells over the view, and the lines (short zigzags) and areas (squares) spread evenly over
// the cells, each cell's entries in layer order.
#pragma once

#include <cstdint>

#include "support/MapFileWriter.h"

tMapFileSpec LayeredMapSpec(int32_t lines, int32_t areas, int32_t layers, int32_t cellsPerSide);
// The layer of definition pair i.
inline uint16_t LayeredMapLayer(int32_t i) { return static_cast<uint16_t>(100 + 10 * i); }
