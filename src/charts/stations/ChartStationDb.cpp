/*
 * Opens the station database held in a chart and answers lookups in it by area, index entry and
 * station number. StationDbOpen checks the container and keeps each known section's bounds in
 * tChartStationDb; the lookups then follow offsets counted from a section's start and read the
 * words from the chart. The station table ties the sections together: its records lead to a
 * station's main record, position and name entry, and position and name records lead back to it.
 * Set the source before opening, and the filter after it, because listing and stepping go by the
 * kind and index mode stored in the database.
 */
#include "charts/stations/ChartStationDb.h"

#include <algorithm>
#include <climits>
#include <limits>

#include "charts/engine/ChartRecord.h"
#include "charts/engine/ChartTableTrig.h"

namespace {

// Cartridge header of the in-cartridge source.
constexpr uint16_t kCartridgeHeaderLength = 58;
// The header's last four bytes, 54 to 57, hold the container's position as a u32.
constexpr int32_t kCartridgeBaseAt = 54;
// The two check words stand at chart positions 4 and 6, inside the header.
constexpr uint16_t kCartridgeCheck1 = 0x9753;
constexpr uint16_t kCartridgeCheck2 = 0x8642;
// A database of its own.
constexpr uint32_t kOwnBaseCheck = 0x081273ab;
constexpr int32_t kListRecordCode = 6;

// Container and section heads.
constexpr int32_t kSectionCountAt = 10;
// One u32 per section, counted from the container's base, not from the start of the chart.
constexpr int32_t kSectionOffsetsAt = 12;
// Types 2 to 10 are nine sections, so a container with fewer cannot hold the required ones.
constexpr int32_t kFewestSections = 9;
// A section starts with its length (u32 at 0), type (u16 at 4), record size (u16 at 8) and record
// count (u16 at 10); the records follow from byte 12.
constexpr int32_t kSectionHeadBytes = 12;
constexpr int32_t kFirstRequired = 2;
// Types 11 and 12 may be absent; StationDbReady tells whether the key map, type 11, is there.
constexpr int32_t kLastRequired = 10;

// The values are the type words in the section heads and also the indices into mSections.
enum : int32_t {
    kStringDirectory = 2,
    kLabelGroups = 6,
    kLabelItems = 7,
    kPositions = 8,
    kNameIndex = 9,
    kStationTable = 10,
    kKeyMap = 11,
    kConstituents = 12,
};

// Kind word, two signed position corrections and the item count, each 16 bits; the items follow
// directly, each a u16 id and a u32 value.
constexpr int32_t kMainRecordHeadBytes = 8;
constexpr int32_t kItemBytes = 6;

// Longitudes as chart Mercator x: the half and whole circumference of the engine's sphere.
constexpr int64_t kHalfCircle = 20038300;
constexpr int64_t kWholeCircle = 40076600;

// Kind word bits 5 to 11 to station kinds 1 to 6.
int32_t _KindOfWord(uint16_t word) {
    // Example: word 0x0220 shifted right by 5 is 17, which gives kind 5, a tide station. A value
    // without a case gives 0, which _ReadKind turns into kStationBadKind.
    switch ((word >> 5) & 0x7F) {
        case 0:
            return 1;
        case 1:
            return 2;
        case 2:
            return 4;
        case 9:
            return 3;
        case 17:
            return 5;
        case 25:
            return 6;
        default:
            return 0;
    }
}

// Positions are summed in 64 bits from unsigned chart offsets, so a corrupt offset shows here as
// too large instead of wrapping to a negative cursor position.
bool _PositionOk(int64_t position) {
    return position >= 0 && position <= std::numeric_limits<int32_t>::max();
}

// A position that does not fit the cursor reads as 0 and raises no error, so callers must check
// bounds wherever a 0 would mean something. Position 0 itself is in range and reads the chart's
// first bytes.
uint32_t _Read(const tChartStationDb& db, int64_t position, int32_t bytes) {
    if (!_PositionOk(position)) return 0;
    tChartCursor cursor;
    ChartCursorInit(cursor, db.mHandle, static_cast<int32_t>(position));
    return bytes == 2 ? ChartReadU16(cursor) : ChartReadU32(cursor);
}

// Turns a section offset into a 1-based record number, 0 when it points into the head or past the
// last record. With records of 12 bytes, offset 36 gives (36 - 12) / 12 + 1 = 3. An offset in the
// middle of a record counts as that record.
int32_t _RecordIndexOfOffset(const tChartStationSection& s, uint32_t offset) {
    if (s.mSize <= 0 || offset < kSectionHeadBytes) return 0;
    const int64_t index = (int64_t{offset} - kSectionHeadBytes) / s.mSize + 1;
    return index <= s.mCount ? static_cast<int32_t>(index) : 0;
}

// The type is not range checked; pass one of the section constants above.
const tChartStationSection& _Section(const tChartStationDb& db, int32_t type) {
    return db.mSections[type];
}

// The chart position of station number's main record, checked against the station table.
tChartStatus _MainRecord(const tChartStationDb& db, int32_t number, int64_t* main) {
    // The table record's first word is an offset within this same section. The head must fit
    // before the section's end; the items behind it are not covered here, so StationItemValue
    // checks them itself.
    const tChartStationSection& table = _Section(db, kStationTable);
    if (table.mStart == 0) return kStationNoTable;
    const int64_t record = StationDbRecordAt(table, number);
    if (record == 0) return kStationOffsetOutside;
    const int64_t at = table.mStart + int64_t{StationDbU32(db, record)};
    if (at < table.mStart + kSectionHeadBytes || at + kMainRecordHeadBytes > table.mEnd)
        return kStationItemsPastEnd;
    *main = at;
    return kChartSuccess;
}

// Writes kind only on success, so a caller's value survives a failure.
tChartStatus _ReadKind(const tChartStationDb& db, int32_t number, int32_t* kind) {
    int64_t main = 0;
    const tChartStatus status = _MainRecord(db, number, &main);
    if (status != kChartSuccess) return status;
    const int32_t value = _KindOfWord(StationDbU16(db, main));
    if (value == 0) return kStationBadKind;
    *kind = value;
    return kChartSuccess;
}

bool _KindPasses(const tChartStationDb& db, int32_t kind) {
    return db.mKindFilter == kStationKindAny || db.mKindFilter == kind;
}

// Reads the station's kind and checks it against the filter (the lookups' common first step).
tChartStatus _FilteredStation(const tChartStationDb& db, int32_t number) {
    // Both kChartSuccess and kStationKindMismatch prove that number has a table record and a
    // readable main record. That is why name, position, reference and item lookups go on after a
    // mismatch and use the table record without testing it again.
    tChartStatus status = StationDbCheck(db);
    if (status != kChartSuccess) return status;
    int32_t kind = 0;
    status = _ReadKind(db, number, &kind);
    if (status != kChartSuccess) return status;
    return _KindPasses(db, kind) ? kChartSuccess : kStationKindMismatch;
}

// Does type-9 entry (1-based) pass the kind filter and the index mode? Its station number.
bool _EntryPasses(const tChartStationDb& db, int32_t entry, int32_t* number) {
    // A name entry holds three offsets: the name's text at 0, the reference station at 4 and the
    // station itself at 8. The last two count from the start of the station table.
    const tChartStationSection& names = _Section(db, kNameIndex);
    const int64_t record = StationDbRecordAt(names, entry);
    if (record == 0) return false;
    const uint32_t reference = StationDbU32(db, record + 4);
    const int32_t n =
        _RecordIndexOfOffset(_Section(db, kStationTable), StationDbU32(db, record + 8));
    if (n == 0) return false;
    // A reference offset of 0 marks a station without a reference. kStationIndexAll meets neither
    // test and lets both sorts through.
    if (db.mIndexMode == kStationIndexStandard && reference != 0) return false;
    if (db.mIndexMode == kStationIndexSubordinate && reference == 0) return false;
    int32_t kind = 0;
    if (_ReadKind(db, n, &kind) != kChartSuccess || !_KindPasses(db, kind)) return false;
    *number = n;
    return true;
}

// Does station number pass the index mode (with or without a reference)?
bool _IndexModePasses(const tChartStationDb& db, int32_t number) {
    if (db.mIndexMode != kStationIndexStandard && db.mIndexMode != kStationIndexSubordinate)
        return true;
    // Goes from the station to its name entry through the table record's third word. The number
    // must already have passed _ReadKind, since the table record is not tested here.
    const tChartStationSection& names = _Section(db, kNameIndex);
    const int64_t table = StationDbRecordAt(_Section(db, kStationTable), number);
    const int64_t entry = names.mStart + int64_t{StationDbU32(db, table + 8)};
    const bool referenced = StationDbU32(db, entry + 4) != 0;
    return referenced == (db.mIndexMode == kStationIndexSubordinate);
}

// Takes a 0-based index, while StationDbRecordAt counts from 1. The cast restores the sign, as x
// is negative on one half of the circle.
int64_t _XAt(const tChartStationDb& db, int64_t index) {
    const int64_t record = StationDbRecordAt(_Section(db, kPositions), index + 1);
    return static_cast<int32_t>(StationDbU32(db, record));
}

// Finds the type-8 records with lo <= x <= hi; false when none.
bool _FindRange(const tChartStationDb& db, int64_t lo, int64_t hi, int32_t* first, int32_t* last) {
    // A binary search, so the type-8 records must be sorted by rising x. With x values 10, 20, 20,
    // 30 and the range 20 to 25, the first probe is index 2, which is a hit; walking outwards then
    // gives records 1 to 2.
    const int32_t count = _Section(db, kPositions).mCount;
    int32_t low = 0;
    int32_t high = count - 1;
    while (low <= high) {
        // Summed in 64 bits so it cannot overflow. Rounding up still ends the loop, because both
        // branches leave the middle record out of the next range.
        const int32_t middle = static_cast<int32_t>((int64_t{low} + high + 1) / 2);
        const int64_t x = _XAt(db, middle);
        if (x < lo) {
            low = middle + 1;
        } else if (x > hi) {
            high = middle - 1;
        } else {
            // The hit may be any record in the range, so both ends are widened to take in its
            // neighbours, those of equal x included.
            int32_t a = middle;
            int32_t b = middle;
            while (a > 0 && _XAt(db, a - 1) >= lo) --a;
            while (b < count - 1 && _XAt(db, b + 1) <= hi) ++b;
            *first = a;
            *last = b;
            return true;
        }
    }
    return false;
}

// Adds or takes off one turn at most: 20100000 becomes -19976600. Both ends, plus and minus half a
// circle, stay as they are.
int64_t _IntoCircle(int64_t x) {
    if (x > kHalfCircle) return x - kWholeCircle;
    if (x < -kHalfCircle) return x + kWholeCircle;
    return x;
}

// Lists the stations of records [first, last]; first moves on with every record.
tChartStatus _ListRange(const tChartStationDb& db, const tStationRect& rect, int32_t& first,
                        int32_t last, int32_t* list, int32_t max, int32_t* count) {
    const tChartStationSection& positions = _Section(db, kPositions);
    // The y values may come in either order, unlike x, where the order tells whether the rectangle
    // crosses the 180th meridian.
    const int64_t yLow = std::min(rect.mY1, rect.mY2);
    const int64_t yHigh = std::max(rect.mY1, rect.mY2);
    for (; first <= last; ++first) {
        const int64_t record = StationDbRecordAt(positions, first + 1);
        const int64_t y = static_cast<int32_t>(StationDbU32(db, record + 4));
        if (y < yLow || y > yHigh) continue;
        const int32_t number =
            _RecordIndexOfOffset(_Section(db, kStationTable), StationDbU32(db, record + 8));
        int32_t kind = 0;
        // The order matters: a successful _ReadKind proves the table record that _IndexModePasses
        // then reads unchecked.
        if (number == 0 || _ReadKind(db, number, &kind) != kChartSuccess ||
            !_KindPasses(db, kind) || !_IndexModePasses(db, number))
            continue;
        // Tested after the filters, so kStationListFull means that another matching station is
        // waiting. Since first has not moved past it, the next call with the same range starts at
        // this station and none is lost or listed twice.
        if (*count >= max) return kStationListFull;
        list[(*count)++] = number;
    }
    return kChartSuccess;
}

}  // namespace

uint16_t StationDbU16(const tChartStationDb& db, int64_t position) {
    return static_cast<uint16_t>(_Read(db, position, 2));
}
uint32_t StationDbU32(const tChartStationDb& db, int64_t position) {
    return _Read(db, position, 4);
}

// Example: a section at 1000 with records of 12 bytes has record 3 at 1000 + 12 + 2 * 12 = 1036.
// An absent section also gives 0.
int64_t StationDbRecordAt(const tChartStationSection& section, int64_t index) {
    if (section.mStart == 0 || index < 1 || index > section.mCount) return 0;
    return section.mStart + kSectionHeadBytes + (index - 1) * section.mSize;
}

// Also resets the source and the host zone, so set those afterwards.
void StationDbInit(tChartStationDb& db) { db = tChartStationDb{}; }

// Call before StationDbOpen: the base is taken over there, while StationDbCheck looks at the mode
// on each call to choose which check words to read.
void StationDbSetSource(tChartStationDb& db, int32_t mode, int32_t base) {
    db.mSourceMode = mode;
    db.mSourceBase = base;
}
int32_t StationDbSourceMode(const tChartStationDb& db) { return db.mSourceMode; }
int32_t StationDbSourceBase(const tChartStationDb& db) { return db.mSourceBase; }

void StationDbSetHostZone(tChartStationDb& db, int32_t hhmmss) {
    // 053000 gives 5 * 3600 + 30 * 60 = 19800 seconds. Division and remainder keep the sign, so a
    // zone west of UTC may be passed as a negative number: -33000 gives -12600.
    const int32_t h = hhmmss / 10000;
    const int32_t m = (hhmmss / 100) % 100;
    const int32_t s = hhmmss % 100;
    db.mHostZone = h * 3600 + m * 60 + s;
}

tChartStatus StationDbListOpen(tStationDbList& list, int32_t handle) {
    tChartRecordCursor record;
    ChartCursorInit(record.mCursor, handle, 0);
    // On failure the list is left as it was; on success reading goes on from where the search left
    // the cursor.
    if (ChartFindRecord(record, kListRecordCode) != kListRecordCode) return kStationNoList;
    list.mCursor = record.mCursor;
    list.mEnd = record.mDataEnd;
    return kChartSuccess;
}

tChartStatus StationDbListNext(tStationDbList& list, int32_t* base) {
    // Needs four whole bytes before the record's end, so a shorter remainder ends the list.
    if (int64_t{list.mCursor.mPosition} + 4 > list.mEnd) return kStationListEnd;
    // A base too large for int32_t is cut to the largest value. Opening it as an own base then
    // fails with kStationCheckWord, as base + 4 is out of range and reads as 0.
    const uint32_t value = ChartReadU32(list.mCursor);
    *base = static_cast<int32_t>(std::min<uint32_t>(value, std::numeric_limits<int32_t>::max()));
    return kChartSuccess;
}

tChartStatus StationDbCheck(const tChartStationDb& db) {
    if (db.mHandle == -1) return kStationNotOpened;
    // An own database has its check word 4 bytes after its base; a cartridge has its two words at
    // fixed chart positions, whatever mBase is.
    if (db.mSourceMode == kStationSourceOwnBase) {
        return StationDbU32(db, int64_t{db.mBase} + 4) == kOwnBaseCheck ? kChartSuccess
                                                                        : kStationCheckWord;
    }
    return StationDbU16(db, 4) == kCartridgeCheck1 && StationDbU16(db, 6) == kCartridgeCheck2
               ? kChartSuccess
               : kStationCheckWord;
}

tChartStatus StationDbOpen(tChartStationDb& db, int32_t handle) {
    // Works on a copy and hands it over at the very end, so a failed open leaves db with its
    // former handle and sections. The copy keeps the source, host zone, direction correction and
    // index mode.
    tChartStationDb opened = db;
    for (tChartStationSection& s : opened.mSections) s = {};
    opened.mStrings = {};
    opened.mHandle = handle;
    if (opened.mSourceMode == kStationSourceOwnBase) {
        opened.mBase = opened.mSourceBase;
    } else {
        if (StationDbU16(opened, 0) != kCartridgeHeaderLength) return kStationBadHeader;
        const uint32_t base = StationDbU32(opened, kCartridgeBaseAt);
        // The container cannot start inside the cartridge header.
        if (base < kCartridgeHeaderLength || !_PositionOk(base)) return kStationBadHeader;
        opened.mBase = static_cast<int32_t>(base);
    }
    tChartStatus status = StationDbCheck(opened);
    if (status != kChartSuccess) return status;

    const int64_t base = opened.mBase;
    const int32_t sections = StationDbU16(opened, base + kSectionCountAt);
    if (sections < kFewestSections) return kStationBadContainer;
    for (int32_t i = 0; i < sections; ++i) {
        const int64_t start = base + StationDbU32(opened, base + kSectionOffsetsAt + 4 * i);
        // A start of 0 is refused because mStart == 0 stands for an absent section.
        if (!_PositionOk(start) || start == 0) return kStationBadContainer;
        const int64_t length = StationDbU32(opened, start);
        const int32_t type = StationDbU16(opened, start + 4);
        const int32_t size = StationDbU16(opened, start + 8);
        const int32_t count = StationDbU16(opened, start + 10);
        // A record size of 0 would make every offset the first station; records must lie in
        // their section.
        if (size == 0 || kSectionHeadBytes + int64_t{count} * size > length ||
            !_PositionOk(start + length))
            return kStationBadContainer;
        // The first section of a type wins, as it does in StationDbFindSection; the two must
        // agree, since _DataSection compares their starts. Types outside 2 to 14 are passed over
        // without an error.
        if (type >= kFirstRequired && type < kStationSectionTypes &&
            opened.mSections[type].mStart == 0) {
            opened.mSections[type] = {static_cast<int32_t>(start),
                                      static_cast<int32_t>(start + length), count, size};
        }
    }
    for (int32_t type = kFirstRequired; type <= kLastRequired; ++type)
        if (opened.mSections[type].mStart == 0) return kStationBadContainer;
    if (opened.mSections[kConstituents].mStart != 0) FillSineTable();
    // A newly opened database passes kind 1 alone. Until StationDbSetKind or StationDbSetFilter is
    // called, tide and stream stations are missing from lists and give kStationKindMismatch in
    // lookups by number.
    opened.mKindFilter = 1;
    db = opened;
    return kChartSuccess;
}

tChartStatus StationDbFindSection(const tChartStationDb& db, int32_t type, int32_t* start) {
    const tChartStatus status = StationDbCheck(db);
    if (status != kChartSuccess) return status;
    // Walks the container's directory in the chart instead of mSections, so it can also find types
    // that the array has no place for.
    const int64_t base = db.mBase;
    const int32_t sections = StationDbU16(db, base + kSectionCountAt);
    for (int32_t i = 0; i < sections; ++i) {
        const int64_t at = base + StationDbU32(db, base + kSectionOffsetsAt + 4 * i);
        if (_PositionOk(at) && StationDbU16(db, at + 4) == type) {
            *start = static_cast<int32_t>(at);
            return kChartSuccess;
        }
    }
    return kStationNoSection;
}

tChartStatus StationDbReady(const tChartStationDb& db) {
    // Tests the stored state alone and does not read the check words. The key map matters because
    // item ids are found through it.
    return db.mHandle != -1 && db.mSections[kKeyMap].mStart != 0 ? kChartSuccess
                                                                 : kStationNotOpened;
}

tChartStatus StationDbSetKind(tChartStationDb& db, int32_t kind) {
    // Keeps the index mode. kStationNoneFound means no entry passes, yet the new kind stays in
    // force.
    return StationDbSetFilter(db, kind, db.mIndexMode, nullptr);
}

tChartStatus StationDbSetFilter(tChartStationDb& db, int32_t kind, int32_t mode, int32_t* first) {
    const tChartStatus status = StationDbCheck(db);
    if (status != kChartSuccess) return status;
    // Stored before the scans because _EntryPasses takes the kind and mode from db. They remain
    // set when nothing passes, with mFirst and mLast at 0.
    db.mKindFilter = kind;
    db.mIndexMode = mode;
    db.mFirst = db.mLast = 0;
    int32_t number = 0;
    const int32_t entries = _Section(db, kNameIndex).mCount;
    // Scanning from the back finds the last passing entry without going through those before it,
    // and the second loop does the same from the front.
    for (int32_t e = entries; e >= 1; --e)
        if (_EntryPasses(db, e, &number)) {
            db.mLast = e;
            break;
        }
    for (int32_t e = 1; e <= entries; ++e)
        if (_EntryPasses(db, e, &number)) {
            db.mFirst = e;
            break;
        }
    // Both walking positions start at the first passing entry.
    db.mPrevious = db.mNext = db.mFirst;
    if (first) *first = db.mFirst;
    return db.mFirst != 0 ? kChartSuccess : kStationNoneFound;
}

tChartStatus StationDbStep(tChartStationDb& db, int32_t entry, bool forward, int32_t* found,
                           int32_t* number) {
    const tChartStatus status = StationDbCheck(db);
    if (status != kChartSuccess) return status;
    const int32_t entries = _Section(db, kNameIndex).mCount;
    // The given entry itself is not tested. Entry 0 going forward therefore starts at the first
    // entry, and the count plus 1 going backward starts at the last.
    for (int32_t e = forward ? entry + 1 : entry - 1; e >= 1 && e <= entries;
         e += forward ? 1 : -1) {
        if (_EntryPasses(db, e, number)) {
            *found = e;
            (forward ? db.mNext : db.mPrevious) = e;
            return kChartSuccess;
        }
    }
    return kStationNoneFound;
}

tChartStatus StationsInRect(tChartStationDb& db, const tStationRect& rect, bool newSearch,
                            tStationRange& range, int32_t* list, int32_t max, int32_t* count) {
    *count = 0;
    const tChartStatus status = StationDbCheck(db);
    if (status != kChartSuccess) return status;
    // Without newSearch, range carries on from the call before, so the rectangle and the filter
    // must stay the same. After kStationListFull, call again this way for the next stations.
    if (newSearch) {
        // x1 and x2 are taken into [-half, half]; a rectangle then running backwards crosses
        // the 180th meridian and is the two ranges either side of it, each still sorted.
        const int64_t x1 = _IntoCircle(rect.mX1);
        const int64_t x2 = _IntoCircle(rect.mX2);
        tStationRange found;
        bool any = false;
        if (x1 <= x2) {
            any = _FindRange(db, x1, x2, &found.mFirst, &found.mLast);
        } else {
            // Example: x from 19900000 to 20200000 turns into 19900000 and -19876600. The two
            // ranges are then 19900000 to 20038300 and -20038300 to -19876600.
            any = _FindRange(db, x1, kHalfCircle, &found.mFirst, &found.mLast);
            if (!any) found = {};
            const bool second =
                _FindRange(db, -kHalfCircle, x2, &found.mSecondFirst, &found.mSecondLast);
            // A last index of -1 makes an empty range, which the listing loop skips.
            if (!second) found.mSecondFirst = 0, found.mSecondLast = -1;
            any = any || second;
        }
        if (!any) return kStationNoXInRange;
        range = found;
    }
    tChartStatus listed = _ListRange(db, rect, range.mFirst, range.mLast, list, max, count);
    // Starts the second range once the first is used up; count runs on, so both share the one
    // limit max.
    if (listed == kChartSuccess)
        listed = _ListRange(db, rect, range.mSecondFirst, range.mSecondLast, list, max, count);
    if (listed != kChartSuccess) return listed;
    // kStationNoneFound means that records lay within the x range but none was left that passed y,
    // kind and index mode. A further call after the last station ends here too.
    return *count > 0 ? kChartSuccess : kStationNoneFound;
}

tChartStatus StationKind(const tChartStationDb& db, int32_t number, int32_t* kind) {
    tChartStatus status = StationDbCheck(db);
    if (status != kChartSuccess) return status;
    // The kind is written even when the filter then reports kStationKindMismatch.
    status = _ReadKind(db, number, kind);
    if (status != kChartSuccess) return status;
    return _KindPasses(db, *kind) ? kChartSuccess : kStationKindMismatch;
}

tChartStatus StationName(const tChartStationDb& db, int32_t number, char* text, int32_t size) {
    const tChartStatus status = _FilteredStation(db, number);
    if (status != kChartSuccess && status != kStationKindMismatch) return status;
    // With no room even for the terminator, text is left untouched.
    if (size <= 0) return status;
    text[0] = 0;
    const tChartStationSection& names = _Section(db, kNameIndex);
    const int64_t table = StationDbRecordAt(_Section(db, kStationTable), number);
    const int64_t entry = names.mStart + int64_t{StationDbU32(db, table + 8)};
    // A name entry outside its section leaves an empty text, and the status does not tell; callers
    // see it by the empty string.
    if (entry < names.mStart + kSectionHeadBytes || entry + 12 > names.mEnd) return status;
    int64_t at = names.mStart + int64_t{StationDbU32(db, entry)};
    int32_t n = 0;
    tChartCursor cursor;
    ChartCursorInit(cursor, db.mHandle, 0);
    // Stops at the terminating 0, at the section's end or with one byte left for the terminator: a
    // size of 32 gives at most 31 characters.
    while (n < size - 1 && at >= names.mStart && at < names.mEnd && _PositionOk(at)) {
        ChartCursorSetPosition(cursor, static_cast<int32_t>(at++));
        const uint8_t c = ChartReadU8(cursor);
        if (c == 0) break;
        text[n++] = static_cast<char>(c);
    }
    text[n] = 0;
    return status;
}

tChartStatus StationPosition(const tChartStationDb& db, int32_t number, int32_t* x, int32_t* y) {
    const tChartStatus status = _FilteredStation(db, number);
    if (status != kChartSuccess && status != kStationKindMismatch) return status;
    const tChartStationSection& positions = _Section(db, kPositions);
    const int64_t table = StationDbRecordAt(_Section(db, kStationTable), number);
    // The table record's second word is the offset of the position record, whose first 8 bytes are
    // x and y.
    const int64_t record = positions.mStart + int64_t{StationDbU32(db, table + 4)};
    if (record < positions.mStart + kSectionHeadBytes || record + 8 > positions.mEnd)
        return kStationOffsetOutside;
    *x = static_cast<int32_t>(StationDbU32(db, record));
    *y = static_cast<int32_t>(StationDbU32(db, record + 4));
    return status;
}

tChartStatus StationPositionAdjusted(const tChartStationDb& db, int32_t number, int32_t* x,
                                     int32_t* y) {
    const tChartStatus status = StationPosition(db, number, x, y);
    if (status != kChartSuccess && status != kStationKindMismatch) return status;
    int64_t main = 0;
    if (_MainRecord(db, number, &main) != kChartSuccess) return status;
    // The corrections are signed 16-bit words in the units of x and y: 0xFFF6 moves x by -10. The
    // sum is clamped to the int32_t range but not brought back into the circle.
    const int64_t ax = int64_t{*x} + static_cast<int16_t>(StationDbU16(db, main + 2));
    const int64_t ay = int64_t{*y} + static_cast<int16_t>(StationDbU16(db, main + 4));
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    *x = static_cast<int32_t>(std::clamp(ax, lo, hi));
    *y = static_cast<int32_t>(std::clamp(ay, lo, hi));
    return status;
}

tChartStatus StationReference(const tChartStationDb& db, int32_t number, int32_t* reference) {
    const tChartStatus status = _FilteredStation(db, number);
    if (status != kChartSuccess && status != kStationKindMismatch) return status;
    const tChartStationSection& names = _Section(db, kNameIndex);
    const int64_t table = StationDbRecordAt(_Section(db, kStationTable), number);
    const int64_t entry = names.mStart + int64_t{StationDbU32(db, table + 8)};
    if (entry < names.mStart + kSectionHeadBytes || entry + 12 > names.mEnd)
        return kStationOffsetOutside;
    const uint32_t offset = StationDbU32(db, entry + 4);
    // Offset 0 is the normal case of a station without a reference, hence a status of its own.
    if (offset == 0) return kStationNoReference;
    const int32_t n = _RecordIndexOfOffset(_Section(db, kStationTable), offset);
    if (n == 0) return kStationOffsetOutside;
    *reference = n;
    return status;
}

tChartStatus StationItemValue(const tChartStationDb& db, int32_t number, int32_t itemId,
                              uint32_t* value) {
    tChartStatus status = _FilteredStation(db, number);
    if (status != kChartSuccess && status != kStationKindMismatch) return status;
    int64_t main = 0;
    const tChartStatus found = _MainRecord(db, number, &main);
    if (found != kChartSuccess) return found;
    const int32_t items = StationDbU16(db, main + 6);
    // Checked for the whole list up front, so the loop cannot run into the next section. Three
    // items need 8 + 3 * 6 = 26 bytes from the main record's start.
    if (main + kMainRecordHeadBytes + int64_t{items} * kItemBytes >
        _Section(db, kStationTable).mEnd)
        return kStationItemsPastEnd;
    *value = 0;
    for (int32_t i = 0; i < items; ++i) {
        const int64_t item = main + kMainRecordHeadBytes + int64_t{i} * kItemBytes;
        if (StationDbU16(db, item) == itemId) {
            *value = StationDbU32(db, item + 2);
            break;
        }
    }
    // An id that is not listed and one listed with 0 look the same. A kind mismatch takes
    // precedence, so after that status the caller must test value for 0 itself.
    if (status == kChartSuccess && *value == 0) status = kStationItemZero;
    return status;
}

tChartStatus StationDbMapKey(const tChartStationDb& db, int32_t type, int32_t* itemId) {
    const tChartStatus status = StationDbCheck(db);
    if (status != kChartSuccess) return status;
    const tChartStationSection& keys = _Section(db, kKeyMap);
    // Each key record pairs a section type (u16 at 0) with an item id (u16 at 2), and the first
    // match wins. Without a key map the count is 0 and the type counts as not mapped.
    for (int32_t i = 1; i <= keys.mCount; ++i) {
        const int64_t record = StationDbRecordAt(keys, i);
        if (StationDbU16(db, record) == type) {
            *itemId = StationDbU16(db, record + 2);
            return kChartSuccess;
        }
    }
    return kStationKeyNotMapped;
}

tChartStatus StationDbDataSection(const tChartStationDb& db, int32_t itemId, int32_t* start) {
    const tChartStatus status = StationDbCheck(db);
    if (status != kChartSuccess) return status;
    const tChartStationSection& keys = _Section(db, kKeyMap);
    for (int32_t i = 1; i <= keys.mCount; ++i) {
        const int64_t record = StationDbRecordAt(keys, i);
        // The same pairs read the other way, from item id to section type. The first record with
        // the id decides, even if its section is absent.
        if (StationDbU16(db, record + 2) == itemId) {
            const int32_t type = StationDbU16(db, record);
            return StationDbFindSection(db, type, start) == kChartSuccess ? kChartSuccess
                                                                          : kStationNoDataSection;
        }
    }
    return kStationNoDataSection;
}

namespace {

// The data section of an item and the bounds of a record in it.
tChartStatus _DataSection(const tChartStationDb& db, int32_t itemId, tChartStationSection* section) {
    int32_t start = 0;
    const tChartStatus status = StationDbDataSection(db, itemId, &start);
    if (status != kChartSuccess) return status;
    // Goes back from the start to the stored section, so that callers get the bounds checked at
    // opening. A type that mSections cannot hold counts as no data section.
    const int32_t type = StationDbU16(db, int64_t{start} + 4);
    if (type >= 0 && type < kStationSectionTypes && db.mSections[type].mStart == start) {
        *section = db.mSections[type];
        return kChartSuccess;
    }
    return kStationNoDataSection;
}

}  // namespace

tChartStatus StationDataRecord(const tChartStationDb& db, int32_t itemId, uint32_t offset,
                               tStationDataHeader* header) {
    tChartStationSection section;
    const tChartStatus status = _DataSection(db, itemId, &section);
    if (status != kChartSuccess) return status;
    // The offset counts from the section's start, so the first record is at 12 and anything
    // smaller would point into the head.
    if (offset < kSectionHeadBytes ||
        int64_t{offset} >= kSectionHeadBytes + int64_t{section.mCount} * section.mSize)
        return kStationOffsetOutside;
    const int64_t record = section.mStart + int64_t{offset};
    // The record holds the flags and then the offset of its link. The link is 8 bytes, a u16, the
    // reference (u32) and the length (u16), and the data follows straight after it.
    const int64_t link = section.mStart + int64_t{StationDbU32(db, record + 4)};
    if (link < section.mStart + kSectionHeadBytes || link + 8 > section.mEnd)
        return kStationOffsetOutside;
    header->mFlags = StationDbU32(db, record);
    header->mLinkFirst = StationDbU16(db, link);
    header->mReference = StationDbU32(db, link + 2);
    header->mLength = StationDbU16(db, link + 6);
    return kChartSuccess;
}

tChartStatus StationDataBlob(const tChartStationDb& db, int32_t itemId, uint32_t offset,
                             int32_t* position, uint8_t* bytes, int32_t max, int32_t* copied) {
    *copied = 0;
    tStationDataHeader header;
    const tChartStatus status = StationDataRecord(db, itemId, offset, &header);
    if (status != kChartSuccess) return status;
    tChartStationSection section;
    // The status can be ignored, as StationDataRecord has just found the same section.
    _DataSection(db, itemId, &section);
    const int64_t blob =
        section.mStart + int64_t{StationDbU32(db, section.mStart + int64_t{offset} + 4)};
    // The data must lie inside the section.
    const int64_t length = std::min<int64_t>(header.mLength, section.mEnd - (blob + 8));
    if (*position < 0) return kStationOffsetOutside;
    tChartCursor cursor;
    ChartCursorInit(cursor, db.mHandle, 0);
    // Reading can be spread over calls by passing the same position on. Ten bytes read with a max
    // of 4 come as 4, 4, 2 and then 0; that 0 with kChartSuccess marks the end.
    while (*copied < max && *position < length) {
        ChartCursorSetPosition(cursor, static_cast<int32_t>(blob + 8 + *position));
        bytes[(*copied)++] = ChartReadU8(cursor);
        ++*position;
    }
    return kChartSuccess;
}

tChartStatus ConstituentBlobReadAt(const tChartStationDb& db, int32_t id, int32_t offset,
                                   int32_t max, uint8_t* bytes, int32_t* copied) {
    *copied = 0;
    const tChartStatus status = StationDbCheck(db);
    if (status != kChartSuccess) return status;
    const tChartStationSection& table = _Section(db, kConstituents);
    // Entries are usually in id order: try entry id + 1 before the search.
    const int32_t likely = id >= 0 && id < table.mCount ? id + 1 : 1;
    // Round 0 tries the likely entry, for instance entry 6 for id 5; the later rounds go through
    // the table from entry 1, so entries out of id order are found too.
    for (int32_t k = 0; k <= table.mCount; ++k) {
        const int32_t i = k == 0 ? likely : k;
        const int64_t record = StationDbRecordAt(table, i);
        if (StationDbU16(db, record) != id) continue;
        // An entry holds the id (u16), the blob's length (u16) and its offset in this section
        // (u32). A length reaching past the section is cut at its end.
        const int64_t length = StationDbU16(db, record + 2);
        const int64_t data = table.mStart + int64_t{StationDbU32(db, record + 4)};
        const int64_t end = std::min<int64_t>(data + length, table.mEnd);
        tChartCursor cursor;
        ChartCursorInit(cursor, db.mHandle, 0);
        // A negative offset reads from the blob's start, and one past its end copies nothing but
        // still returns kChartSuccess.
        for (int64_t at = data + std::max(offset, 0); *copied < max && at < end; ++at) {
            if (!_PositionOk(at)) break;
            ChartCursorSetPosition(cursor, static_cast<int32_t>(at));
            bytes[(*copied)++] = ChartReadU8(cursor);
        }
        return kChartSuccess;
    }
    return kStationNoDataSection;
}

tChartStatus ConstituentBlobRead(const tChartStationDb& db, int32_t id, uint8_t* bytes, int32_t max,
                                 int32_t* copied) {
    // A blob longer than max is cut without an error; ConstituentBlobReadAt can fetch the rest
    // with an offset.
    return ConstituentBlobReadAt(db, id, 0, max, bytes, copied);
}
