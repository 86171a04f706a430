#include "map/stations/TideHeaderRecord.h"

#include "map/file/MapStream.h"
#include "map/stations/StationRecordBytes.h"

void ReadTideHeaderRecord(tStream& stream, tTideHeaderRecord* out) {
    int32_t read = 0;
    tRefArray<uint8_t> bytes = ReadStationRecordBytes(stream, tTideHeaderRecord::kBytes, &read);
    if (!bytes) return;
    tMapRecordStream record(bytes, read, stream.Version());
    record.ReadUInt8(&out->mFlag);
    record.ReadInt8(&out->mHighHours).ReadInt8(&out->mHighMinutes);
    record.ReadInt8(&out->mLowHours).ReadInt8(&out->mLowMinutes);
    for (float& value : out->mValues) ReadFixed8_8(record, &value);
    record.ReadUInt16(&out->mConstants);
}
