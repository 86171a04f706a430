/*
 * Finds the text of a numeric key in the text sets of a chart. Selecting a chart reads the list of
 * sets into the context's selection block and then notes the key range of the records 48 of the
 * current set, as many as fit. A lookup works from that block: it bisects the noted ranges, walks
 * the records where the ranges do not reach, and falls back to set 0. The ranges belong to one
 * set, so the set list must be read before they are built, and they must be built again when
 * mCurrentTextSet changes.
 */
#include "charts/engine/ChartTextSets.h"

#include <algorithm>

#include "charts/engine/ChartCellIndex.h"
#include "charts/engine/ChartReader.h"
#include "charts/engine/ChartRecord.h"
#include "charts/engine/S57StatusText.h"

namespace {

constexpr int32_t kTextSetsCode = 5;
constexpr int32_t kTextRangeCode = 48;
constexpr int32_t kTextSetEntryBytes = 7;
// The u16 key and u16 byte length in front of each text; the length does not count these four
// bytes.
constexpr int32_t kEntryHeadBytes = 4;
constexpr uint8_t kWideCharacters = 1;

// What a search looks for and where the answer goes. length holds the room in buffer on entry and
// is overwritten only on a hit, so a miss leaves the caller's room intact for another search.
struct tTextTarget {
    uint16_t key;
    bool wide;
    uint8_t* buffer;
    int32_t* length;
};

// Walks the entries of one record 48 from position to end; an entry that runs past the end
// ends the record.
tChartStatus _FindEntry(int32_t handle, int32_t position, int32_t end, const tTextTarget& t) {
    tChartCursor cursor;
    ChartCursorInit(cursor, handle, position);
    // Summed in 64 bits, as a position near the int32 limit would otherwise overflow and could
    // pass the test.
    while (int64_t{cursor.mPosition} + kEntryHeadBytes <= end) {
        const uint16_t key = ChartReadU16(cursor);
        const uint16_t bytes = ChartReadU16(cursor);
        if (int64_t{cursor.mPosition} + bytes > end) break;
        if (key != t.key) {
            ChartCursorSkip(cursor, bytes);
            continue;
        }
        // A room of zero or less stores nothing, but a matching key still counts as found, with
        // length 0.
        const int32_t room = *t.length > 0 ? *t.length : 0;
        int32_t stored = 0;
        if (t.wide) {
            // Copies whole cells only: with room for 5 bytes and a text of 8, two cells (4 bytes)
            // are stored. An odd last byte of the text is dropped too.
            for (int32_t c = 0; c < bytes / 2 && stored + 2 <= room; ++c) {
                const uint16_t cell = ChartReadU16(cursor);
                t.buffer[stored++] = static_cast<uint8_t>(cell);
                t.buffer[stored++] = static_cast<uint8_t>(cell >> 8);
            }
        } else {
            for (; stored < bytes && stored < room; ++stored)
                t.buffer[stored] = ChartReadU8(cursor);
        }
        *t.length = stored;
        return kChartSuccess;
    }
    return kChartTextNotFound;
}

// Walks the sibling records of a text set from position.
tChartStatus _LinearSearch(int32_t handle, int32_t position, const tTextTarget& t) {
    // The guard is asked before each record head is read, so it can stop a walk whose positions
    // come from the file.
    tChartWalkGuard guard(handle);
    tChartRecordCursor record;
    ChartCursorInit(record.mCursor, handle, position);
    while (guard.Allows(record.mCursor.mPosition)) {
        const int32_t code = ChartReadRecordHead(record);
        if (code == 0) break;
        // The first record whose range covers the key decides the result: if its entries lack the
        // key, later siblings are not tried. Records of other codes are passed over.
        if (code == kTextRangeCode) {
            const uint16_t lowest = ChartReadU16(record.mCursor);
            const uint16_t highest = ChartReadU16(record.mCursor);
            if (t.key >= lowest && t.key <= highest)
                return _FindEntry(handle, record.mCursor.mPosition, record.mDataEnd, t);
        }
        // Moves to the next sibling from the record's end, however much of the record was read.
        record.mCursor.mPosition = record.mDataEnd;
    }
    return kChartTextNotFound;
}

// Needs ranges that ascend and do not overlap; they are kept in file order and not sorted. With
// 10-19, 20-29 and 30-39, key 35 tries mid 1 first, moves low to 2 and hits there. A key in a gap
// between ranges ends with low above high and is not found.
tChartStatus _Bisect(const tChartSelection& selection, const tTextTarget& t) {
    int32_t low = 0;
    int32_t high = selection.mRangeCount - 1;
    while (low <= high) {
        const int32_t mid = (low + high + 1) / 2;
        const tChartTextRange& range = selection.mRanges[mid];
        if (t.key < range.mLowest) {
            high = mid - 1;
        } else if (t.key <= range.mHighest) {
            return _FindEntry(selection.mHandle, range.mEntries, range.mEnd, t);
        } else {
            low = mid + 1;
        }
    }
    return kChartTextNotFound;
}

}  // namespace

// Handle -1 makes the next selection read its chart afresh, and the zero counts leave only the
// built-in texts to look up. mCurrentTextSet keeps its value, so the same set number applies to
// the next chart.
void ChartEngineResetSelection(tChartEngineContext& context) {
    context.mSelection.mHandle = -1;
    context.mSelection.mTextSetCount = 0;
    context.mSelection.mRangeCount = 0;
    context.mSelection.mDictionaryFull = 0;
}

tChartStatus ChartEngineSelectChart(tChartEngineContext& context, int32_t handle,
                                    tChartSelection** selection) {
    tChartSelection& s = context.mSelection;
    *selection = &s;
    // -1 is the mark of a reset selection, so it never counts as already selected.
    if (handle == s.mHandle && handle != -1) return kChartSuccess;
    s.mHandle = handle;
    // The sets come first: indexing checks mCurrentTextSet against their count and starts at the
    // position read here.
    const tChartStatus status = ChartEngineReadTextSets(s);
    if (status != kChartSuccess) return status;
    return ChartEngineIndexTextSet(s);
}

tChartStatus ChartEngineReadTextSets(tChartSelection& selection) {
    selection.mTextSetCount = 0;
    if (const tChartStatus magic = ChartEngineCheckIndexedMagic(selection.mHandle);
        magic != kChartSuccess)
        return magic;
    tChartRecordCursor record;
    ChartCursorInit(record.mCursor, selection.mHandle, 0);
    if (ChartFindRecord(record, kTextSetsCode) != kTextSetsCode) return kChartNoTextSets;
    tChartCursor& cursor = record.mCursor;
    // Stops at a full table or at the last whole entry: 17 bytes of data give two sets, and the 3
    // bytes left over are ignored.
    while (selection.mTextSetCount < kMaxTextSets &&
           int64_t{cursor.mPosition} + kTextSetEntryBytes <= record.mDataEnd) {
        tChartTextSet& set = selection.mTextSets[selection.mTextSetCount++];
        set.mId[0] = ChartReadU8(cursor);
        set.mId[1] = ChartReadU8(cursor);
        set.mCharacterWidth = ChartReadU8(cursor);
        set.mPosition = static_cast<int32_t>(ChartReadU32(cursor));
    }
    return kChartSuccess;
}

tChartStatus ChartEngineIndexTextSet(tChartSelection& selection) {
    selection.mRangeCount = 0;
    selection.mDictionaryFull = 0;
    selection.mResumePosition = 0;
    const int32_t current = selection.mCurrentTextSet;
    if (current < 0 || current >= selection.mTextSetCount) return kChartNoSuchTextSet;
    tChartWalkGuard guard(selection.mHandle);
    tChartRecordCursor record;
    ChartCursorInit(record.mCursor, selection.mHandle, selection.mTextSets[current].mPosition);
    while (guard.Allows(record.mCursor.mPosition)) {
        // Kept from before the head is read, because a walk that resumes here has to read this
        // record's head again.
        const int32_t head = record.mCursor.mPosition;
        const int32_t code = ChartReadRecordHead(record);
        if (code == 0) break;
        if (code == kTextRangeCode) {
            // Tested before a slot is taken. The ranges gathered so far stay usable in spite of
            // the status, and the resume position lets a lookup go on from the first record that
            // did not fit.
            if (selection.mRangeCount >= kMaxTextRanges) {
                selection.mDictionaryFull = 1;
                selection.mResumePosition = head;
                return kChartDictionaryFull;
            }
            tChartTextRange& range = selection.mRanges[selection.mRangeCount++];
            range.mLowest = ChartReadU16(record.mCursor);
            range.mHighest = ChartReadU16(record.mCursor);
            // With both bounds read, the cursor stands on the first entry, so a lookup can start
            // there without reading the head again.
            range.mEntries = record.mCursor.mPosition;
            range.mEnd = record.mDataEnd;
        }
        record.mCursor.mPosition = record.mDataEnd;
    }
    return kChartSuccess;
}

tChartStatus ChartEngineGetText(const tChartSelection& selection, uint16_t key, uint8_t* buffer,
                                int32_t* length) {
    // Built-in keys never touch the chart, so they work with nothing selected. The text is cut to
    // the room and stored without a closing zero.
    if (key < kChartBuiltInTextKeys) {
        const char* text = S57StatusText(key);
        const int32_t room = *length > 0 ? *length : 0;
        int32_t stored = 0;
        for (; text[stored] != '\0' && stored < room; ++stored)
            buffer[stored] = static_cast<uint8_t>(text[stored]);
        *length = stored;
        return kChartBuiltInText;
    }
    const int32_t room = *length;
    const int32_t current = selection.mCurrentTextSet;
    tChartStatus status = kChartTextNotFound;
    if (current >= 0 && current < selection.mTextSetCount) {
        const tChartTextSet& set = selection.mTextSets[current];
        const tTextTarget target{key, set.mCharacterWidth == kWideCharacters, buffer, length};
        const int32_t count = selection.mRangeCount;
        // Above the last noted range the dictionary cannot answer. If it filled up, the walk
        // starts at the first record left out: with a last highest key of 500, key 620 is sought
        // from there on. Otherwise the walk covers the whole set, as it does when no range was
        // noted.
        if (count == 0 || key > selection.mRanges[count - 1].mHighest) {
            const int32_t from =
                selection.mDictionaryFull ? selection.mResumePosition : set.mPosition;
            status = _LinearSearch(selection.mHandle, from, target);
        } else {
            status = _Bisect(selection, target);
        }
    }
    // Set 0 is the fallback, also when the current set number is out of range. The ranges describe
    // the current set only, so set 0 is walked record by record. With set 0 current, it has been
    // searched already.
    if (status == kChartTextNotFound && current != 0 && selection.mTextSetCount > 0) {
        const tChartTextSet& set = selection.mTextSets[0];
        *length = room;
        const tTextTarget target{key, set.mCharacterWidth == kWideCharacters, buffer, length};
        status = _LinearSearch(selection.mHandle, set.mPosition, target);
    }
    if (status == kChartTextNotFound) *length = 0;
    return status;
}

bool ChartEngineTextOf(const tChartSelection& selection, uint16_t key, char* buffer, int32_t max) {
    if (max < 1) return false;
    buffer[0] = '\0';
    // A buffer of one byte has room for the closing zero alone, so it gets an empty text.
    if (max < 2) return false;
    constexpr int32_t kMaxBytes = 2048;
    uint8_t bytes[kMaxBytes] = {};
    // Asks for two bytes per character so that a wide text can fill the buffer: max 10 gives 18
    // bytes, or nine cells. For a narrow text the loop below stops at max - 1 characters.
    int32_t length = std::min<int32_t>(kMaxBytes, 2 * (max - 1));
    const tChartStatus status = ChartEngineGetText(selection, key, bytes, &length);
    if (status == kChartTextNotFound) return false;
    length = std::clamp<int32_t>(length, 0, kMaxBytes);
    const int32_t set = selection.mCurrentTextSet;
    const bool wide = status != kChartBuiltInText && set >= 0 && set < selection.mTextSetCount &&
                      selection.mTextSets[set].mCharacterWidth == 1;
    int32_t n = 0;
    for (int32_t i = 0; i < length && n < max - 1; i += wide ? 2 : 1) {
        if (bytes[i] == 0) break;
        buffer[n++] = static_cast<char>(bytes[i]);
    }
    buffer[n] = '\0';
    return n > 0;
}
