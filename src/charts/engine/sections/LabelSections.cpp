/*
 * Reads label and point sections into int32 lists in drawing units, and turns finished lists in
 * place. A read with first set looks the section up and resets the state; after that the state
 * says where to go on, and the cursor is placed from it. When a list fills, the state stays at the
 * entry that did not fit, so a call with first false begins with that entry. The rotation
 * functions expect the layout the readers write.
 */
#include "charts/engine/sections/LabelSections.h"

#include <cstddef>
#include <vector>

#include "charts/engine/ChartCellDirectory.h"
#include "charts/engine/view/ChartRotation.h"
#include "charts/engine/view/ChartViewSelect.h"

namespace {

constexpr int32_t kPointKind = 4;
constexpr int32_t kLabelReserve = 10;
constexpr int32_t kPointReserve = 2;
constexpr int32_t kBlockHeadBytes = 4;
constexpr int32_t kLabelHeadBytes = 5;
constexpr int32_t kBaseUnit = 256;
constexpr uint8_t kLastCharacter = 0x80;

tChartStatus _Checks(const tChartViewRecord& view, tCellGeometry* geometry) {
    if (const tChartStatus magic = ChartEngineCheckMagic(view.mCell.mHandle);
        magic != kChartSuccess) {
        return magic;
    }
    *geometry = CellGeometry(view);
    return CheckCellGeometry(*geometry);
}

// Decodes a sign and magnitude nibble in steps of 4, from -28 to 28: 0xB has magnitude 3 and the
// sign bit, so it gives -12.
int32_t _Offset(uint32_t bits) {
    const int32_t v = static_cast<int32_t>(bits & 7) * 4;
    return (bits & 8) ? -v : v;
}

}  // namespace

bool LabelSectionKind(int32_t kind) {
    return kind == 2 || kind == 3 || (kind >= 5 && kind <= 13) || kind == 30 || kind == 31 ||
           (kind >= 100 && kind <= 110);
}

tChartStatus ReadCellLabels(const tChartViewRecord& view, tChartCursor& cursor,
                            tChartSectionState& state, bool first, int32_t kind, int32_t* list,
                            int32_t capacity) {
    list[0] = 0;
    if (!LabelSectionKind(kind)) return kChartNotSectionKind;
    tCellGeometry g;
    if (const tChartStatus checked = _Checks(view, &g); checked != kChartSuccess) return checked;
    if (first) {
        state = tChartSectionState{};
        if (const tChartStatus found = FindCellSection(cursor, view.mCell, kind);
            found != kChartSuccess) {
            return found;
        }
        state.mPosition = cursor.mPosition;
        state.mEnd = state.mPosition;  // no block open
    }
    const int32_t b = g.mShift;
    // Each of the low bits of a label's levels byte stands for one shift: shift 3 tests 0x08, and
    // negative shifts share bit 0 with shift 0. The geometry check caps the shift at 6, so bit 7
    // is not tested here and is passed on in the flags.
    const uint32_t levelBit = 1u << (b <= 0 ? 0 : b);
    const int64_t chartEnd = ChartBytes(view.mCell.mHandle);
    std::vector<uint8_t> characters;
    while (state.mDone == 0) {
        if (state.mPosition >= state.mEnd) {
            // The next block: its length, then its base.
            ChartCursorSetPosition(cursor, state.mPosition);
            const int64_t start = state.mPosition;
            if (chartEnd - start < 2) return state.mDone = 1, kChartSectionBroken;
            const uint16_t length = ChartFileReadU16(cursor);
            if (length == 0) {
                state.mDone = 1;
                break;
            }
            // The length counts from the block's own start, head included, so a value from 1 to 3
            // cannot be a block.
            if (length < kBlockHeadBytes || start + length > chartEnd) {
                state.mDone = 1;
                return kChartSectionBroken;
            }
            state.mBaseX = ChartFileReadU8(cursor) * kBaseUnit;
            state.mBaseY = ChartFileReadU8(cursor) * kBaseUnit;
            state.mEnd = static_cast<int32_t>(start + length);
            state.mPosition = cursor.mPosition;
            const int64_t bx = int64_t{state.mBaseX} - g.mOriginX;
            const int64_t by = int64_t{state.mBaseY} - g.mOriginY;
            // A base outside the cell skips the whole block: with the position at the end, the
            // next pass opens the following one. A base on the far edge is still read.
            if (bx < 0 || bx > g.mWidth || by < 0 || by > g.mHeight) state.mPosition = state.mEnd;
            continue;
        }
        // One label: its head, then its characters up to the one with bit 7 set. A label that
        // runs past its block's end ends the block.
        ChartCursorSetPosition(cursor, state.mPosition);
        if (state.mEnd - state.mPosition < kLabelHeadBytes + 1) {
            state.mPosition = state.mEnd;
            continue;
        }
        const uint8_t levels = ChartFileReadU8(cursor);
        const uint8_t x = ChartFileReadU8(cursor);
        const uint8_t y = ChartFileReadU8(cursor);
        const uint8_t style = ChartFileReadU8(cursor);
        const uint8_t offsets = ChartFileReadU8(cursor);
        characters.clear();
        bool ended = false;
        while (cursor.mPosition < state.mEnd) {
            const uint8_t c = ChartFileReadU8(cursor);
            characters.push_back(c);
            if (c & kLastCharacter) {
                ended = true;
                break;
            }
        }
        if (!ended) {
            state.mPosition = state.mEnd;
            continue;
        }
        const int32_t next = cursor.mPosition;
        if ((levels & levelBit) == 0) {
            state.mPosition = next;
            continue;
        }
        // Characters are packed four to a word, rounded up: 5 characters take 2 words, which with
        // the 5 values makes 7.
        const int32_t words = static_cast<int32_t>((characters.size() + 3) / 4) + kLabelValues;
        if (list[0] + words > capacity - kLabelReserve) {
            // A label too long for even an empty list is passed over, so a resumed read moves on.
            if (list[0] == 0) {
                state.mPosition = next;
                continue;
            }
            // The position still points at this label's head, so the next call reads it again.
            return kChartListFull;
        }
        int32_t* out = list + 1 + list[0];
        for (int32_t w = 0; w < words - kLabelValues; ++w) {
            uint32_t word = 0;
            for (int32_t k = 0; k < 4; ++k) {
                const size_t at = static_cast<size_t>(4 * w + k);
                if (at < characters.size()) word |= uint32_t{characters[at]} << (8 * k);
            }
            out[w] = static_cast<int32_t>(word);
        }
        int32_t* values = out + words - kLabelValues;
        values[0] = ShiftToDrawing(int64_t{state.mBaseX} + x - g.mOriginX, b);
        values[1] = ShiftToDrawing(int64_t{state.mBaseY} + y - g.mOriginY, b);
        // Style bit 7 goes to bit 0, style bits 0 and 1 go to bits 1 and 2, and levels bit 7 stays
        // in place: style 0x82 with levels 0x81 gives 0x85.
        values[2] = ((style >> 7) & 1) | ((style & 3) << 1) | (levels & 0x80);
        values[3] = _Offset(offsets & 0xF);
        values[4] = _Offset(offsets >> 4);
        list[0] += words;
        state.mPosition = next;
    }
    return kChartSuccess;
}

tChartStatus ReadContextLabels(tChartEngineContext& context, int32_t kind, bool first,
                               int32_t* list, int32_t capacity) {
    list[0] = 0;
    if (context.mView.mCell.mNumber == -1) return kChartNoView;
    tChartCursor cursor;
    // A first read sets this cursor up again from the cell; a resumed one takes its place from the
    // context's label state.
    ChartCursorInit(cursor, context.mView.mCell.mHandle, context.mLabels.mPosition);
    return ReadCellLabels(context.mView, cursor, context.mLabels, first, kind, list, capacity);
}

tChartStatus ReadCellPoints(const tChartViewRecord& view, tChartCursor& cursor,
                            tChartSectionState& state, bool first, int32_t* list,
                            int32_t capacity) {
    list[0] = 0;
    tCellGeometry g;
    if (const tChartStatus checked = _Checks(view, &g); checked != kChartSuccess) return checked;
    if (first) {
        state = tChartSectionState{};
        if (const tChartStatus found = FindCellSection(cursor, view.mCell, kPointKind);
            found != kChartSuccess) {
            return found;
        }
        const int32_t count = ChartFileReadU16(cursor);
        state.mPosition = cursor.mPosition;
        // The count is of 16-bit values, so a pair takes four bytes and an odd value at the end is
        // left unread.
        state.mEnd = state.mPosition + 2 * count;
    }
    ChartCursorSetPosition(cursor, state.mPosition);
    while (state.mPosition + 4 <= state.mEnd) {
        // Tested before the pair is read, so the position stays on it. The pairs left may all lie
        // outside the cell, and the next call then succeeds with an empty list.
        if (list[0] + 2 > capacity - kPointReserve) return kChartListFull;
        const int64_t x = int64_t{ChartFileReadU16(cursor)} - g.mOriginX;
        const int64_t y = int64_t{ChartFileReadU16(cursor)} - g.mOriginY;
        state.mPosition = cursor.mPosition;
        // Points on the cell's edge are dropped, unlike label block bases, and the position has
        // already moved past them.
        if (x <= 0 || x >= g.mWidth || y <= 0 || y >= g.mHeight) continue;
        list[1 + list[0]] = ShiftToDrawing(x, g.mShift);
        list[2 + list[0]] = ShiftToDrawing(y, g.mShift);
        list[0] += 2;
    }
    state.mDone = 1;
    return kChartSuccess;
}

void RotateLabelList(const tChartRotation& rotation, int32_t* list) {
    if (RotationWholeDegrees(rotation) == 0) return;
    tChartRotation aboutOrigin = rotation;
    // The last two values of a label are a displacement, not a place, so they turn without centre
    // or offset; with them, the label would be shifted a second time.
    aboutOrigin.mCentreX = aboutOrigin.mCentreY = aboutOrigin.mOffsetX = aboutOrigin.mOffsetY = 0;
    const int32_t count = list[0];
    int32_t at = 0;
    while (at < count) {
        // The characters: words up to the one holding the last character.
        bool last = false;
        // Only character words are scanned for bit 7; the five values may have that bit set too,
        // so they are stepped over by count.
        while (at < count && !last) {
            const uint32_t word = static_cast<uint32_t>(list[1 + at++]);
            for (int32_t k = 0; k < 4; ++k) last = last || ((word >> (8 * k)) & kLastCharacter);
        }
        if (at + kLabelValues > count) return;
        int32_t* v = list + 1 + at;
        const tRotatedPoint anchor = RotatePoint(rotation, {v[0], v[1]}, true);
        const tRotatedPoint offset = RotatePoint(aboutOrigin, {v[3], v[4]}, true);
        v[0] = anchor.x, v[1] = anchor.y, v[3] = offset.x, v[4] = offset.y;
        at += kLabelValues;
    }
}

void RotatePointList(const tChartRotation& rotation, int32_t* list) {
    RotatePoints(rotation, list + 1, list[0] / 2, true);
}
