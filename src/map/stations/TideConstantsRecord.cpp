#include "map/stations/TideConstantsRecord.h"

#include "map/file/MapStream.h"
#include "map/stations/StationPairs.h"
#include "map/stations/StationRecordBytes.h"

void ReadTideConstantsRecord(tStream& stream, tTideConstantsRecord* out) {
    int32_t read = 0;
    tRefArray<uint8_t> bytes = ReadStationRecordBytes(stream, tTideConstantsRecord::kBytes, &read);
    if (!bytes) return;
    tMapRecordStream record(bytes, read, stream.Version());
    record.ReadUInt16(&out->mFirst);
    ReadFixed16_16(record, &out->mDatum);
    record.ReadUInt16(&out->mSecond);
    if (record.BytesLeft() == 0) return;
    out->mPairs = ReadStationPairs(record);
    out->mCount = static_cast<uint16_t>(out->mPairs.Count());
}
