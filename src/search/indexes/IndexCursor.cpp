/*
 * Turns an entry number of a name index into a stream position in the map file. Opening takes the
 * table positions from the map and keeps only the tables that fit the file; seeking goes through
 * an entry's offset and leaves the stream at its record for the caller to read. There is one
 * stream per cursor, so a record must be read before the next seek.
 */
#include "search/indexes/IndexCursor.h"

#include <atomic>

namespace {

constexpr int64_t kOffsetBytes = 4;

std::atomic<int64_t> gRecordReads{0};

}  // namespace

int64_t IndexRecordReads() { return gRecordReads.load(std::memory_order_relaxed); }

// The sums are made in 64 bits so that large file values cannot wrap past the check. A refused
// table has count 0, which makes SeekRecord refuse every entry.
tIndexTable tIndexCursor::_Checked(int64_t count, int64_t table, int64_t base) const {
    const int64_t size = mStream.FileSize();
    if (count <= 0 || table <= 0 || base < 0 || base > size || table + kOffsetBytes * count > size)
        return tIndexTable();
    return tIndexTable{static_cast<int32_t>(count), table, base};
}

bool tIndexCursor::Open(int16_t mapIndex, const tRefPtr<tQV7Library>& map) {
    // Cleared first, so a cursor whose reopening fails does not still answer for its former map.
    mMap = tRefPtr<tQV7Library>();
    mStreetNames = mCities = mHighways = tIndexTable();
    mStream.Close();
    if (!map || !mStream.OpenById(map->FileId(), true)) return false;
    mMapIndex = mapIndex;
    mMap = map;
    mStream.SetVersion(map->Version());

    // Slot 0 of the street-name table is no entry: entry e is slot e + 1.
    mStreetNames = _Checked(int64_t{map->TextRecordCount()} - 1,
                            int64_t{map->TextRecordOffsets()} + kOffsetBytes, map->IndexBase());
    mCities = _Checked(map->NameCount(), map->NameOffsets(), map->NameRecords());
    // The highway block's offset table ends where its records begin.
    if (map->FirstIndexOffsets() > 0 && map->FirstIndexEnd() >= map->FirstIndexOffsets())
        mHighways =
            _Checked((int64_t{map->FirstIndexEnd()} - map->FirstIndexOffsets()) / kOffsetBytes,
                     map->FirstIndexOffsets(), map->FirstIndexEnd());
    return true;
}

const tIndexTable& tIndexCursor::Table(tIndexKind kind) const {
    switch (kind) {
        case tIndexKind::kStreetNames:
            return mStreetNames;
        case tIndexKind::kCities:
            return mCities;
        case tIndexKind::kHighways:
            break;
    }
    return mHighways;
}

bool tIndexCursor::SeekRecord(tIndexKind kind, int32_t entry) {
    const tIndexTable& table = Table(kind);
    if (!mMap || entry < 0 || entry >= table.mCount) return false;
    gRecordReads.fetch_add(1, std::memory_order_relaxed);
    mStream.Seek(static_cast<int32_t>(table.mTable + kOffsetBytes * entry));
    uint32_t offset = 0;
    mStream.ReadUInt32(&offset);
    // With the table at 100 and the base at 400, entry 3 has its offset at 112; an offset of 50
    // leads to 450.
    const int64_t position = table.mBase + offset;
    if (position >= mStream.FileSize()) return false;
    mStream.Seek(static_cast<int32_t>(position));
    return true;
}
