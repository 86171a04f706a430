// The per-point values of a geometry record as the renderers and searches read them: the
// float value of a point (tag 0x02 of the format) and its signed byte (tag 0x04). The table
// reads the geometry in place: it must outlive the table.
#pragma once

#include <cstdint>

#include "map/style/Geometry.h"

class tValueTable {
public:
    static constexpr float kNoValue = -10000.0f;

    explicit tValueTable(const tGeometry& geometry) : mGeometry(geometry) {}

    // The value of point i; kNoValue without a value array, for a value of 0 or outside the
    // points.
    float ValueAt(int32_t i) const;
    // The signed byte of point i; 0 without such an array or outside the points.
    int8_t FlagAt(int32_t i) const;

private:
    const tGeometry& mGeometry;
};
