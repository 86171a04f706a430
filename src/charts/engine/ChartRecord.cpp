/*
 * Reads record heads and walks from one record to the next. ChartReadRecordHead fills in the data
 * bounds that ChartNextRecord and ChartFindRecord use to step on, so a head must be read before
 * moving to the next. ChartFindRecord puts each step to a tChartWalkGuard, which ends walks that
 * loop or leave the chart.
 */
#include "charts/engine/ChartRecord.h"

#include <algorithm>

#include "base/numeric/NumericHelpers.h"

int32_t ChartReadRecordHead(tChartRecordCursor& record) {
    tChartCursor& cursor = record.mCursor;
    record.mTag = ChartReadU16(cursor);
    uint32_t length = 0;
    // Tag 0x8050, for example, has its key flag set, code 16 and width bits 1, hence a 2-byte
    // length.
    switch ((record.mTag >> 6) & 3) {
        case 0:
            record.mLengthWidth = 1;
            length = ChartReadU8(cursor);
            break;
        case 1:
            record.mLengthWidth = 2;
            length = ChartReadU16(cursor);
            break;
        default:
            record.mLengthWidth = 4;
            length = ChartReadU32(cursor);
            break;
    }
    // No record reaches past the chart's end: every walk inside its data then ends there too.
    const int64_t room = std::max<int64_t>(int64_t{ChartBytes(cursor.mHandle)} - cursor.mPosition, 0);
    // With 1000 bytes in the chart and data starting at 990, a stored length of 50 is kept as 10
    // and the data ends at 1000.
    const int64_t kept = std::min<int64_t>(length, room);
    record.mLength = static_cast<int32_t>(kept);
    record.mDataStart = cursor.mPosition;
    record.mDataEnd = SaturateToInt32(int64_t{cursor.mPosition} + kept);
    return ChartRecordCode(record.mTag);
}

int32_t ChartNextRecord(tChartRecordCursor& record) {
    record.mCursor.mPosition = record.mDataEnd;
    return ChartReadRecordHead(record);
}

int32_t ChartFindRecord(tChartRecordCursor& record, int32_t code) {
    tChartWalkGuard guard(record.mCursor.mHandle);
    // The start counts as a continuation, so a chain leading back to it ends the walk.
    guard.NewContinuation(record.mCursor.mPosition);
    for (;;) {
        if (!guard.Allows(record.mCursor.mPosition)) return kChartWalkEnded;
        const int32_t found = ChartReadRecordHead(record);
        // A record with the right code but a clear key flag is passed over like any other.
        if (found == code && ChartRecordKeyFlag(record.mTag)) return found;
        if (found != 0) {
            record.mCursor.mPosition = record.mDataEnd;
            continue;
        }
        const uint32_t next = ChartReadU32(record.mCursor);
        if (next == kChartChainEnd) return 0;
        if (!guard.NewContinuation(next)) return kChartWalkEnded;
        record.mCursor.mPosition = SaturateToInt32(next);
    }
}

int32_t ChartSkipCountedBlock(tChartRecordCursor& record) {
    const uint16_t n = ChartReadU16(record.mCursor);
    // The skip is not held to the record's data end, so the cursor may land beyond it.
    ChartCursorSkip(record.mCursor, n);
    return n;
}

// Every head takes at least 3 bytes, so a chart of 300 bytes is given 101 hops.
tChartWalkGuard::tChartWalkGuard(int32_t handle)
    : mBytes(std::max(::ChartBytes(handle), 0)),
      mHopsLeft(int64_t{mBytes} / kChartRecordHeadBytes + 1) {}

bool tChartWalkGuard::Allows(int64_t position) {
    if (position < 0 || position + kChartRecordHeadBytes > mBytes) return false;
    return mHopsLeft-- > 0;
}

bool tChartWalkGuard::NewContinuation(int64_t position) {
    // Only the last 16 positions are kept, in a ring; a longer loop is stopped by the hop count
    // instead.
    const int32_t kept = std::min(mSeenCount, kRemembered);
    for (int32_t i = 0; i < kept; ++i)
        if (mSeen[i] == position) return false;
    mSeen[mSeenCount % kRemembered] = position;
    ++mSeenCount;
    return true;
}
