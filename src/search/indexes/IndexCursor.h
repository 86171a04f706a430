// One open map file as the name indexes read it: its stream and the street-name, city and
// highway tables, each checked against the file's size when the cursor opens (a table that
// would pass the end of the file counts as empty). The fetch forms of the entry readers take a
// cursor as their context. Open a cursor only inside a map-list read section.
#pragma once

#include <cstdint>

#include "kernel/memory/RefPtr.h"
#include "map/file/QV7Library.h"
#include "storage/flash/FileStream.h"

enum class tIndexKind : uint8_t { kStreetNames, kCities, kHighways };

// One index of a map: entry e's uint32 offset lies at mTable + 4e and its record at
// mBase + that offset.
struct tIndexTable {
    int32_t mCount = 0;
    int64_t mTable = 0;
    int64_t mBase = 0;
};

class tIndexCursor {
public:
    tIndexCursor() = default;
    tIndexCursor(const tIndexCursor&) = delete;
    tIndexCursor& operator=(const tIndexCursor&) = delete;

    // Opens a stream on the map's file and works out its tables; false (and every table
    // empty) when there is no map or its file cannot be opened.
    bool Open(int16_t mapIndex, const tRefPtr<tQV7Library>& map);

    bool IsOpen() const { return mMap != nullptr; }
    int16_t MapIndex() const { return mMapIndex; }
    const tQV7Library& Map() const { return *mMap; }
    const tRefPtr<tQV7Library>& Library() const { return mMap; }
    const tIndexTable& Table(tIndexKind kind) const;
    int32_t Count(tIndexKind kind) const { return Table(kind).mCount; }

    // Seeks to the record of an entry; false when the entry is outside the table or its
    // offset or record lies outside the file.
    bool SeekRecord(tIndexKind kind, int32_t entry);
    // True when the last reads stayed inside the file.
    bool InsideFile() const { return mStream.Position() <= mStream.FileSize(); }
    tFileStream& Stream() { return mStream; }

private:
    tIndexTable _Checked(int64_t count, int64_t table, int64_t base) const;

    int16_t mMapIndex = -1;
    tRefPtr<tQV7Library> mMap;
    tFileStream mStream;
    tIndexTable mStreetNames;
    tIndexTable mCities;
    tIndexTable mHighways;
};

// Counts the records the index readers have read since the program started (for the
// benchmarks).
int64_t IndexRecordReads();
