// The tide and tidal-stream station database stored in a chart: where it is (inside a plain
// cartridge, or a database of its own at a base the chart's record 6 lists), its container of
// sections, and the lookups by area, index and station number. Every lookup re-reads the chart
// through the engine's read callbacks; nothing is cached. The caller owns each tChartStationDb
// (one per task that uses it), so tasks of different priority never share one.
#pragma once

#include <cstdint>

#include "charts/engine/ChartReader.h"
#include "charts/stations/StationStatus.h"

inline constexpr int32_t kStationSectionTypes = 15;  // types 0 to 14; 2 to 14 are used
inline constexpr int32_t kStationKindAny = 7;
inline constexpr int32_t kStationIndexStandard = 1;     // only stations without a reference
inline constexpr int32_t kStationIndexSubordinate = 2;  // only stations with one
inline constexpr int32_t kStationIndexAll = 3;
inline constexpr int32_t kStationSourceCartridge = 1;
inline constexpr int32_t kStationSourceOwnBase = 2;
inline constexpr int32_t kStationTideKind = 5;
inline constexpr int32_t kStationStreamKind = 6;

struct tChartStationSection {
    int32_t mStart = 0;  // chart position of the section's length word; 0 absent
    int32_t mEnd = 0;
    int32_t mCount = 0;
    int32_t mSize = 0;
};

struct tChartStationDb {
    int32_t mHandle = -1;
    int32_t mSourceMode = kStationSourceCartridge;
    int32_t mSourceBase = 0;
    int32_t mBase = 0;
    int32_t mKindFilter = 0;
    int32_t mIndexMode = kStationIndexAll;
    int32_t mFirst = 0;  // first and last passing type-9 entries (1-based; 0 none)
    int32_t mLast = 0;
    int32_t mPrevious = 0;
    int32_t mNext = 0;
    tChartStationSection mSections[kStationSectionTypes];
    tChartStationSection mStrings;
    int32_t mHostZone = 0;            // seconds east of UTC of the host's times
    double mDirectionCorrection = 0;  // degrees added to current directions
};

struct tStationRect {
    int32_t mX1 = 0;
    int32_t mY1 = 0;
    int32_t mX2 = 0;
    int32_t mY2 = 0;
};

// Where a rectangle search stands between calls: the type-8 records still to list. A wrapped
// rectangle is two ranges; the second is listed after the first.
struct tStationRange {
    int32_t mFirst = 0;  // 0-based type-8 record indices, inclusive; mFirst > mLast when done
    int32_t mLast = -1;
    int32_t mSecondFirst = 0;
    int32_t mSecondLast = -1;
};

void StationDbInit(tChartStationDb& db);
void StationDbSetSource(tChartStationDb& db, int32_t mode, int32_t base);
int32_t StationDbSourceMode(const tChartStationDb& db);
int32_t StationDbSourceBase(const tChartStationDb& db);
// The host's zone, HHMMSS east of UTC.
void StationDbSetHostZone(tChartStationDb& db, int32_t hhmmss);

// The bases listed in the chart's record 6, one after the other.
struct tStationDbList {
    tChartCursor mCursor;
    int32_t mEnd = 0;
};
tChartStatus StationDbListOpen(tStationDbList& list, int32_t handle);
tChartStatus StationDbListNext(tStationDbList& list, int32_t* base);

tChartStatus StationDbOpen(tChartStationDb& db, int32_t handle);
tChartStatus StationDbFindSection(const tChartStationDb& db, int32_t type, int32_t* start);
tChartStatus StationDbReady(const tChartStationDb& db);

tChartStatus StationDbSetKind(tChartStationDb& db, int32_t kind);
tChartStatus StationDbSetFilter(tChartStationDb& db, int32_t kind, int32_t mode, int32_t* first);
// The next (or previous) passing type-9 entry after (before) entry; its station number.
tChartStatus StationDbStep(tChartStationDb& db, int32_t entry, bool forward, int32_t* found,
                           int32_t* number);

// Lists at most max station numbers; a new search finds the range first.
tChartStatus StationsInRect(tChartStationDb& db, const tStationRect& rect, bool newSearch,
                            tStationRange& range, int32_t* list, int32_t max, int32_t* count);

tChartStatus StationKind(const tChartStationDb& db, int32_t number, int32_t* kind);
tChartStatus StationName(const tChartStationDb& db, int32_t number, char* text, int32_t size);
tChartStatus StationPosition(const tChartStationDb& db, int32_t number, int32_t* x, int32_t* y);
tChartStatus StationPositionAdjusted(const tChartStationDb& db, int32_t number, int32_t* x,
                                     int32_t* y);
tChartStatus StationReference(const tChartStationDb& db, int32_t number, int32_t* reference);
tChartStatus StationItemValue(const tChartStationDb& db, int32_t number, int32_t itemId,
                              uint32_t* value);

tChartStatus StationDbMapKey(const tChartStationDb& db, int32_t type, int32_t* itemId);
tChartStatus StationDbDataSection(const tChartStationDb& db, int32_t itemId, int32_t* start);

// A prediction record of a data section: its flags word and link.
struct tStationDataHeader {
    uint32_t mFlags = 0;
    uint32_t mLinkFirst = 0;
    uint32_t mReference = 0;  // offset of the reference's record in the same section; 0 none
    uint32_t mLength = 0;     // the data blob's length (the link's last u16)
};
tChartStatus StationDataRecord(const tChartStationDb& db, int32_t itemId, uint32_t offset,
                               tStationDataHeader* header);
// Copies data bytes from position (advanced by the bytes copied), at most max.
tChartStatus StationDataBlob(const tChartStationDb& db, int32_t itemId, uint32_t offset,
                             int32_t* position, uint8_t* bytes, int32_t max, int32_t* copied);

tChartStatus ConstituentBlobRead(const tChartStationDb& db, int32_t id, uint8_t* bytes, int32_t max,
                                 int32_t* copied);
tChartStatus ConstituentBlobReadAt(const tChartStationDb& db, int32_t id, int32_t offset,
                                   int32_t max, uint8_t* bytes, int32_t* copied);

// Low-level reads for the label code: a u16 or u32 at a chart position.
uint16_t StationDbU16(const tChartStationDb& db, int64_t position);
uint32_t StationDbU32(const tChartStationDb& db, int64_t position);
// The chart position of record index (1-based) of a section; 0 when outside.
int64_t StationDbRecordAt(const tChartStationSection& section, int64_t index);
// Reads the source's check words again.
tChartStatus StationDbCheck(const tChartStationDb& db);
