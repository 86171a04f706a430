// The perspective picture's row walk: each row of the perspective picture, from the bottom up,
// takes one row of the flat map picture, narrowed towards a horizon at the top; rows past the
// flat picture's top are sky, rows below its bottom the beyond value. tMapView::
// RenderPerspective runs it on the pixels of drawing surfaces; it works on pictures of one
// byte per pixel, blending a byte as two channels (bits 5-7 and bits 0-4) apart. Drawing
// surfaces hold 4-bit grey levels, the low bits of such a byte; there the two fill values are
// colour values taken through the colour map.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"

// A picture of one byte per pixel, row by row.
struct tBytePicture {
    uint8_t* mPixels = nullptr;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mStride = 0;  // bytes from one row to the next
};

inline constexpr uint8_t kPerspectiveSkyValue = 222;
inline constexpr uint8_t kPerspectiveBeyondValue = 69;

// The values that fill rows past the top of the flat picture (sky) and pixels below or beside
// it (beyond).
struct tPerspectiveFills {
    uint8_t mSky = kPerspectiveSkyValue;
    uint8_t mBeyond = kPerspectiveBeyondValue;
};
// Flat row H - 70 becomes the bottom row of the perspective picture.
inline constexpr int32_t kPerspectiveBaseRows = 70;

// The horizon distance D of a perspective picture H rows high: round(0.28 H).
int32_t PerspectiveDepth(int32_t height);

// Draws the perspective picture of size {W, H} into dest with its top-left at destCorner
// (clipped to dest), from the flat picture whose top-left lies at sourceCorner of source.
// Source pixels left or right of the source read as the beyond value.
void RenderPerspectiveRows(const tBytePicture& source, tPoint16 sourceCorner,
                           const tBytePicture& dest, tPoint16 destCorner, tPoint16 size,
                           bool smooth, tPerspectiveFills fills = {});
