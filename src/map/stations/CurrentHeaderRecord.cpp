#include "map/stations/CurrentHeaderRecord.h"

#include "map/file/MapStream.h"
#include "map/stations/StationRecordBytes.h"

void ReadCurrentHeaderRecord(tStream& stream, tCurrentHeaderRecord* out) {
    int32_t read = 0;
    tRefArray<uint8_t> bytes = ReadStationRecordBytes(stream, tCurrentHeaderRecord::kBytes, &read);
    if (!bytes) return;
    tMapRecordStream record(bytes, read, stream.Version());
    record.ReadUInt8(&out->mFlag);
    for (int8_t& correction : out->mCorrections) record.ReadInt8(&correction);
    for (float& value : out->mValues) ReadFixed8_8(record, &value);
    record.ReadUInt16(&out->mFirst).ReadUInt16(&out->mSecond).ReadUInt16(&out->mConstants);
}
