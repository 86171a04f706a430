// The station section of a map file: five tables of fixed-size records (tide headers, tide
// constants, current headers, current constants, year rows), each a varcount followed by its
// records. The tide and current requests of DataSearch and the map renderer's station symbols
// locate the tables once per reading and then read one station's records through them.
//
// The counts and places come from the file: every table must lie inside the file, and a
// station number, a constants number or a year row outside its table reads nothing.
#pragma once

#include <cstdint>

class tFileStream;
struct tTideHeaderRecord;
struct tTideConstantsRecord;
struct tCurrentHeaderRecord;
struct tCurrentConstantsRecord;
struct tYearFactorsRecord;

class tStationSection {
public:
    enum tTable : int32_t {
        kTideHeaders,
        kTideConstants,
        kCurrentHeaders,
        kCurrentConstants,
        kYearFactors,
        kTables
    };
    static constexpr int32_t kRecordBytes[kTables] = {15, 1001, 19, 609, 1029};

    // Reads the five counts of the section that starts at the absolute file position start
    // (0: the file has none). False, with every table empty, when there is no section or a
    // table does not fit in the file.
    bool Locate(tFileStream& stream, int64_t start);

    int32_t Count(tTable table) const { return mCounts[table]; }
    // The file position of the table's first record.
    int64_t Start(tTable table) const { return mStarts[table]; }

    // Reads tide station number station and the tide constants record its header names.
    // False when the station or its constants number lies outside its table (the records
    // then stay as they were, or the header alone is read).
    bool ReadTideStation(tFileStream& stream, int32_t station, tTideHeaderRecord* header,
                         tTideConstantsRecord* constants) const;
    // The same for current station number station and its current constants record.
    bool ReadCurrentStation(tFileStream& stream, int32_t station, tCurrentHeaderRecord* header,
                            tCurrentConstantsRecord* constants) const;
    // Reads the row of the calendar year: row = year − the first row's year, read when
    // 0 ≤ row < the row count. False when there is no such row.
    bool ReadYearFactors(tFileStream& stream, int32_t year, tYearFactorsRecord* row) const;

private:
    // Seeks to record index of the table; false when the index lies outside it.
    bool _SeekRecord(tFileStream& stream, tTable table, int64_t index) const;

    int32_t mCounts[kTables] = {};
    int64_t mStarts[kTables] = {};
};
