// The tag-length records of both chart formats. A record is a 16-bit tag (bits 0-5 the code,
// bits 6-7 the width of the length field: 1, 2 or 4 bytes; bit 15 the key flag), the data
// length in that width, then the data. Code 0 ends a list of siblings; in a chain searched by
// code, a code-0 record holds the u32 position where the chain goes on (0xFFFFFFFF: the end).
// Charts are outside input: every walk here ends at the chart's end, at a repeated position
// or after as many hops as the chart could hold records.
#pragma once

#include <cstdint>

#include "charts/engine/ChartReader.h"

struct tChartRecordCursor {
    tChartCursor mCursor;
    uint16_t mTag = 0;
    int32_t mLength = 0;  // as stored, cut at the chart's end
    uint8_t mLengthWidth = 0;  // 1, 2 or 4
    int32_t mDataStart = 0;
    int32_t mDataEnd = 0;  // at most the chart's end
};

inline constexpr int32_t kChartRecordHeadBytes = 3;  // the smallest head: tag and one byte
inline constexpr uint32_t kChartChainEnd = 0xFFFFFFFFu;
// What ChartFindRecord returns when a guard ended the walk (no record code is negative).
inline constexpr int32_t kChartWalkEnded = -1;

constexpr int32_t ChartRecordCode(uint16_t tag) { return tag & 0x3F; }
constexpr bool ChartRecordKeyFlag(uint16_t tag) { return (tag & 0x8000) != 0; }

// Reads the head at the cursor's position; returns the code.
int32_t ChartReadRecordHead(tChartRecordCursor& record);
// Moves to the current record's data end and reads the next head; returns its code.
int32_t ChartNextRecord(tChartRecordCursor& record);
// From the cursor's position, the first record of that code with its key flag set: returns
// code when found (the cursor at its data start), 0 at the chain's end, kChartWalkEnded when
// the chart ended first, a continuation repeated a position or the hops ran out.
int32_t ChartFindRecord(tChartRecordCursor& record, int32_t code);
// Reads a u16 n and skips n bytes; returns n.
int32_t ChartSkipCountedBlock(tChartRecordCursor& record);
inline bool ChartRecordAtEnd(const tChartRecordCursor& r) {
    return r.mCursor.mPosition >= r.mDataEnd;
}
inline bool ChartRecordBeforeEnd(const tChartRecordCursor& r) {
    return r.mCursor.mPosition < r.mDataEnd;
}
inline bool ChartRecordKeyFlagClear(const tChartRecordCursor& r) {
    return !ChartRecordKeyFlag(r.mTag);
}

// Bounds a walk over records of one chart: a head must lie wholly inside the chart, no
// position may come back among the last few continuations, and there are at most as many hops
// as the chart could hold heads.
class tChartWalkGuard {
public:
    explicit tChartWalkGuard(int32_t handle);

    // True when a head may be read at position; counts one hop.
    bool Allows(int64_t position);
    // True when a continuation to position is new (remembers it).
    bool NewContinuation(int64_t position);
    int32_t ChartBytes() const { return mBytes; }

private:
    static constexpr int32_t kRemembered = 16;
    int32_t mBytes = 0;
    int64_t mHopsLeft = 0;
    int64_t mSeen[kRemembered] = {};
    int32_t mSeenCount = 0;
};
