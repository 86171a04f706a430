#include "charts/engine/objects/CoordDecoder.h"

#include <algorithm>
#include <array>
#include <limits>

#include "charts/engine/objects/ChartObjectWalk.h"

namespace {

constexpr uint8_t kEndOfSegment = 0;
constexpr uint8_t kAbsolutePoint = 0x88;
constexpr uint8_t kBothBytes = 0x89;
constexpr int32_t kEscape = 8;
constexpr int32_t kModeReferences = 3;
constexpr int32_t kModeStream = 4;
constexpr int32_t kMaxShift = 30;

constexpr int32_t NibbleValue(int32_t nibble) { return nibble < 8 ? nibble : nibble == 8 ? 8 : nibble - 16; }

// q = v / 2^shift truncated toward zero, r = v - q * 2^shift.
constexpr void Split(int32_t v, int32_t shift, int32_t* q, int32_t* r) {
    const int32_t unit = 1 << shift;
    *q = v / unit;
    *r = v - *q * unit;
}

using tNibbleTable = std::array<std::array<std::array<int8_t, 4>, 256>, kCoordTableShifts>;
using tByteTable = std::array<std::array<std::array<int8_t, 2>, 256>, kCoordTableShifts>;

constexpr tNibbleTable BuildNibbleTable() {
    tNibbleTable table{};
    for (int32_t s = 0; s < kCoordTableShifts; ++s) {
        for (int32_t b = 0; b < 256; ++b) {
            int32_t q[2] = {}, r[2] = {};
            Split(NibbleValue(b >> 4), s, &q[0], &r[0]);
            Split(NibbleValue(b & 15), s, &q[1], &r[1]);
            table[s][b] = {static_cast<int8_t>(q[0]), static_cast<int8_t>(q[1]),
                           static_cast<int8_t>(r[0]), static_cast<int8_t>(r[1])};
        }
    }
    return table;
}

constexpr tByteTable BuildByteTable() {
    tByteTable table{};
    for (int32_t s = 0; s < kCoordTableShifts; ++s) {
        for (int32_t b = 0; b < 256; ++b) {
            int32_t q = 0, r = 0;
            Split(static_cast<int8_t>(b), s, &q, &r);
            table[s][b] = {static_cast<int8_t>(q), static_cast<int8_t>(r)};
        }
    }
    return table;
}

constexpr tNibbleTable kNibbleSplit = BuildNibbleTable();
constexpr tByteTable kByteSplit = BuildByteTable();

int32_t _Saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t _Shift(const tCellResolution& resolution) {
    return std::clamp(resolution.mShift, -kMaxShift, kMaxShift);
}

// Appends a point; true when the buffer is full.
bool _Emit(int32_t* buffer, int32_t x, int32_t y) {
    buffer[1 + buffer[0]] = x;
    buffer[2 + buffer[0]] = y;
    buffer[0] += 2;
    return buffer[0] >= kCoordBufferValues;
}

// One delta's split at the shift: from the tables up to shift 6, by the rule beyond.
struct tDelta {
    int32_t q = 0;
    int32_t r = 0;
};

tDelta _NibbleDelta(int32_t shift, uint8_t byte, bool high) {
    if (shift < kCoordTableShifts) {
        const int8_t* s = kNibbleSplit[shift][byte].data();
        return high ? tDelta{s[0], s[2]} : tDelta{s[1], s[3]};
    }
    tDelta d;
    Split(NibbleValue(high ? byte >> 4 : byte & 15), shift, &d.q, &d.r);
    return d;
}

tDelta _ByteDelta(int32_t shift, uint8_t byte) {
    if (shift < kCoordTableShifts) return {kByteSplit[shift][byte][0], kByteSplit[shift][byte][1]};
    tDelta d;
    Split(static_cast<int8_t>(byte), shift, &d.q, &d.r);
    return d;
}

// Adds the rest to the remainder and returns the step, carrying into or out of it.
int32_t _Step(const tDelta& d, int32_t shift, int32_t* frac) {
    const int32_t unit = 1 << shift;
    int32_t step = d.q;
    *frac += d.r;
    if (*frac < 0) {
        *frac += unit;
        --step;
    } else if (*frac >= unit) {
        *frac -= unit;
        ++step;
    }
    return step;
}

uint32_t _ReadCount(tChartCursor& cursor, int32_t width) {
    if (width == 1) return ChartReadU8(cursor);
    if (width == 2) return ChartReadU16(cursor);
    return ChartReadU32(cursor);
}

}  // namespace

const int8_t* CoordNibbleSplit(int32_t shift, uint8_t byte) {
    return kNibbleSplit[std::clamp(shift, 0, kCoordTableShifts - 1)][byte].data();
}

const int8_t* CoordByteSplit(int32_t shift, uint8_t byte) {
    return kByteSplit[std::clamp(shift, 0, kCoordTableShifts - 1)][byte].data();
}

tChartStatus DecodeCoordStream(const tCellResolution& resolution, tChartCursor& cursor,
                               tCoordDecoder& d, int32_t* buffer, bool start) {
    const int32_t shift = _Shift(resolution);
    const auto absolute = [&]() {
        const int64_t x = int64_t{ChartReadU16(cursor)} - resolution.mOriginX;
        const int64_t y = int64_t{ChartReadU16(cursor)} - resolution.mOriginY;
        if (shift >= 0) {
            const int64_t mask = (int64_t{1} << shift) - 1;
            d.fracX = static_cast<int32_t>(x & mask);
            d.fracY = static_cast<int32_t>(y & mask);
            d.x = _Saturate(x >> shift);
            d.y = _Saturate(y >> shift);
        } else {
            d.x = _Saturate(x * (int64_t{1} << -shift));
            d.y = _Saturate(y * (int64_t{1} << -shift));
        }
        return _Emit(buffer, d.x, d.y);
    };
    const auto full = [&]() {
        d.resumePosition = cursor.mPosition;
        return kCoordBufferFull;
    };
    if (start && absolute()) return full();
    for (;;) {
        const uint8_t c = ChartReadU8(cursor);
        if (c == kEndOfSegment) {
            d.fracX = 0;
            d.fracY = 0;
            return kChartSuccess;
        }
        if (c == kAbsolutePoint) {
            if (absolute()) return full();
            continue;
        }
        tDelta dx, dy;
        int32_t rawX = 0, rawY = 0;  // for negative shifts
        if (c == kBothBytes) {
            const uint8_t bx = ChartReadU8(cursor);
            const uint8_t by = ChartReadU8(cursor);
            dx = _ByteDelta(std::max(shift, 0), bx);
            dy = _ByteDelta(std::max(shift, 0), by);
            rawX = static_cast<int8_t>(bx);
            rawY = static_cast<int8_t>(by);
        } else if ((c >> 4) == kEscape) {
            const uint8_t bx = ChartReadU8(cursor);
            dx = _ByteDelta(std::max(shift, 0), bx);
            dy = _NibbleDelta(std::max(shift, 0), c, false);
            rawX = static_cast<int8_t>(bx);
            rawY = NibbleValue(c & 15);
        } else if ((c & 15) == kEscape) {
            const uint8_t by = ChartReadU8(cursor);
            dx = _NibbleDelta(std::max(shift, 0), c, true);
            dy = _ByteDelta(std::max(shift, 0), by);
            rawX = NibbleValue(c >> 4);
            rawY = static_cast<int8_t>(by);
        } else {
            dx = _NibbleDelta(std::max(shift, 0), c, true);
            dy = _NibbleDelta(std::max(shift, 0), c, false);
            rawX = NibbleValue(c >> 4);
            rawY = NibbleValue(c & 15);
        }
        if (shift < 0) {
            d.x = _Saturate(int64_t{d.x} + int64_t{rawX} * (int64_t{1} << -shift));
            d.y = _Saturate(int64_t{d.y} + int64_t{rawY} * (int64_t{1} << -shift));
        } else {
            const int32_t stepX = _Step(dx, shift, &d.fracX);
            const int32_t stepY = _Step(dy, shift, &d.fracY);
            if (stepX == 0 && stepY == 0) continue;
            d.x = _Saturate(int64_t{d.x} + stepX);
            d.y = _Saturate(int64_t{d.y} + stepY);
        }
        if (_Emit(buffer, d.x, d.y)) return full();
    }
}

namespace {

// After a segment's stream stopped: resume later, go on with the next segment, or finish.
tChartStatus _AfterStream(tChartCursor& cursor, tCoordDecoder& d, tChartStatus status) {
    if (status == kCoordBufferFull) {
        d.state = kCoordResume;
        return status;
    }
    if (++d.segmentIndex < d.segmentCount) {
        d.state = kCoordNextSegment;
        ChartCursorSetMode(cursor, kModeReferences);
        ChartCursorSetPosition(cursor, d.nextSegmentRef);
        return (ChartReadU32(cursor) & kSegmentNewPart) ? kChartSuccess : kCoordPartGoesOn;
    }
    d.state = kCoordDone;
    return kChartSuccess;
}

tChartStatus _StartSegment(const tCellResolution& resolution, tChartCursor& cursor,
                           tCoordDecoder& d, int32_t* buffer) {
    ChartCursorSetMode(cursor, kModeReferences);
    ChartCursorSetPosition(cursor, d.nextSegmentRef);
    const uint32_t reference = ChartReadU32(cursor);
    d.nextSegmentRef = cursor.mPosition;
    d.segmentOffset = static_cast<int32_t>(reference & kSegmentOffsetMask);
    d.masked = (reference & kSegmentMasked) ? 1 : 0;
    ChartCursorSetMode(cursor, kModeStream);
    ChartCursorSetPosition(cursor, d.segmentOffset);
    d.fracX = 0;
    d.fracY = 0;
    const tChartStatus status = DecodeCoordStream(resolution, cursor, d, buffer, true);
    return _AfterStream(cursor, d, status);
}

}  // namespace

tChartStatus ReadObjectGeometry(const tChartIndexedViewRecord& cell,
                                const tChartObjectRecord& object, tCoordDecoder& d,
                                int32_t* buffer) {
    buffer[0] = 0;
    tChartCursor cursor;
    ChartCursorInit(cursor, cell.mView.mCell.mHandle, 0);
    switch (d.state) {
        case kCoordStart: {
            ChartCursorSetMode(cursor, kModeReferences);
            ChartCursorSetPosition(cursor, object.geometryPosition);
            const uint32_t count = _ReadCount(cursor, object.lengthWidth);
            // The references must lie inside the object's record.
            if (int64_t{count} * 4 > int64_t{object.dataEnd} - cursor.mPosition) {
                d.state = kCoordDone;
                return kCoordCountTooLarge;
            }
            d.segmentCount = count;
            d.segmentIndex = 0;
            d.nextSegmentRef = cursor.mPosition;
            if (count == 0) {
                d.state = kCoordDone;
                return kChartSuccess;
            }
            return _StartSegment(cell.mResolution, cursor, d, buffer);
        }
        case kCoordNextSegment:
            return _StartSegment(cell.mResolution, cursor, d, buffer);
        case kCoordResume: {
            _Emit(buffer, d.x, d.y);
            ChartCursorSetMode(cursor, kModeStream);
            ChartCursorSetPosition(cursor, d.resumePosition);
            const tChartStatus status =
                DecodeCoordStream(cell.mResolution, cursor, d, buffer, false);
            return _AfterStream(cursor, d, status);
        }
        default:
            return kChartSuccess;
    }
}
