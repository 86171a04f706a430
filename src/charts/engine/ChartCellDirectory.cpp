/*
 * Reads the cells of plain charts into the context's directory. Opening a set clears the directory
 * once, then for each chart checks the magic words, walks the entries by number and reads the cell
 * head each one points to. Cells of all charts share one array and are told apart by their handle.
 * A status value, not a count, ends the walk, and the end entry is turned into success.
 */
#include "charts/engine/ChartCellDirectory.h"

#include "charts/engine/ChartCell.h"
#include "charts/engine/ChartReader.h"

namespace {

constexpr uint16_t kMagicA = 0x9753;
constexpr uint16_t kMagicB = 0x8642;
constexpr int32_t kMagicAt = 4;
constexpr uint8_t kDirectoryMarker = 237;
constexpr uint8_t kNoCell = 255;
constexpr int32_t kEntryBytes = 4;
constexpr int32_t kSkippedHeadBytes = 6;
constexpr int32_t kSkippedScaleBytes = 2;
constexpr int64_t kBoundBias = 0x2000000;
constexpr int32_t kScaleFactor = 4096;

// Little end first: the low 16 bits, then the high byte. Separate statements fix the order of the
// two cursor reads.
uint32_t _ReadU24(tChartCursor& cursor) {
    const uint32_t low = ChartReadU16(cursor);
    return low | (uint32_t{ChartReadU8(cursor)} << 16);
}

}  // namespace

tChartStatus ChartEngineCheckMagic(int32_t handle) {
    tChartCursor cursor;
    ChartCursorInit(cursor, handle, kMagicAt);
    const uint16_t a = ChartReadU16(cursor);
    const uint16_t b = ChartReadU16(cursor);
    return a == kMagicA && b == kMagicB ? kChartSuccess : kChartWrongMagic;
}

void ChartEngineClearCellDirectory(tChartEngineContext& context) {
    context.mCellCount = 0;
    for (tChartCell& cell : context.mCells) cell = tChartCell{};
}

// Finds the entry afresh from the header length on each call, so entries can be read in any order.
// With a length of 100 the marker is at 103 and entry 2 at 104 + 2 x 4 = 112.
tChartStatus ChartEngineReadCellEntry(int32_t handle, int32_t n, int32_t* position) {
    tChartCursor cursor;
    ChartCursorInit(cursor, handle, 0);
    const int64_t headerLength = ChartReadU16(cursor);
    ChartCursorSetPosition(cursor, static_cast<int32_t>(headerLength + 3));
    if (ChartReadU8(cursor) != kDirectoryMarker) return kChartNoMarker;
    ChartCursorSkip(cursor, int64_t{n} * kEntryBytes);
    *position = static_cast<int32_t>(_ReadU24(cursor));
    // The fourth byte decides the status; at the end entry the position is already written but
    // belongs to no cell.
    return ChartReadU8(cursor) == kNoCell ? kChartDirectoryEnd : kChartSuccess;
}

tChartStatus ChartEngineReadCell(int32_t handle, int32_t number, int32_t position,
                                 tChartCell* cell) {
    *cell = tChartCell{};
    cell->mHandle = handle;
    cell->mNumber = number;
    tChartCursor cursor;
    ChartCursorInit(cursor, handle, position);
    ChartCursorSkip(cursor, kSkippedHeadBytes);
    int64_t bounds[4];
    // The order is x min, y min, x max, y max. A stored 0x2000000 means 0, and the 64-bit
    // subtraction cannot overflow before the range checks.
    for (int64_t& bound : bounds)
        bound = int64_t{static_cast<int32_t>(ChartReadU32(cursor))} - kBoundBias;
    ChartCursorSkip(cursor, kSkippedScaleBytes);
    const uint16_t scaleUnit = ChartReadU16(cursor);
    cell->mCellValue = static_cast<int32_t>(_ReadU24(cursor));
    if (!ChartCellXValid(bounds[0]) || !ChartCellXValid(bounds[2])) return kChartBoundX;
    if (!ChartCellYValid(bounds[1]) || !ChartCellYValid(bounds[3])) return kChartBoundY;
    // A scale unit of 0 has no level: the cell is refused like one out of range.
    if (scaleUnit == 0) return kChartBoundY;
    // Narrowing to 32 bits loses nothing here, because the checks above have bounded all four
    // values.
    cell->mXMin = static_cast<int32_t>(bounds[0]);
    cell->mYMin = static_cast<int32_t>(bounds[1]);
    cell->mXMax = static_cast<int32_t>(bounds[2]);
    cell->mYMax = static_cast<int32_t>(bounds[3]);
    // The largest unit, 65535, gives 268431360, which still fits in 32 bits.
    cell->mScale = int32_t{scaleUnit} * kScaleFactor;
    return ChartCellSetLevel(*cell) ? kChartSuccess : kChartBoundY;
}

// Appends without clearing, so the caller must clear the directory before the first chart.
tChartStatus ChartEngineReadCellDirectory(tChartEngineContext& context, int32_t handle) {
    if (const tChartStatus magic = ChartEngineCheckMagic(handle); magic != kChartSuccess)
        return magic;
    int32_t n = 0;
    int32_t position = 0;
    tChartStatus status = ChartEngineReadCellEntry(handle, n, &position);
    while (status == kChartSuccess) {
        // Tested only once another cell is known to exist, so a directory of exactly 400 cells
        // still ends in success.
        if (context.mCellCount >= kMaxPlainCells) return kChartDirectoryFull;
        tChartCell cell;
        status = ChartEngineReadCell(handle, n, position, &cell);
        // The cells appended before the failing one stay in the directory.
        if (status != kChartSuccess) return status;
        context.mCells[context.mCellCount++] = cell;
        status = ChartEngineReadCellEntry(handle, ++n, &position);
    }
    if (status == kChartDirectoryEnd) return kChartSuccess;
    return status;
}

tChartStatus ChartEngineOpenChartSet(tChartEngineContext& context, const int32_t* handles,
                                     int32_t count, int32_t* cells) {
    ChartEngineClearCellDirectory(context);
    context.mOpenChartCount = 0;
    tChartStatus result = kChartSuccess;
    tChartStatus firstError = 0;
    // Charts beyond the context's capacity are ignored.
    for (int32_t c = 0; c < count && c < kMaxOpenCharts; ++c) {
        const int32_t handle = handles[c];
        result = ChartEngineReadCellDirectory(context, handle);
        if (ChartFailed(result) && firstError == 0) firstError = result;
        // The chart gets its slot even when its directory failed to read; without a cell its
        // bounds stay 0.
        tChartOpenChart& chart = context.mOpenCharts[context.mOpenChartCount++];
        chart = tChartOpenChart{};
        chart.mHandle = handle;
        for (int32_t i = 0; i < context.mCellCount; ++i) {
            const tChartCell& cell = context.mCells[i];
            // The array may also hold cells of charts read earlier, so the handle picks out this
            // chart's first cell.
            if (cell.mHandle != handle) continue;
            chart.mXMax = cell.mXMax;
            chart.mYMax = cell.mYMax;
            chart.mXMin = cell.mXMin;
            chart.mYMin = cell.mYMin;
            break;
        }
        if (c == 0) context.mView.mChartHandle = handle;
    }
    *cells = context.mCellCount;
    return firstError != 0 ? firstError : result;
}
