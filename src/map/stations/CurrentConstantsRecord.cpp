/*
 * Copies the record's bytes out of the map stream and decodes the fields from that copy. If the
 * copy fails, the output is left untouched.
 */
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
    record.ReadUInt8(&out->mValid).ReadUInt8(&out->mComponentKind);
    record.ReadInt16(&out->mFloodDirection).ReadInt16(&out->mEbbDirection);
    ReadFixed16_16(record, &out->mMeanMajor);
    ReadFixed16_16(record, &out->mMeanMinor);
    // The fixed fields take 16 of the 609 bytes, leaving 593 for the count and pairs.
    if (record.BytesLeft() == 0) return;
    out->mPairs = ReadStationPairs(record);
    out->mCount = static_cast<uint16_t>(out->mPairs.Count());
}
