// The area fill mask: a one-bit mask as large as the engine's drawing area into which the rings
// of one area object are scan-converted by inverting the spans inside each ring (the even-odd
// rule over the whole object, so holes stay clear), then painted into the raster once per fill,
// plain or through an area pattern anchored at raster column 0.
//
// Chart geometry is outside input: spans are always clipped to the mask (and, when the object
// gave a box, to that box), and edge x values and slopes are kept in 1/1024 pixel in 64 bits,
// since a partly visible object's points may lie far outside the view at fine zoom levels.
#pragma once

#include <cstdint>

#include "charts/engine/ChartStatus.h"

struct tChartRaster;

inline constexpr int32_t kMaskMaxEdges = 10000;
// One ring's edge limit: the edge table plus a buffer's points may not pass it.
inline constexpr int32_t kMaskEdgeLimit = 9999;
inline constexpr tChartStatus kMaskTooManyEdges = 0x41e;
inline constexpr tChartStatus kMaskNothing = 0x10000407;
// The mask's words fit the host's buffer of 0x20000 bytes: at most 1024 x 1024 pixels.
inline constexpr int32_t kMaskMaxBytes = 0x20000;

enum tMaskMode : int32_t {
    kMaskEmpty = 0,    // nothing to fill
    kMaskInside = 1,   // the area's box lies inside the mask
    kMaskOverlap = 2,  // the box overlaps the mask's edge
    kMaskNoBox = 3,    // no box was given (rotated views)
};

struct tMaskRect {
    int32_t x0 = -1;
    int32_t y0 = -1;
    int32_t x1 = -1;
    int32_t y1 = -1;
};

struct tAreaMask {
    uint32_t* bits = nullptr;  // row 0 is y = yMax
    int32_t pixelsPerWord = 32;
    int32_t bytes = 0;
    int32_t xMin = 0;
    int32_t yMin = 0;
    int32_t xMax = -1;
    int32_t yMax = -1;
    int32_t wordsPerRow = 0;
    int32_t rows = 0;
    tMaskRect dirty;  // x and y up; all -1 when empty
    int32_t mode = kMaskEmpty;
    int32_t edgeCount = 0;
    int32_t nextEdge = 0;
    int32_t activeCount = 0;
    // The edge table; its leading entries double as the active edge list during a scan.
    int32_t yStart[kMaskMaxEdges];
    int32_t yEnd[kMaskMaxEdges];
    int64_t x[kMaskMaxEdges];      // at yStart, 1/1024 pixel
    int64_t slope[kMaskMaxEdges];  // x step a row, 1/1024 pixel
};

// Fills the record over bits (rows x ceil(width / 32) words, which must fit kMaskMaxBytes),
// clears the whole mask; mode 0, no edges. kMaskNothing for a size that does not fit.
tChartStatus MaskInit(tAreaMask& mask, int32_t width, int32_t height, uint32_t* bits);
// Starts an area: with clear the previous dirty rectangle is cleared first; the box (x0, y0,
// x1, y1 in raster pixels, y up) or none sets the mode and the dirty rectangle.
void MaskBeginArea(tAreaMask& mask, const int32_t* box, bool clear);
// Adds the edges between consecutive points of a point buffer (count of values, then x, y).
tChartStatus MaskAddEdges(tAreaMask& mask, const int32_t* points, int32_t count);
// Inverts the spans inside the collected edges and empties the edge table.
tChartStatus MaskScanConvert(tAreaMask& mask);
// Paints the mask's set pixels within the dirty rectangle in the colour with the raster's op,
// through the raster's area pattern when its pattern is on.
tChartStatus MaskFillRaster(tAreaMask& mask, tChartRaster& raster, uint8_t colour);
// Clears the dirty rectangle's words and empties it.
tChartStatus MaskClearDirty(tAreaMask& mask);
