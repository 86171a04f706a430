#include "map/stations/CurrentConstantsRecord.h"

#include "map/file/MapStream.h"
#include "map/stations/StationPairs.h"
#include "map/stations/StationRecordBytes.h"

void ReadCurrentConstantsRecord(tStream& stream, tCurrentConstantsRecord* out) {
    int32_t read = 0;
    tRefArray<uint8_t> bytes =
        ReadStationRecordBytes(stream, tCurrentConstantsRecord::kBytes, &read);
    if (!bytes) return;
    tMapRecordStream record(bytes, read, stream.Version());
    record.ReadUInt16(&out->mFirst);
    record.ReadUInt8(&out->mFlags[0]).ReadUInt8(&out->mFlags[1]);
    record.ReadUInt16(&out->mDirections[0]).ReadUInt16(&out->mDirections[1]);
    ReadFixed16_16(record, &out->mValues[0]);
    ReadFixed16_16(record, &out->mValues[1]);
    if (record.BytesLeft() == 0) return;
    out->mPairs = ReadStationPairs(record);
    out->mCount = static_cast<uint16_t>(out->mPairs.Count());
}
