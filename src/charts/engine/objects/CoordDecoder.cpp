#include "charts/engine/objects/CoordDecoder.h"

#include <algorithm>
#include <array>
#include <limits>

#include "base/numeric/NumericHelpers.h"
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

// x + step held to the int32 range.
int32_t _SaturatedAdd(int32_t x, int32_t step) {
    int32_t sum = 0;
    if (__builtin_add_overflow(x, step, &sum))
        return step > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    return sum;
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

// What a coordinate byte starts: two nibble deltas (the common case), or one of the others.
enum tByteKind : uint8_t { kTwoNibbles, kEnd, kAbsolute, kTwoBytes, kByteThenNibble, kNibbleThenByte };

constexpr std::array<uint8_t, 256> BuildByteKinds() {
    std::array<uint8_t, 256> kinds{};
    for (int32_t c = 0; c < 256; ++c) {
        kinds[c] = c == kEndOfSegment                ? kEnd
                   : c == kAbsolutePoint             ? kAbsolute
                   : c == kBothBytes                 ? kTwoBytes
                   : (c >> 4) == kEscape             ? kByteThenNibble
                   : (c & 15) == kEscape             ? kNibbleThenByte
                                                     : kTwoNibbles;
    }
    return kinds;
}

constexpr std::array<uint8_t, 256> kByteKinds = BuildByteKinds();

// One delta's split at the shift.
struct tDelta {
    int32_t q = 0;
    int32_t r = 0;
};

// How a stream's deltas become steps: negative shifts scale the raw deltas up; at shift 0 they
// are the steps; shifts 1 to 6 split them by the tables, larger ones by the rule.
enum class tSplitKind { kScaled, kUnit, kTabled, kByRule };

template <tSplitKind kKind>
tDelta _NibbleDelta(int32_t shift, uint8_t byte, bool high) {
    // The raw value is the split at shift 0, from the table rather than by branches.
    const int32_t raw = kNibbleSplit[0][byte][high ? 0 : 1];
    if constexpr (kKind == tSplitKind::kScaled || kKind == tSplitKind::kUnit) {
        return {raw, 0};
    } else if constexpr (kKind == tSplitKind::kTabled) {
        const std::array<int8_t, 4>& s = kNibbleSplit[shift][byte];
        return high ? tDelta{s[0], s[2]} : tDelta{s[1], s[3]};
    } else {
        tDelta d;
        Split(raw, shift, &d.q, &d.r);
        return d;
    }
}

template <tSplitKind kKind>
tDelta _ByteDelta(int32_t shift, uint8_t byte) {
    if constexpr (kKind == tSplitKind::kScaled || kKind == tSplitKind::kUnit) {
        return {static_cast<int8_t>(byte), 0};
    } else if constexpr (kKind == tSplitKind::kTabled) {
        return {kByteSplit[shift][byte][0], kByteSplit[shift][byte][1]};
    } else {
        tDelta d;
        Split(static_cast<int8_t>(byte), shift, &d.q, &d.r);
        return d;
    }
}

// Adds the rest to the remainder and returns the step, carrying into or out of it: the sum
// lies within (-2^shift, 2 x 2^shift), so its floor by 2^shift is the carry (-1, 0 or 1) and
// its low bits (mask) the new remainder. No branches: the carries follow the data, which no
// predictor guesses.
int32_t _Step(const tDelta& d, int32_t shift, int32_t mask, int32_t* frac) {
    const int32_t f = *frac + d.r;
    *frac = f & mask;
    return d.q + (f >> shift);
}

uint32_t _ReadCount(tChartCursor& cursor, int32_t width) {
    if (width == 1) return ChartReadU8(cursor);
    if (width == 2) return ChartReadU16(cursor);
    return ChartReadU32(cursor);
}

// A stream's bytes taken a block at a time from the host. The cursor stays at the block's
// start while the decoder takes bytes; Settle moves it past the bytes taken, so that the
// bytes read ahead are read again by whoever reads next.
class tStreamBytes {
public:
    explicit tStreamBytes(tChartCursor& cursor) : mCursor(cursor) {}

    uint8_t Next() {
        if (mNext == kBlockBytes) _Fill();
        return mBytes[mNext++];
    }
    uint16_t NextU16() {
        const uint8_t low = Next();
        return static_cast<uint16_t>(low | Next() << 8);
    }

    void Settle() {
        if (mMoved) ChartCursorSkip(mCursor, static_cast<int64_t>(mNext));
        mMoved = false;
        mNext = kBlockBytes;
    }

private:
    // Not of the point buffer's type, so that the buffer's writes leave it in a register.
    static constexpr size_t kBlockBytes = 64;

    void _Fill() {
        Settle();
        tChartCursor ahead = mCursor;
        ChartReadBytes(ahead, kBlockBytes, mBytes);
        // A chart the host does not hold leaves the cursor where it is, byte after byte.
        mMoved = ahead.mPosition != mCursor.mPosition;
        mNext = 0;
    }

    tChartCursor& mCursor;
    uint8_t mBytes[kBlockBytes] = {};
    size_t mNext = kBlockBytes;
    bool mMoved = false;
};

// The decoder's point, remainders and buffer count live in locals while it runs and go back
// when it stops.
template <tSplitKind kKind>
tChartStatus _DecodeStream(const tCellResolution& resolution, int32_t shift, tStreamBytes& bytes,
                           tCoordDecoder& d, int32_t* buffer, bool start) {
    int32_t x = d.x, y = d.y, fracX = d.fracX, fracY = d.fracY;
    const int32_t fractionMask = shift > 0 ? (1 << shift) - 1 : 0;
    size_t count = static_cast<size_t>(buffer[0]);
    const auto stop = [&](tChartStatus status) {
        d.x = x;
        d.y = y;
        d.fracX = fracX;
        d.fracY = fracY;
        buffer[0] = static_cast<int32_t>(count);
        return status;
    };
    // Appends the point; true when the buffer is full.
    const auto emit = [&]() {
        buffer[1 + count] = x;
        buffer[2 + count] = y;
        count += 2;
        return count >= kCoordBufferValues;
    };
    const auto absolute = [&]() {
        const int64_t ax = int64_t{bytes.NextU16()} - resolution.mOriginX;
        const int64_t ay = int64_t{bytes.NextU16()} - resolution.mOriginY;
        if constexpr (kKind == tSplitKind::kScaled) {
            x = SaturateToInt32(ax * (int64_t{1} << -shift));
            y = SaturateToInt32(ay * (int64_t{1} << -shift));
        } else {
            const int64_t mask = (int64_t{1} << shift) - 1;
            fracX = static_cast<int32_t>(ax & mask);
            fracY = static_cast<int32_t>(ay & mask);
            x = SaturateToInt32(ax >> shift);
            y = SaturateToInt32(ay >> shift);
        }
        return emit();
    };
    if (start && absolute()) return stop(kCoordBufferFull);
    for (;;) {
        const uint8_t c = bytes.Next();
        tDelta dx, dy;
        // Most bytes hold two nibbles: they take one well-predicted test, not a jump table.
        if (__builtin_expect(kByteKinds[c] == kTwoNibbles, 1)) {
            if constexpr (kKind == tSplitKind::kTabled || kKind == tSplitKind::kUnit) {
                const std::array<int8_t, 4>& pair = kNibbleSplit[shift][c];
                dx = {pair[0], pair[2]};
                dy = {pair[1], pair[3]};
            } else {
                dx = _NibbleDelta<kKind>(shift, c, true);
                dy = _NibbleDelta<kKind>(shift, c, false);
            }
        } else switch (kByteKinds[c]) {
            case kEnd:
                fracX = 0;
                fracY = 0;
                return stop(kChartSuccess);
            case kAbsolute:
                if (absolute()) return stop(kCoordBufferFull);
                continue;
            case kTwoBytes:
                dx = _ByteDelta<kKind>(shift, bytes.Next());
                dy = _ByteDelta<kKind>(shift, bytes.Next());
                break;
            case kByteThenNibble:
                dx = _ByteDelta<kKind>(shift, bytes.Next());
                dy = _NibbleDelta<kKind>(shift, c, false);
                break;
            default:  // kNibbleThenByte
                dx = _NibbleDelta<kKind>(shift, c, true);
                dy = _ByteDelta<kKind>(shift, bytes.Next());
                break;
        }
        if constexpr (kKind == tSplitKind::kScaled) {
            x = SaturateToInt32(int64_t{x} + int64_t{dx.q} * (int64_t{1} << -shift));
            y = SaturateToInt32(int64_t{y} + int64_t{dy.q} * (int64_t{1} << -shift));
            if (emit()) return stop(kCoordBufferFull);
        } else {
            // At shift 0 nothing remains: the split is the step.
            const int32_t stepX =
                kKind == tSplitKind::kUnit ? dx.q : _Step(dx, shift, fractionMask, &fracX);
            const int32_t stepY =
                kKind == tSplitKind::kUnit ? dy.q : _Step(dy, shift, fractionMask, &fracY);
            x = _SaturatedAdd(x, stepX);
            y = _SaturatedAdd(y, stepY);
            // A step of (0, 0) is not emitted. The point is written either way (the slot past
            // the count is free) and counted only when it moved, so that no branch follows the
            // data's zero steps.
            buffer[1 + count] = x;
            buffer[2 + count] = y;
            count += (stepX | stepY) != 0 ? 2 : 0;
            if (count >= kCoordBufferValues) return stop(kCoordBufferFull);
        }
    }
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
    tStreamBytes bytes(cursor);
    const tChartStatus status =
        shift < 0 ? _DecodeStream<tSplitKind::kScaled>(resolution, shift, bytes, d, buffer, start)
        : shift == 0
            ? _DecodeStream<tSplitKind::kUnit>(resolution, shift, bytes, d, buffer, start)
        : shift < kCoordTableShifts
            ? _DecodeStream<tSplitKind::kTabled>(resolution, shift, bytes, d, buffer, start)
            : _DecodeStream<tSplitKind::kByRule>(resolution, shift, bytes, d, buffer, start);
    bytes.Settle();
    if (status == kCoordBufferFull) d.resumePosition = cursor.mPosition;
    return status;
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
