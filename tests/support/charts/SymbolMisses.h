// Whether a drawn picture shows a built-in chart symbol whole, for the tests that look at the
// lights, buoys and marks a chart draws.
#pragma once

#include <cstdint>
#include <functional>

// The pixels of image `image` of built-in symbol set `set` (its key grey transparent) that the
// picture does not show with the image's hot spot on (x, y); -1 for an image the set does not
// hold or a pixel outside the picture. pixel(x, y) is the picture's grey there, or -1 outside
// it. The image's rows run upwards from its bottom row; the picture's y runs upwards where yUp
// (the engine's raster), else downwards (a screen).
int32_t BuiltInSymbolMisses(uint8_t set, uint8_t image, int32_t x, int32_t y, bool yUp,
                            const std::function<int32_t(int32_t x, int32_t y)>& pixel);
