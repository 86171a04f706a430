#include "map/file/ResourceDirectory.h"

#include "base/streams/Checksum.h"
#include "map/file/MapStream.h"

namespace {

// A name of length 0 and a variant count.
constexpr int32_t kLeastEntryBytes = 5;
constexpr int32_t kRecordBytes = 8;

uint32_t _HashName(const tRawString& name, tNameHashForm form) {
    const int32_t n = name.mLength;
    if (form == tNameHashForm::kPlain || n == 0) return MapNameHash(name.Bytes(), n);
    uint8_t local[sizeof(name.mLocal)];
    tRefArray<uint8_t> heap;
    uint8_t* bytes = local;
    if (n > static_cast<int32_t>(sizeof(local))) {
        heap = tRefArray<uint8_t>::Make(n);
        if (!heap) return 0;
        bytes = heap.Get();
    }
    for (int32_t i = 0; i < n; ++i) bytes[i] = name.Bytes()[i];
    if (form == tNameHashForm::kBuiltInDefinition) bytes[0] |= 0x80;
    bytes[n - 1] &= 0x7F;
    return MapNameHash(bytes, n);
}

}  // namespace

uint32_t MapNameHash(const uint8_t* text, int32_t length) {
    return static_cast<uint32_t>(Crc16(text, length)) << 16 | ByteSum16(text, length);
}

bool ReadResourceDirectory(tStream& stream, int16_t variant, tNameHashForm form, int32_t maxEntries,
                           tRefArray<tResourceEntry>* out) {
    *out = tRefArray<tResourceEntry>();
    uint8_t kept = 0;
    uint32_t count = 0;
    stream.ReadUInt8(&kept);
    stream.ReadUInt32(&count);
    if (count > static_cast<uint32_t>(maxEntries) ||
        int64_t{count} * kLeastEntryBytes > stream.BytesLeft())
        return false;
    if (count == 0) return true;
    tRefArray<tResourceEntry> entries =
        tRefArray<tResourceEntry>::Make(static_cast<int32_t>(count));
    if (!entries) return false;
    for (int32_t i = 0; i < static_cast<int32_t>(count); ++i) {
        tResourceEntry& entry = entries[i];
        tRawString name;
        ReadRawString(stream, &name);
        entry.mNameHash = _HashName(name, form);
        entry.mFillTests = name.Equals("FILL_TESTS");
        uint32_t variants = 0;
        stream.ReadUInt32(&variants);
        if (int64_t{variants} * kRecordBytes > stream.BytesLeft()) return false;
        if (variant >= 0 && static_cast<uint32_t>(variant) < variants) {
            stream.Skip(int64_t{variant} * kRecordBytes);
            stream.ReadUInt32(&entry.mOffset);
            stream.ReadUInt32(&entry.mSize);
            entry.mHasRecord = true;
            stream.Skip((int64_t{variants} - variant - 1) * kRecordBytes);
        } else {
            stream.Skip(int64_t{variants} * kRecordBytes);
        }
    }
    *out = std::move(entries);
    return true;
}
