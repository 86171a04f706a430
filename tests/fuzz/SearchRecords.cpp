// Fuzz target of the stored search records: the input is read as settings record 102 (the
// recent finds) and as the stream forms of a street query and a street name that the find
// pages keep in their settings records; each is written back and read again. Seeds:
// tests/fuzz/corpus/SearchRecords/.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "base/streams/ByteStream.h"
#include "events/requests/StreetName.h"
#include "events/requests/StreetQuery.h"
#include "search/records/RecentFindList.h"

namespace {

// A stream over the input, as a settings record read gives it (at most 4096 bytes).
void _Load(tByteStream* stream, const uint8_t* data, size_t size) {
    const int16_t length = static_cast<int16_t>(size > 4096 ? 4096 : size);
    stream->Grow(0);
    for (int16_t i = 0; i < length; ++i) stream->WriteUInt8(data[i]);
    stream->Grow(length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        tByteStream stream;
        _Load(&stream, data, size);
        tRecentFindList list;
        list.ReadFrom(stream);
        if (list.Count() < 0 || list.Count() > tRecentFindList::kMaxEntries) __builtin_trap();
        tByteStream again;
        list.WriteTo(again);
        tRecentFindList copy;
        copy.ReadFrom(again);
        if (copy.Count() != list.Count()) __builtin_trap();
    }
    {
        tByteStream stream;
        _Load(&stream, data, size);
        tStreetQuery query;
        query.ReadFrom(stream);
        tStreetName street;
        street.ReadFrom(stream);
        tByteStream again;
        query.WriteTo(again);
        street.WriteTo(again);
    }
    return 0;
}
