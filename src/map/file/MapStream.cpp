#include "map/file/MapStream.h"

#include <algorithm>
#include <cstring>

#include "base/text/Char16.h"

namespace {

// The length of a string; true when its characters follow.
bool _StringLength(tStream& stream, int32_t* length) {
    uint16_t n = 0;
    stream.ReadCompactUInt16(&n);
    *length = n;
    return n > 0 && n <= kMaxMapStringBytes;
}

}  // namespace

void ReadUInt24(tStream& stream, uint32_t* out) {
    uint8_t bytes[3];
    if (stream.ReadValueBytes(bytes, 3)) *out = bytes[0] | bytes[1] << 8 | uint32_t{bytes[2]} << 16;
}

void ReadUInt40(tStream& stream, double* out) {
    uint8_t bytes[5];
    if (stream.ReadValueBytes(bytes, 5))
        *out = bytes[4] * 4294967296.0 + LoadLittleEndian<uint32_t>(bytes);
}

void ReadFixed24_8(tStream& stream, float* out) {
    uint8_t bytes[4];
    if (stream.ReadValueBytes(bytes, 4))
        *out = static_cast<float>(LoadLittleEndian<int32_t>(bytes) / 256.0);
}

void ReadFixed16_16(tStream& stream, double* out) {
    uint8_t bytes[4];
    if (stream.ReadValueBytes(bytes, 4)) *out = LoadLittleEndian<int32_t>(bytes) / 65536.0;
}

void ReadFixed8_8(tStream& stream, float* out) {
    uint8_t bytes[2];
    if (stream.ReadValueBytes(bytes, 2))
        *out = static_cast<float>(LoadLittleEndian<int16_t>(bytes) / 256.0);
}

void ReadVar24_8(tStream& stream, float* out) {
    constexpr uint32_t kUnset = 0xFFFFFFFEu;  // no varuint reads as this
    uint32_t value = kUnset;
    stream.ReadVarUInt32(&value);
    if (value != kUnset) *out = static_cast<float>(static_cast<int32_t>(value) / 256.0);
}

void ReadByteAndWord(tStream& stream, tByteAndWord* out) {
    uint8_t bytes[3];
    if (!stream.ReadValueBytes(bytes, 3)) return;
    out->mFraction = bytes[0];
    out->mInteger = LoadLittleEndian<int16_t>(bytes + 1);
}

void ReadMapPoint(tStream& stream, tMercatorPoint* out) {
    uint8_t bytes[8];
    if (!stream.ReadValueBytes(bytes, 8)) return;
    out->mX = LoadLittleEndian<int32_t>(bytes);
    out->mY = LoadLittleEndian<int32_t>(bytes + 4);
}

void ReadVarCount(tStream& stream, uint32_t* out) { stream.ReadVarUInt32(out); }

void SkipCountedString(tStream& stream) {
    int32_t length = 0;
    if (!_StringLength(stream, &length)) return;
    // Read, not skipped, so that the stream ends where the read of the characters leaves it.
    uint8_t bytes[256];
    for (int32_t left = length; left > 0; left -= static_cast<int32_t>(sizeof(bytes)))
        stream.ReadBytes(bytes, std::min(left, static_cast<int32_t>(sizeof(bytes))));
}

void ReadCountedString(tStream& stream, tString* out) {
    int32_t length = 0;
    if (!_StringLength(stream, &length)) {
        *out = tString();
        return;
    }
    char local[256];
    tRefArray<char> heap;
    char* bytes = local;
    if (length > static_cast<int32_t>(sizeof(local))) {
        heap = tRefArray<char>::Make(length);
        if (!heap) {
            stream.Skip(length);
            *out = tString();
            return;
        }
        bytes = heap.Get();
    }
    std::memset(bytes, 0, length);
    stream.ReadBytes(bytes, length);
    if (bytes == local) {
        // The text as tString(bytes, length) makes it, written into the buffer out already
        // has when it is large enough: a reader of many records allocates nothing per name.
        uint16_t cells[sizeof(local)];
        int32_t n =
            ConvertMarkupText(reinterpret_cast<const uint8_t*>(bytes), length, cells, length);
        while (n > 0 && tChar16::Code(cells[n - 1]) == 0) --n;
        if (n > 0 && n <= out->Capacity()) {
            out->AssignCells(cells, n);
            return;
        }
    }
    *out = tString(bytes, length);
}

bool tRawString::Equals(const char* text) const {
    const size_t n = std::strlen(text);
    return static_cast<size_t>(mLength) == n && std::memcmp(Bytes(), text, n) == 0;
}

void ReadRawString(tStream& stream, tRawString* out) {
    out->mLength = 0;
    out->mHeap = tRefArray<uint8_t>();
    int32_t length = 0;
    if (!_StringLength(stream, &length)) return;
    uint8_t* bytes = out->mLocal;
    if (length > static_cast<int32_t>(sizeof(out->mLocal))) {
        out->mHeap = tRefArray<uint8_t>::Make(length);
        if (!out->mHeap) {
            stream.Skip(length);
            return;
        }
        bytes = out->mHeap.Get();
    }
    std::memset(bytes, 0, length);
    stream.ReadBytes(bytes, length);
    out->mLength = length;
}

bool ReadListCount(tStream& stream, int32_t elementBytes, uint32_t* count) {
    uint32_t n = 0;
    stream.ReadVarUInt32(&n);
    // A count of -1 (the 29-bit all-ones value) is as impossible as any other that does not fit.
    if (n != 0 && (n == 0xFFFFFFFFu || int64_t{n} * elementBytes > stream.BytesLeft())) {
        // Skipping past the end leaves the stream at its end, marked overrun where it can be.
        stream.Skip(stream.BytesLeft() + 1);
        *count = 0;
        return false;
    }
    *count = n;
    return true;
}

bool ReadIntArray(tStream& stream, tRefArray<int32_t>* out) {
    uint32_t n = 0;
    if (!ReadListCount(stream, 1, &n)) {
        *out = tRefArray<int32_t>();
        return false;
    }
    tRefArray<int32_t> list =
        n > 0 ? tRefArray<int32_t>::Make(static_cast<int32_t>(n)) : tRefArray<int32_t>();
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t value = 0;
        stream.ReadVarUInt32(&value);
        if (list) list[static_cast<int32_t>(i)] = static_cast<int32_t>(value);
    }
    *out = std::move(list);
    return n == 0 || static_cast<bool>(*out);
}

bool ReadInt16Array(tStream& stream, tRefArray<uint16_t>* out) {
    uint32_t n = 0;
    if (!ReadListCount(stream, 1, &n)) {
        *out = tRefArray<uint16_t>();
        return false;
    }
    tRefArray<uint16_t> list =
        n > 0 ? tRefArray<uint16_t>::Make(static_cast<int32_t>(n)) : tRefArray<uint16_t>();
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t value = 0;
        stream.ReadVarUInt32(&value);
        if (list) list[static_cast<int32_t>(i)] = static_cast<uint16_t>(value);
    }
    *out = std::move(list);
    return n == 0 || static_cast<bool>(*out);
}
