/*
 * Copies the record's bytes out of the map stream and decodes the fields from that copy in stored
 * order. The widths, 1 + 8 + 2 + 2 + 2 + 2 + 2, add up to the record's 19 bytes.
 */
#include "map/stations/CurrentHeaderRecord.h"

#include "map/file/MapStream.h"
#include "map/stations/StationRecordBytes.h"

void ReadCurrentHeaderRecord(tStream& stream, tCurrentHeaderRecord* out) {
    int32_t read = 0;
    tRefArray<uint8_t> bytes = ReadStationRecordBytes(stream, tCurrentHeaderRecord::kBytes, &read);
    if (!bytes) return;
    tMapRecordStream record(bytes, read, stream.Version());
    record.ReadUInt8(&out->mType);
    for (int8_t& difference : out->mDifferences) record.ReadInt8(&difference);
    ReadFixed8_8(record, &out->mFloodRatio);
    ReadFixed8_8(record, &out->mEbbRatio);
    record.ReadInt16(&out->mFloodDirection).ReadInt16(&out->mEbbDirection);
    record.ReadUInt16(&out->mConstants);
}
