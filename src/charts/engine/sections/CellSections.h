// A plain cell's ready-made sections: its geometry at the drawing resolution and the section
// directory that follows the cell's data position.
//
// A plain cell's stored coordinates count from its south-west corner in units of
// 2^resolution shift cell units, so the cell spans scale unit values across and up; at zoom z
// a stored value is finer than a drawing unit by z - resolution shift bits.
#pragma once

#include <cstdint>

#include "charts/engine/ChartEngineContext.h"
#include "charts/engine/ChartReader.h"
#include "charts/engine/ChartStatus.h"

inline constexpr tChartStatus kChartNotSectionKind = 0x8002;
inline constexpr tChartStatus kChartCellTooSmall = 0x8013;
inline constexpr tChartStatus kChartShiftRange = 0x8014;
inline constexpr tChartStatus kChartListFull = 0x10008004;
inline constexpr tChartStatus kChartNoSection = 0x10008103;
// A section whose bytes end before their terminator (a line without its 137, a label block
// ending inside a label's head).
inline constexpr tChartStatus kChartSectionBroken = 0x8015;

struct tCellGeometry {
    int32_t mShift = 0;  // bits by which stored values are finer than drawing units
    int32_t mOriginX = 0;
    int32_t mOriginY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

tCellGeometry CellGeometry(const tChartViewRecord& view);
// kChartCellTooSmall, kChartShiftRange or success.
tChartStatus CheckCellGeometry(const tCellGeometry& geometry);

// Sets the cursor to the start of the cell's section of that kind.
tChartStatus FindCellSection(tChartCursor& cursor, const tChartCell& cell, int32_t kind);

// value shifted right by shift (left by -shift when negative).
constexpr int32_t ShiftToDrawing(int64_t value, int32_t shift) {
    return static_cast<int32_t>(shift >= 0 ? value >> shift : value * (int64_t{1} << -shift));
}
