// Small value types of the drawing engine: screen points, sizes and rectangles, grey levels and
// the fixed dimensions of the unit's LCD.
#pragma once

#include <cstdint>

// A surface pixel: 0 black to 15 white. In images, patterns and colour registers the level 1
// means transparent wherever an operation says so.
using tGreyLevel = uint8_t;
inline constexpr tGreyLevel kTransparentGrey = 1;
// The colour value (SetColor) that the colour map turns into the transparent level; the colour
// value 1 is black.
inline constexpr int32_t kTransparentColorValue = 255;

// Logical colours 0..99 are looked up in the palette of the display mode.
using tLogicalColor = int32_t;

struct tScreenPoint {
    int16_t x = 0;
    int16_t y = 0;
};

// A line from (x1, y1) to (x2, y2) in screen coordinates, one of a batch drawn in one call.
// Plain fields, so that a batch buffer is not cleared before it is filled.
struct tScreenSegment {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
};

struct tScreenSize {
    int16_t w = 0;
    int16_t h = 0;
    bool operator==(const tScreenSize&) const = default;
};

// Inclusive corners in screen coordinates.
struct tScreenRect {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
};

// The LCD in screen orientation (portrait); surfaces store it rotated, one 240-pixel line per
// screen column.
inline constexpr int16_t kLcdWidth = 180;
inline constexpr int16_t kLcdHeight = 240;
