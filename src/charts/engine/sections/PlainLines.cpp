/*
 * Turns stored line sections into path buffers of moves and steps at the drawing resolution. Run
 * starts each line from its head, lets _PlainSteps take the runs of one-byte steps, and handles
 * the marker bytes, wide steps and line ends itself. When stored values are finer than drawing
 * units, the part of a step below one unit is kept as a remainder and paid out later, so the path
 * does not drift. Position, remainders and line bounds live in the caller's state, so a full
 * buffer can end a call in the middle of a line and the next call goes on from there.
 */
#include "charts/engine/sections/PlainLines.h"

#include <array>
#include <cstdlib>

#include "charts/engine/ChartCellDirectory.h"

namespace {

// Read as nibble pairs, these three bytes would hold a negative zero: 137 is 0x89, x -0 and y -1,
// which 0x09 also expresses. Using them as markers therefore costs no step.
constexpr uint8_t kSegmentEnd = 136;
constexpr uint8_t kLineEnd = 137;
constexpr uint8_t kWideStep = 152;
constexpr int32_t kLineHeadBytes = 7;  // link, 136, x, y
// The most values one pass adds: a carried step, a rounded step and a move.
constexpr int32_t kReserve = 9;
constexpr int32_t kMoveValues = 5;
constexpr int32_t kSplitResolutions = 7;
constexpr int32_t kCoordinateGrid = 256;

// Bit 3 is the sign, so 0xB is -3, and both 0 and 8 give 0.
constexpr int32_t _SignedNibble(uint32_t n) { return (n & 8) ? -static_cast<int32_t>(n & 7) : n & 7; }

using tSplitTable = std::array<std::array<tLineSplit, 256>, kSplitResolutions>;

constexpr tSplitTable _MakeSplits() {
    tSplitTable table{};
    for (int32_t s = 0; s < kSplitResolutions; ++s) {
        for (int32_t b = 0; b < 256; ++b) {
            const int32_t dx = _SignedNibble(static_cast<uint32_t>(b) >> 4);
            const int32_t dy = _SignedNibble(static_cast<uint32_t>(b) & 0xF);
            const int32_t unit = 1 << s;
            // Division truncates toward zero, so a remainder keeps its value's sign. At s = 2 the
            // byte 0x7B is x 7, y -3, giving x step 1 remainder 3 and y step 0 remainder -3.
            table[s][b] = {static_cast<int8_t>(dy / unit), static_cast<int8_t>(dx / unit),
                           static_cast<int8_t>(dy % unit), static_cast<int8_t>(dx % unit)};
        }
    }
    return table;
}

constexpr tSplitTable kSplits = _MakeSplits();

int32_t _SignedMagnitude(uint8_t b) { return (b & 0x80) ? -(b & 0x7F) : b & 0x7F; }

bool _ListType(int32_t type) {
    return type == 1 || (type >= 17 && type <= 19) || (type >= 52 && type <= 63);
}

class tLineDecoder {
public:
    tLineDecoder(tChartCursor& cursor, const tCellGeometry& g, tChartLineState& state,
                 int32_t* buffer, int32_t capacity)
        : mCursor(cursor), mG(g), mState(state), mBuffer(buffer), mCapacity(capacity) {}

    tChartStatus Run() {
        mBuffer[0] = 0;
        const int64_t chartEnd = ChartBytes(mCursor.mHandle);
        while (mState.mDone == 0) {
            if (mState.mInLine == 0) {
                const tChartStatus started = _StartLine(chartEnd);
                if (started != kChartSuccess) return started;
                continue;
            }
            _PlainSteps();
            // Tested before the carry and the byte, so everything one pass may add still fits. The
            // line stays open, so the next buffer can begin with steps and no move.
            if (_Full()) return kChartListFull;
            _Carry();
            if (mState.mPosition >= mState.mLineEnd) return _Broken();
            const uint8_t b = _ByteAt(mState.mPosition);
            // _ByteAt reads through a copy of the cursor, so the real one must be placed after the
            // byte before the operands are read.
            ChartCursorSetPosition(mCursor, mState.mPosition + 1);
            if (b == kSegmentEnd || b == kLineEnd) {
                // The remainder is settled here, before the move or the next line clears it, or
                // the segment could stop short of its end.
                _Round();
                if (b == kLineEnd) {
                    mState.mPosition = mCursor.mPosition;
                    _NextLine();
                    continue;
                }
                if (mState.mLineEnd - mCursor.mPosition < 4) return _Broken();
                const int32_t x = ChartReadU16(mCursor);
                const int32_t y = ChartReadU16(mCursor);
                mState.mPosition = mCursor.mPosition;
                _Move(x, y);
                continue;
            }
            int32_t dx = 0, dy = 0;
            if (b == kWideStep) {
                if (mState.mLineEnd - mCursor.mPosition < 2) return _Broken();
                dx = _SignedMagnitude(ChartReadU8(mCursor));
                dy = _SignedMagnitude(ChartReadU8(mCursor));
            } else {
                dx = _SignedNibble(b >> 4);
                dy = _SignedNibble(b & 0xF);
            }
            mState.mPosition = mCursor.mPosition;
            _Delta(b, b == kWideStep, dx, dy);
        }
        return kChartSuccess;
    }

private:
    // Reads the next line's head; skips lines whose first point lies outside the cell.
    tChartStatus _StartLine(int64_t chartEnd) {
        const int64_t start = mState.mPosition;
        if (chartEnd - start < kLineHeadBytes) return _Broken();
        ChartCursorSetPosition(mCursor, mState.mPosition);
        const uint16_t link = ChartReadU16(mCursor);
        const uint8_t marker = ChartReadU8(mCursor);
        const int32_t x = ChartReadU16(mCursor);
        const int32_t y = ChartReadU16(mCursor);
        // The link is the distance from this head to the next one, 0 for the last line. Refusing a
        // link shorter than the head's 7 bytes makes the next line start further on, so the walk
        // cannot loop.
        if (marker != kSegmentEnd || (link != 0 && link < kLineHeadBytes)) return _Broken();
        mState.mLineStart = static_cast<int32_t>(start);
        mState.mNextLine = link == 0 ? 0 : static_cast<int32_t>(start + link);
        mState.mLineEnd = link == 0 || start + link > chartEnd ? static_cast<int32_t>(chartEnd)
                                                               : static_cast<int32_t>(start + link);
        mState.mPosition = mCursor.mPosition;
        // The test takes the lower corner of the 256-unit square that holds the point: x 1000
        // becomes 768 and passes for a width of 800. The line is kept or skipped as a whole.
        const int64_t gx = (x & ~(kCoordinateGrid - 1)) - int64_t{mG.mOriginX};
        const int64_t gy = (y & ~(kCoordinateGrid - 1)) - int64_t{mG.mOriginY};
        if (gx < 0 || gx > mG.mWidth || gy < 0 || gy > mG.mHeight) {
            _NextLine();
            return kChartSuccess;
        }
        if (_Full()) {
            // The line starts in the next buffer.
            mState.mPosition = static_cast<int32_t>(start);
            return kChartListFull;
        }
        mState.mInLine = 1;
        _Move(x, y);
        return kChartSuccess;
    }

    // True when one more pass might not fit: the capacity counts the count word too, so the
    // values end at mBuffer[mCapacity - 1].
    bool _Full() const { return mBuffer[0] > mCapacity - 1 - kReserve; }

    // A next line position of 0 stands for none; a real one cannot be 0, as its link adds at least
    // 7.
    void _NextLine() {
        mState.mInLine = 0;
        mState.mFracX = mState.mFracY = 0;
        if (mState.mNextLine == 0) {
            mState.mDone = 1;
        } else {
            mState.mPosition = mState.mNextLine;
        }
    }

    // Marks the section done, so the error is returned once and a further call with this state
    // succeeds with an empty buffer.
    tChartStatus _Broken() {
        mState.mDone = 1;
        mState.mInLine = 0;
        return kChartSectionBroken;
    }

    void _Move(int32_t x, int32_t y) {
        mState.mFracX = mState.mFracY = 0;
        int32_t* v = mBuffer + 1 + mBuffer[0];
        // A counted step is never 0, 0, so two leading zeros mark a move, which is how
        // ChartEngineRotatePath tells them apart.
        v[0] = v[1] = v[2] = 0;
        v[3] = ShiftToDrawing(int64_t{x} - mG.mOriginX, mG.mShift);
        v[4] = ShiftToDrawing(int64_t{y} - mG.mOriginY, mG.mShift);
        mBuffer[0] += kMoveValues;
    }

    // A zero step adds nothing. The values are written either way (the reserve leaves room
    // for them), so that random steps cost no mispredicted branch.
    void _Step(int32_t dx, int32_t dy) { mBuffer[0] = _Append(mBuffer + 1, mBuffer[0], dx, dy); }

    // Writes a step at values[count]; the new count, which counts only a step that moves.
    static int32_t _Append(int32_t* values, int32_t count, int32_t dx, int32_t dy) {
        values[count] = dx;
        values[count + 1] = dy;
        return count + ((dx | dy) != 0 ? 2 : 0);
    }

    // -1, 0 or 1: the whole unit a remainder has reached.
    static int32_t _WholeUnit(int32_t remainder, int32_t unit) {
        return int32_t{remainder >= unit} - int32_t{remainder <= -unit};
    }

    // The passes of Run over a run of nibble steps, with the remainders, the value count and
    // the position in locals, where the buffer's writes cannot touch them; stops before any
    // other byte, the line's end or a full buffer, which Run's own pass then takes.
    void _PlainSteps() {
        const int32_t s = mG.mShift;
        // The table stops at resolution 6. From 7 up, Run takes the steps itself and _Delta
        // divides.
        if (s >= kSplitResolutions) return;
        const int32_t unit = s > 0 ? 1 << s : 0;
        const int32_t factor = s < 0 ? 1 << -s : 1;
        const int32_t end = mState.mLineEnd;
        // The same limit as _Full: with 100 slots a pass may start at 90 values and end at 99 at
        // most, which is the last slot.
        const int32_t limit = mCapacity - 1 - kReserve;
        int32_t fracX = mState.mFracX;
        int32_t fracY = mState.mFracY;
        int32_t count = mBuffer[0];
        int32_t position = mState.mPosition;
        int32_t* values = mBuffer + 1;
        while (count <= limit && position < end) {
            const uint8_t b = _ByteAt(position);
            if (b == kSegmentEnd || b == kLineEnd || b == kWideStep) break;
            ++position;
            if (s > 0) {
                // One unit is enough: after a carry the remainder is below a unit and then gains
                // less than one, so it stays under two. At s = 2, x steps of 3 leave 3, then 6;
                // the third pass first pays out 1 and keeps 2, then adds its own 3.
                const int32_t cx = _WholeUnit(fracX, unit);
                const int32_t cy = _WholeUnit(fracY, unit);
                fracX -= cx * unit;
                fracY -= cy * unit;
                count = _Append(values, count, cx, cy);
                const tLineSplit& split = kSplits[s][b];
                fracX += split.mRemainderX;
                fracY += split.mRemainderY;
                count = _Append(values, count, split.mStepX, split.mStepY);
            } else {
                count = _Append(values, count, _SignedNibble(b >> 4) * factor,
                                _SignedNibble(b & 0xF) * factor);
            }
        }
        mState.mFracX = fracX;
        mState.mFracY = fracY;
        mBuffer[0] = count;
        if (position != mState.mPosition) ChartCursorSetPosition(mCursor, position);
        mState.mPosition = position;
    }

    // A remainder that reached a whole unit becomes a step of its own before the next byte.
    void _Carry() {
        if (mG.mShift <= 0) return;
        const int32_t unit = 1 << mG.mShift;
        const int32_t cx = _WholeUnit(mState.mFracX, unit);
        const int32_t cy = _WholeUnit(mState.mFracY, unit);
        mState.mFracX -= cx * unit;
        mState.mFracY -= cy * unit;
        _Step(cx, cy);
    }

    // Half a unit or more counts as a whole one, away from zero: at shift 2 a remainder of 2 gives
    // 1 and -1 gives 0.
    void _Round() {
        if (mG.mShift > 0) {
            const int32_t half = 1 << (mG.mShift - 1);
            auto rounded = [half](int32_t f) { return f >= half ? 1 : f <= -half ? -1 : 0; };
            _Step(rounded(mState.mFracX), rounded(mState.mFracY));
        }
        mState.mFracX = mState.mFracY = 0;
    }

    void _Delta(uint8_t b, bool wide, int32_t dx, int32_t dy) {
        const int32_t s = mG.mShift;
        if (s <= 0) {
            _Step(dx * (1 << -s), dy * (1 << -s));
            return;
        }
        int32_t stepX = 0, stepY = 0;
        // A wide step's byte is only its marker, so its table entry does not apply and dx and dy
        // are divided instead: 45 at shift 3 is step 5, remainder 5.
        if (!wide && s < kSplitResolutions) {
            const tLineSplit& split = kSplits[s][b];
            stepX = split.mStepX, stepY = split.mStepY;
            mState.mFracX += split.mRemainderX;
            mState.mFracY += split.mRemainderY;
        } else {
            const int32_t unit = 1 << s;
            stepX = dx / unit, stepY = dy / unit;
            mState.mFracX += dx % unit;
            mState.mFracY += dy % unit;
        }
        _Step(stepX, stepY);
    }

    // The section's bytes a block at a time: the byte at position, read with the block that
    // starts there when it lies outside the block held.
    uint8_t _ByteAt(int32_t position) {
        const int64_t at = int64_t{position} - mBlockStart;
        if (at >= 0 && at < kBlockBytes) return mBlock[static_cast<size_t>(at)];
        tChartCursor ahead = mCursor;
        ChartCursorSetPosition(ahead, position);
        // Cleared first, so a byte the read does not fill is 0 and not left over from the old
        // block.
        mBlock.fill(0);
        ChartReadBytes(ahead, kBlockBytes, mBlock.data());
        mBlockStart = position;
        return mBlock[0];
    }

    static constexpr int32_t kBlockBytes = 64;

    tChartCursor& mCursor;
    const tCellGeometry& mG;
    tChartLineState& mState;
    int32_t* mBuffer;
    int32_t mCapacity;
    std::array<uint8_t, kBlockBytes> mBlock{};
    // Position 0 then lies 65 bytes on, outside the 64 held, so the first lookup reads a block.
    int64_t mBlockStart = -kBlockBytes - 1;  // no block held
};

}  // namespace

const tLineSplit& LineSplit(int32_t shift, uint8_t byte) { return kSplits[shift][byte]; }

tChartStatus DecodePlainLines(tChartCursor& cursor, const tCellGeometry& geometry,
                              tChartLineState& state, int32_t* buffer, int32_t capacity) {
    return tLineDecoder(cursor, geometry, state, buffer, capacity).Run();
}

tChartStatus ChartEngineGetLines(const tChartViewRecord& view, tChartCursor& cursor,
                                 tChartLineState& state, bool first, int32_t type,
                                 int32_t* buffer, int32_t capacity) {
    buffer[0] = 0;
    if (!_ListType(type)) return kChartNotSectionKind;
    if (const tChartStatus magic = ChartEngineCheckMagic(view.mCell.mHandle);
        magic != kChartSuccess) {
        return magic;
    }
    const tCellGeometry geometry = CellGeometry(view);
    if (const tChartStatus checked = CheckCellGeometry(geometry); checked != kChartSuccess) {
        return checked;
    }
    if (first) {
        state = tChartLineState{};
        if (const tChartStatus found = FindCellSection(cursor, view.mCell, type);
            found != kChartSuccess) {
            return found;
        }
        // Types other than 1 have two bytes before the first line's head.
        if (type != 1) ChartCursorSkip(cursor, 2);
        state.mPosition = cursor.mPosition;
    }
    // A pass needs 10 slots, the count word and its 9 values. The state already holds the place to
    // read from, so the caller can go on with a larger buffer and first false.
    if (capacity < 1 + kReserve) return kChartListFull;
    return DecodePlainLines(cursor, geometry, state, buffer, capacity);
}
