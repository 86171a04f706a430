// The station records have fixed sizes: each reader first takes its record's bytes (what the
// data still holds of them) into a padded buffer and decodes from there, so that no count
// read from the file makes it read past its record.
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/streams/Stream.h"
#include "map/file/MapRecordStream.h"

// The next size bytes of the stream (fewer at the end of the data; *read tells how many) in a
// buffer for tMapRecordStream; empty when the heap cannot supply it.
inline tRefArray<uint8_t> ReadStationRecordBytes(tStream& stream, int32_t size, int32_t* read) {
    tRefArray<uint8_t> buffer = tMapRecordStream::MakeBuffer(size);
    *read = 0;
    if (!buffer) return buffer;
    *read = static_cast<int32_t>(std::min<int64_t>(stream.BytesLeft(), size));
    stream.ReadBytes(buffer.Get(), *read);
    return buffer;
}
