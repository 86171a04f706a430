// The line and area geometry of a plain cell's line sections, read into path buffers at the
// drawing resolution.
#pragma once

#include <cstdint>

#include "charts/engine/ChartEngineContext.h"
#include "charts/engine/ChartReader.h"
#include "charts/engine/ChartStatus.h"
#include "charts/engine/sections/CellSections.h"

inline constexpr tChartStatus kChartLineEnd = 0x10008006;

// One entry of the nibble split table: a signed 4-bit value at a resolution s split into a
// whole step and a remainder in 2^-s units.
struct tLineSplit {
    int8_t mStepY;
    int8_t mStepX;
    int8_t mRemainderY;
    int8_t mRemainderX;
};
// Resolutions 0 to 6, every byte: the high nibble gives x, the low nibble y.
const tLineSplit& LineSplit(int32_t shift, uint8_t byte);

// Decodes lines of the section at the state's position into buffer (an int32 count of values,
// then moves {0, 0, 0, x, y} and steps {dx, dy}); capacity counts the buffer's int32 slots, the
// count word included.
// kChartListFull when the buffer filled (call again to go on), success after the last line.
tChartStatus DecodePlainLines(tChartCursor& cursor, const tCellGeometry& geometry,
                              tChartLineState& state, int32_t* buffer, int32_t capacity);

// List types 1, 17 to 19 and 52 to 63 of the view's cell; first finds the section.
tChartStatus ChartEngineGetLines(const tChartViewRecord& view, tChartCursor& cursor,
                                 tChartLineState& state, bool first, int32_t type,
                                 int32_t* buffer, int32_t capacity);
