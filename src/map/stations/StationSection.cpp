#include "map/stations/StationSection.h"

#include "map/file/MapStream.h"
#include "map/stations/CurrentConstantsRecord.h"
#include "map/stations/CurrentHeaderRecord.h"
#include "map/stations/TideConstantsRecord.h"
#include "map/stations/TideHeaderRecord.h"
#include "map/stations/YearFactorsRecord.h"
#include "storage/flash/FileStream.h"

bool tStationSection::Locate(tFileStream& stream, int64_t start) {
    *this = tStationSection();
    const int64_t fileSize = stream.FileSize();
    if (start <= 0 || start >= fileSize) return false;
    int64_t at = start;
    int32_t counts[kTables] = {};
    int64_t starts[kTables] = {};
    for (int32_t table = 0; table < kTables; ++table) {
        if (at >= fileSize) return false;
        stream.Seek(static_cast<int32_t>(at));
        uint32_t count = 0;
        ReadVarCount(stream, &count);
        at = stream.Position();
        if (int64_t{count} * kRecordBytes[table] > fileSize - at) return false;
        counts[table] = static_cast<int32_t>(count);
        starts[table] = at;
        at += int64_t{count} * kRecordBytes[table];
    }
    for (int32_t table = 0; table < kTables; ++table) {
        mCounts[table] = counts[table];
        mStarts[table] = starts[table];
    }
    return true;
}

bool tStationSection::_SeekRecord(tFileStream& stream, tTable table, int64_t index) const {
    if (index < 0 || index >= mCounts[table]) return false;
    stream.Seek(static_cast<int32_t>(mStarts[table] + index * kRecordBytes[table]));
    return true;
}

bool tStationSection::ReadTideStation(tFileStream& stream, int32_t station,
                                      tTideHeaderRecord* header,
                                      tTideConstantsRecord* constants) const {
    if (!_SeekRecord(stream, kTideHeaders, station)) return false;
    ReadTideHeaderRecord(stream, header);
    if (!_SeekRecord(stream, kTideConstants, header->mConstants)) return false;
    ReadTideConstantsRecord(stream, constants);
    return true;
}

bool tStationSection::ReadCurrentStation(tFileStream& stream, int32_t station,
                                         tCurrentHeaderRecord* header,
                                         tCurrentConstantsRecord* constants) const {
    if (!_SeekRecord(stream, kCurrentHeaders, station)) return false;
    ReadCurrentHeaderRecord(stream, header);
    if (!_SeekRecord(stream, kCurrentConstants, header->mConstants)) return false;
    ReadCurrentConstantsRecord(stream, constants);
    return true;
}

bool tStationSection::ReadYearFactors(tFileStream& stream, int32_t year,
                                      tYearFactorsRecord* row) const {
    if (!_SeekRecord(stream, kYearFactors, 0)) return false;
    uint16_t firstYear = 0;
    stream.ReadUInt16(&firstYear);
    if (!_SeekRecord(stream, kYearFactors, int64_t{year} - firstYear)) return false;
    ReadYearFactorsRecord(stream, row);
    return true;
}
