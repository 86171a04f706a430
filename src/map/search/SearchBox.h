// The box of a map search: a northing range and an easting range that starts at its west edge
// and may run across the date line, up to the whole world. Boxes of cells and maps are tested
// against it with their eastings taken round the world, so that a search near ±180° meets the
// data on both sides. All bounds are inclusive.
#pragma once

#include <cstdint>

struct tMercatorPoint;

struct tSearchBox {
    bool mEmpty = true;
    int32_t mMinY = 0;
    int32_t mMaxY = 0;
    int32_t mMinX = 0;   // west edge, inside one turn
    int64_t mSpanX = 0;  // eastward width; a turn or more is the whole world

    // The box from (minY, minX) running spanX eastward to maxY; the west edge is wrapped.
    static tSearchBox Make(int64_t minY, int64_t minX, int64_t maxY, int64_t spanX);
    // A box of one point.
    static tSearchBox AtPoint(const tMercatorPoint& point);

    // The box {minY, minX, maxY, maxX} (maxX east of minX, not wrapped) shares a point with
    // this one.
    bool Meets(int64_t minY, int64_t minX, int64_t maxY, int64_t maxX) const;
    // The box lies inside this one with all four edges strictly inside.
    bool StrictlyContains(int64_t minY, int64_t minX, int64_t maxY, int64_t maxX) const;
};
