#include "map/stations/YearFactorsRecord.h"

#include "map/stations/StationPairs.h"
#include "map/stations/StationRecordBytes.h"

void ReadYearFactorsRecord(tStream& stream, tYearFactorsRecord* out) {
    int32_t read = 0;
    tRefArray<uint8_t> bytes = ReadStationRecordBytes(stream, tYearFactorsRecord::kBytes, &read);
    if (!bytes) return;
    tMapRecordStream record(bytes, read, stream.Version());
    record.ReadUInt16(&out->mYear);
    record.ReadUInt8(&out->mValid);
    if (record.BytesLeft() == 0) return;
    out->mPairs = ReadStationPairs(record);
}
