/*
 * Decodes highway and exit records from an open cursor in three hops: a highway record gives the
 * position of its item array, an item gives a record offset and a definition index, and the exit
 * record is read over a copy of that definition's point style. The functions share the cursor's
 * one stream, and each seeks before it reads, so calls can be mixed freely as long as a highway
 * record is used with the map it came from.
 */
#include "search/exits/ExitRecords.h"

#include <algorithm>
#include <atomic>

#include "base/numeric/NumericHelpers.h"
#include "map/file/QV7Library.h"
#include "map/style/FeatureDefinition.h"
#include "map/style/ValueTable.h"

namespace {

constexpr int64_t kExitItemBytes = 8;
constexpr uint32_t kSecondWordsFlag = 0x1000;

std::atomic<int64_t> gExitReads{0};

// A position equal to the file size passes, because a record may end on the last byte of the file.
bool _Inside(const tFileStream& stream) { return stream.Position() <= stream.FileSize(); }

}  // namespace

int64_t ExitRecordReads() { return gExitReads.load(std::memory_order_relaxed); }

int32_t HighwayCount(const tIndexCursor& cursor) { return cursor.Count(tIndexKind::kHighways); }

bool ReadHighwayRecord(tIndexCursor& cursor, int32_t h, tHighwayRecord* out) {
    *out = tHighwayRecord();
    if (!cursor.SeekRecord(tIndexKind::kHighways, h)) return false;
    tFileStream& stream = cursor.Stream();
    uint32_t slot = 0, exits = 0;
    stream.ReadVarUInt32(&slot);
    stream.ReadVarUInt32(&exits);
    if (!_Inside(stream)) return false;
    // Every exit item takes 8 bytes of the file.
    if (int64_t{exits} > stream.BytesLeft() / kExitItemBytes) return false;
    out->mSlot = slot;
    out->mExitCount = static_cast<int32_t>(exits);
    out->mExits = stream.Position();
    return true;
}

bool ReadExitItem(tIndexCursor& cursor, const tHighwayRecord& highway, int32_t j, tExitItem* out) {
    *out = tExitItem();
    if (j < 0 || j >= highway.mExitCount) return false;
    tFileStream& stream = cursor.Stream();
    // With mExits at 1000, item 3 starts at 1024, and the file must hold at least 1032 bytes.
    const int64_t at = highway.mExits + kExitItemBytes * j;
    if (at + kExitItemBytes > stream.FileSize()) return false;
    stream.Seek(static_cast<int32_t>(at));
    stream.ReadUInt32(&out->mOffset);
    stream.ReadUInt16(&out->mFirst);
    stream.ReadUInt16(&out->mDefinition);
    return _Inside(stream);
}

bool ReadExitRecord(tIndexCursor& cursor, const tExitItem& item, tExitRecord* out) {
    *out = tExitRecord();
    if (!cursor.IsOpen()) return false;
    tQV7Library& map = *cursor.Library();
    // A negative definition count becomes 0 and refuses every index. An index that passes is below
    // the int16 maximum, so the cast that follows loses nothing.
    if (item.mDefinition >= static_cast<uint16_t>(std::max<int16_t>(map.DefinitionCount(), 0)))
        return false;
    const int16_t definitionIndex = static_cast<int16_t>(item.mDefinition);
    const tRefPtr<tFeatureDefinition> definition = map.GetFeatureDefinition(definitionIndex);
    const tPointStyle* style = definition ? definition->PointStyle() : nullptr;
    if (!style) return false;
    tFileStream& stream = cursor.Stream();
    const int64_t position = int64_t{map.DataBase()} + item.mOffset;
    if (position < 0 || position >= stream.FileSize()) return false;
    gExitReads.fetch_add(1, std::memory_order_relaxed);
    stream.Seek(static_cast<int32_t>(position));
    // The definition is shared, so the record is read into a copy and the style itself stays
    // unchanged.
    out->mRecord = *style;
    out->mRecord.mMapIndex = cursor.MapIndex();
    ReadStyleObject(stream, &out->mRecord);
    if (!_Inside(stream)) return false;

    tPointStyle& record = out->mRecord;
    out->mDefinition = definitionIndex;
    out->mFilePosition = static_cast<int32_t>(position);
    out->mFlags = record.StyleId() & ~uint32_t{tSerialRecord::kLoaded};
    record.GetLabel(&out->mNumberText);
    if (out->mFlags & kSecondWordsFlag) record.GetSecondLabel(&out->mSecondText);
    const tGeometry& geometry = record.mGeometry;
    // The fraction is cut off, so 12.9 gives mile 12. A mile of 0 can also mean that the record
    // has no value.
    const float value = tValueTable(geometry).ValueAt(0);
    out->mMile = value == tValueTable::kNoValue ? 0 : static_cast<int32_t>(value);
    out->mOrder = record.mLabelPart.mSecondWord;
    out->mHighwayNumber = record.mWord20;
    if (geometry.mCount > 0 && geometry.mPoints.Count() > 0) {
        // The products are formed in 64 bits; an easting then wraps around, while a northing is
        // clamped to the int32 range. A record without points keeps the default position.
        const int64_t factor = geometry.mValueWord;
        out->mPosition.mX = tMercatorPoint::WrapEasting(int64_t{geometry.mPoints[0].mX} * factor);
        out->mPosition.mY = SaturateToInt32(int64_t{geometry.mPoints[0].mY} * factor);
    }
    return true;
}

bool ReadExit(tIndexCursor& cursor, const tHighwayRecord& highway, int32_t j, tExitRecord* out) {
    tExitItem item;
    // ReadExitRecord clears the result itself, but it is not reached when the item fails, so the
    // clearing is done here.
    if (!ReadExitItem(cursor, highway, j, &item)) {
        *out = tExitRecord();
        return false;
    }
    return ReadExitRecord(cursor, item, out);
}

tString MileText(int32_t mile) {
    tString text;
    text.AppendInt(mile);
    return text;
}
