// The course deviation indicator of the "CDI" data field and the navigation page: five dots
// across the middle of a box and the needle, or an arrow at the side when the needle lies
// beyond the outermost dot.
#pragma once

#include <cstdint>

class tDrawingContext;

// Draws into the box at (x, y) of w x h pixels; needle is the needle's offset in pixels from
// the middle (positive to the right). halo rings each dot in colour 8. Leaves pen colour 7 and
// fill colour 6 loaded; the current symbol set must hold the side arrows (symbols 10 and 11).
void DrawCdi(tDrawingContext& context, int16_t x, int16_t y, int16_t w, int16_t h, int32_t needle,
             bool halo);
