/*
 * Derives a plain cell's extent and zoom shift, checks both against fixed limits, and walks the
 * cell's directory to place a cursor on the section of a wanted kind.
 */
#include "charts/engine/sections/CellSections.h"

namespace {

constexpr int32_t kDirectoryAt = 4;
constexpr int32_t kMaxEntries = 255;
constexpr uint8_t kDirectoryEnd = 255;
constexpr int32_t kMinExtent = 256;
constexpr int32_t kMinShift = -12;
constexpr int32_t kMaxShift = 6;

}  // namespace

tCellGeometry CellGeometry(const tChartViewRecord& view) {
    const tChartCell& cell = view.mCell;
    tCellGeometry geometry;
    geometry.mShift = view.mZoom - cell.mResolutionShift;
    // A shift outside 0 to 30 counts as 0 here, since a right shift by a negative or too large
    // count is undefined. A scale of 65536 at shift 4 gives an extent of 4096.
    const int32_t stored = cell.mResolutionShift >= 0 && cell.mResolutionShift < 31
                               ? cell.mResolutionShift
                               : 0;
    geometry.mOriginX = 0;
    geometry.mOriginY = 0;
    geometry.mWidth = cell.mScale >> stored;
    geometry.mHeight = cell.mScale >> stored;
    return geometry;
}

tChartStatus CheckCellGeometry(const tCellGeometry& geometry) {
    if (geometry.mWidth < kMinExtent || geometry.mHeight < kMinExtent) return kChartCellTooSmall;
    if (geometry.mShift < kMinShift || geometry.mShift > kMaxShift) return kChartShiftRange;
    return kChartSuccess;
}

tChartStatus FindCellSection(tChartCursor& cursor, const tChartCell& cell, int32_t kind) {
    ChartCursorInit(cursor, cell.mHandle, cell.mCellValue);
    ChartCursorSkip(cursor, kDirectoryAt);
    for (int32_t n = 0; n < kMaxEntries; ++n) {
        uint32_t offset = ChartReadU8(cursor);
        offset |= uint32_t{ChartReadU8(cursor)} << 8;
        offset |= uint32_t{ChartReadU8(cursor)} << 16;
        const uint8_t entryKind = ChartReadU8(cursor);
        // The end marker is tested before the kind, so a search for kind 255 finds nothing.
        if (entryKind == kDirectoryEnd) break;
        if (entryKind == kind) {
            // Offsets count from the cell's data position, not from the directory.
            ChartCursorSetPosition(cursor, cell.mCellValue);
            ChartCursorSkip(cursor, offset);
            return kChartSuccess;
        }
    }
    return kChartNoSection;
}
