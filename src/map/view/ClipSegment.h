// ClipSegment: the segment clipper of the map view and of the renderers that draw in screen
// or view coordinates. It cuts a segment to the box 0..max in a fixed order, so that a segment
// and its pieces always come out the same way.
#pragma once

#include <cstdint>

struct tPoint32 {
    int32_t mX = 0;
    int32_t mY = 0;

    bool operator==(const tPoint32& other) const = default;
};

// Clips the segment a-b to 0..max.mX, 0..max.mY; false when nothing is left. A segment lying
// on an edge of the box, or beyond it, is rejected. Each cut truncates towards zero.
bool ClipSegment(tPoint32* a, tPoint32* b, const tPoint32& max);
