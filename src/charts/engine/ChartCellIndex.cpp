/*
 * Builds the context's cell index from cell-indexed charts. For each start entry the loader checks
 * the magic, finds the index record and reads its positions one by one, and each position leads to
 * a cell head that is copied into the next free slot. The index cursor and the cell's cursor are
 * separate, so reading a head does not disturb the walk over the positions. A chart that fails is
 * left behind and the next one is tried, while cells already stored remain.
 */
#include "charts/engine/ChartCellIndex.h"

#include "charts/engine/ChartCell.h"
#include "charts/engine/ChartReader.h"
#include "charts/engine/ChartRecord.h"

namespace {

constexpr uint32_t kIndexedMagic = 0x081273AB;
constexpr int32_t kMagicAt = 4;
constexpr int32_t kCellIndexCode = 4;
constexpr int32_t kCellHeadCode = 17;
constexpr int32_t kPositionBytes = 4;
constexpr int32_t kValueShift = 12;

// Multiplies by 4096 in unsigned arithmetic, where excess bits simply drop out: 0x100000 becomes 0
// and 0x80000 becomes negative.
int32_t _Shifted(uint32_t value) { return static_cast<int32_t>(value << kValueShift); }

}  // namespace

tChartStatus ChartEngineCheckIndexedMagic(int32_t handle) {
    tChartCursor cursor;
    ChartCursorInit(cursor, handle, kMagicAt);
    return ChartReadU32(cursor) == kIndexedMagic ? kChartSuccess : kChartWrongIndexedMagic;
}

void ChartEngineClearCellIndex(tChartEngineContext& context) {
    context.mIndexCount = 0;
    for (tChartCell& cell : context.mIndex) cell = tChartCell{};
}

tChartStatus ChartEngineReadIndexedCell(const tChartStartEntry& entry, int32_t number,
                                        int32_t position, tChartCell* cell) {
    *cell = tChartCell{};
    cell->mHandle = entry.mHandle;
    cell->mNumber = number;
    cell->mCellValue = position;  // the record 17 the cell's layer records follow
    tChartRecordCursor record;
    ChartCursorInit(record.mCursor, entry.mHandle, position);
    const tChartRange* range = entry.mRange;
    // Both ends are inclusive, so the default range 0 to -1 matches no position.
    if (range && position >= range->mStart && position <= range->mEnd) {
        // In image mode positions count from the range's start: with a start of 1000, position
        // 1200 is read at 200.
        ChartCursorSetPosition(record.mCursor, position - range->mStart);
        ChartCursorSetMode(record.mCursor, kChartModeImage);
    }
    if (ChartReadRecordHead(record) != kCellHeadCode) return kChartNotCellHead;
    tChartCursor& cursor = record.mCursor;
    // The reads from here on follow the record's field order, and each moves the cursor, so none
    // can be dropped or moved, even for a value that is not needed.
    cell->mHeadWords[0] = ChartReadU16(cursor);
    cell->mHeadWords[1] = ChartReadU16(cursor);
    const int32_t xMin = static_cast<int32_t>(ChartReadU32(cursor));
    const int32_t yMin = static_cast<int32_t>(ChartReadU32(cursor));
    const int32_t xMax = static_cast<int32_t>(ChartReadU32(cursor));
    const int32_t yMax = static_cast<int32_t>(ChartReadU32(cursor));
    cell->mMiddleWords[0] = ChartReadU16(cursor);
    cell->mMiddleWords[1] = ChartReadU16(cursor);
    cell->mShiftedValue = _Shifted(ChartReadU32(cursor));
    const uint32_t scaleUnit = ChartReadU32(cursor);
    cell->mScale = _Shifted(scaleUnit);
    cell->mTailWords[0] = ChartReadU16(cursor);
    cell->mTailWords[1] = ChartReadU16(cursor);
    for (int32_t& value : cell->mTailValues) value = static_cast<int32_t>(ChartReadU32(cursor));
    // Stored as read, without the bias of the plain format and before the range check, so a cell
    // without a level can hold bounds out of range.
    cell->mXMin = xMin;
    cell->mYMin = yMin;
    cell->mXMax = xMax;
    cell->mYMax = yMax;
    cell->mCoordinateUnit = kChartCoordinateUnit;
    cell->mResolutionExponent = -kChartResolutionShift;
    cell->mCoordinateUnitShift = kChartCoordinateUnit;
    cell->mResolutionShift = kChartResolutionShift;
    // Bounds out of range, or a scale unit of 0 or below (which has no level), keep the cell
    // without level and extents.
    const bool valid = ChartCellXValid(xMin) && ChartCellXValid(xMax) && ChartCellYValid(yMin) &&
                       ChartCellYValid(yMax) && static_cast<int32_t>(scaleUnit) > 0 &&
                       cell->mScale > 0;
    // The result is not needed: on failure the cell's level flag stays 0, which tells readers that
    // level and extents are unset.
    if (valid) ChartCellSetLevel(*cell);
    return kChartSuccess;
}

tChartStatus ChartEngineLoadIndex(tChartEngineContext& context, const tChartStartEntry* entries,
                                  int32_t count, int32_t* cells) {
    ChartEngineClearCellIndex(context);
    tChartStatus status = kChartSuccess;
    tChartStatus lastError = 0;
    for (int32_t e = 0; e < count; ++e) {
        const tChartStartEntry& entry = entries[e];
        status = ChartEngineCheckIndexedMagic(entry.mHandle);
        if (status != kChartSuccess) continue;
        tChartRecordCursor index;
        ChartCursorInit(index.mCursor, entry.mHandle, 0);
        if (ChartFindRecord(index, kCellIndexCode) != kCellIndexCode) {
            status = lastError = kChartNoCellIndex;
            continue;
        }
        // Whole positions only: a record of 10 bytes yields 2. An empty record adds no cells and
        // leaves the status at success.
        const int64_t positions = index.mLength / kPositionBytes;
        for (int64_t p = 0; p < positions; ++p) {
            if (context.mIndexCount >= kMaxIndexedCells) {
                status = kChartIndexFull;
                // Leaves only this chart's loop; the cells stored so far are kept.
                break;
            }
            const int32_t position = static_cast<int32_t>(ChartReadU32(index.mCursor));
            tChartCell cell;
            // The number is the slot in the context's index, counted across all charts, not the
            // place within this chart's record.
            status = ChartEngineReadIndexedCell(entry, context.mIndexCount, position, &cell);
            if (ChartFailed(status)) {
                lastError = status;
                // One unreadable head ends this chart, but the outer loop goes on to the next.
                break;
            }
            context.mIndex[context.mIndexCount++] = cell;
        }
    }
    *cells = context.mIndexCount;
    // An error kept from any chart outranks the status of the last one.
    return lastError != 0 ? lastError : status;
}
