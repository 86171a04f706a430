/*
 * Finds the header record of a cell-indexed chart and copies its fields into a tChartHeaderRecord.
 * The magic is checked first, then the record is located and its length tested, and only then are
 * fields read. The small helpers read arrays, texts and points through one cursor that moves on
 * with each value, so the order of the calls is the file layout.
 */
#include "charts/engine/ChartHeaderRecord.h"

#include "charts/engine/ChartCellIndex.h"
#include "charts/engine/ChartRecord.h"

namespace {

constexpr int32_t kHeaderCode = 16;
constexpr int32_t kMagicBytes = 4;
constexpr int32_t kTextBytes = 8;

// The array size comes from the field itself, so resizing a field in the struct also shifts what
// is read after it.
template <int32_t N>
void _Words(tChartCursor& cursor, uint16_t (&words)[N]) {
    for (uint16_t& w : words) w = ChartReadU16(cursor);
}

template <int32_t N>
void _Values(tChartCursor& cursor, uint32_t (&values)[N]) {
    for (uint32_t& v : values) v = ChartReadU32(cursor);
}

void _Text(tChartCursor& cursor, char (&text)[kTextBytes + 1]) {
    for (int32_t i = 0; i < kTextBytes; ++i) text[i] = static_cast<char>(ChartReadU8(cursor));
    // The stored text may fill all 8 bytes without a zero, so the ninth is set here.
    text[kTextBytes] = '\0';
}

tChartPoint _Point(tChartCursor& cursor) {
    tChartPoint point;
    point.x = static_cast<int32_t>(ChartReadU32(cursor));
    point.y = static_cast<int32_t>(ChartReadU32(cursor));
    return point;
}

}  // namespace

tChartStatus ReadChartHeaderRecord(int32_t handle, tChartHeaderRecord* header) {
    *header = tChartHeaderRecord{};
    if (const tChartStatus magic = ChartEngineCheckIndexedMagic(handle); magic != kChartSuccess)
        return magic;
    tChartRecordCursor record;
    ChartCursorInit(record.mCursor, handle, 0);
    int32_t code = ChartReadRecordHead(record);
    // A first record without its key flag sends the search back to position 0; with the flag set,
    // that record must itself be the header.
    if (ChartRecordKeyFlagClear(record)) {
        ChartCursorSetPosition(record.mCursor, 0);
        code = ChartFindRecord(record, kHeaderCode);
    }
    // Also catches the 0 and kChartWalkEnded that a failed search returns.
    if (code != kHeaderCode) return kChartNoHeader;
    // The length is already cut at the chart's end, so a truncated file stops here. Magic and
    // fields together take 124 bytes, within the minimum.
    if (record.mLength < kChartHeaderMinBytes) return kChartShortHeader;
    tChartCursor& cursor = record.mCursor;
    ChartCursorSkip(cursor, kMagicBytes);
    header->mByte0 = ChartReadU8(cursor);
    header->mWord0 = ChartReadU16(cursor);
    header->mValue0 = ChartReadU32(cursor);
    _Words(cursor, header->mWords1);
    _Text(cursor, header->mText1);
    _Text(cursor, header->mText2);
    header->mSouthWest = _Point(cursor);
    header->mNorthEast = _Point(cursor);
    header->mWord2 = ChartReadU16(cursor);
    _Words(cursor, header->mWords3);
    header->mByte1 = ChartReadU8(cursor);
    _Words(cursor, header->mWords4);
    header->mBytes2[0] = ChartReadU8(cursor);
    header->mBytes2[1] = ChartReadU8(cursor);
    header->mWord5 = ChartReadU16(cursor);
    _Values(cursor, header->mValues6);
    header->mWord7 = ChartReadU16(cursor);
    header->mValue8 = ChartReadU32(cursor);
    header->mWord9 = ChartReadU16(cursor);
    return kChartSuccess;
}
