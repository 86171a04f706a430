/*
 * Implements the reads and writes that the inline paths of the header do not finish themselves.
 * Fixed-width reads go through _ReadRaw and variable-length ones through _Peek; both ask
 * _Readable, which tries one Refill and then decides between a full, a zero-padded and a refused
 * read. _Peek leaves the read position alone, so its callers advance it once they know the length.
 * Writes go through _WriteRaw, which calls MakeRoom, and so Flush, when the window is too small.
 */
#include "base/streams/Stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

template <class T>
void _StoreLe(T value, uint8_t* bytes) {
    using Bits = std::conditional_t<
        sizeof(T) == 8, uint64_t,
        std::conditional_t<sizeof(T) == 4, uint32_t,
                           std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>>;
    // Shifting the unsigned bit pattern gives the same byte order on any host and works for floats
    // as well.
    Bits bits = std::bit_cast<Bits>(value);
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace

void tStream::SetBuffer(uint8_t* data, int32_t size) {
    mData = data;
    mSize = data ? std::max(size, 0) : 0;
    mReadPosition = 0;
    mWritePosition = 0;
}

// An empty stream has no positions worth keeping, so it starts at 0; otherwise a writer that grows
// its buffer goes on where it stopped.
void tStream::ReplaceBuffer(uint8_t* data, int32_t size) {
    if (mSize == 0) {
        SetBuffer(data, size);
        return;
    }
    mData = data;
    mSize = data ? std::max(size, 0) : 0;
    // Positions never point past the window.
    mReadPosition = std::min(mReadPosition, mSize);
    mWritePosition = std::min(mWritePosition, mSize);
}

int32_t tStream::_Readable(int32_t n) {
    if (mSize - mReadPosition >= n) return n;
    Refill();
    // Refill may have replaced the window or moved the position, so the count is taken again.
    int32_t available = std::max(mSize - mReadPosition, 0);
    if (available >= n) return n;
    // A checked stream reads nothing; an unchecked one takes what its window holds and
    // zeros for the rest, never bytes beyond the window.
    return mUnchecked ? available : -1;
}

bool tStream::_ReadRaw(uint8_t* out, int32_t n) {
    int32_t available = _Readable(n);
    if (available < 0) return false;
    // With nothing available mData may be null, so the copy is left out.
    if (available > 0) std::memcpy(out, mData + mReadPosition, available);
    std::memset(out + available, 0, n - available);
    // Only real bytes are passed over; the padding zeros do not move the position beyond the
    // window.
    mReadPosition += available;
    return true;
}

const uint8_t* tStream::_Peek(int32_t n, uint8_t* scratch, int32_t* available) {
    if (mSize - mReadPosition >= n) {
        *available = n;
        return mData + mReadPosition;
    }
    *available = _Readable(n);
    if (*available < 0) return nullptr;
    if (*available > 0) std::memcpy(scratch, mData + mReadPosition, *available);
    std::memset(scratch + *available, 0, n - *available);
    return scratch;
}

#define STREAM_READ(Name, Type)                                                  \
    tStream& tStream::Name(Type* out) {                                          \
        uint8_t bytes[sizeof(Type)];                                             \
        if (_ReadRaw(bytes, sizeof(Type))) *out = LoadLittleEndian<Type>(bytes); \
        return *this;                                                            \
    }

STREAM_READ(_ReadSlow, int8_t)
STREAM_READ(_ReadSlow, uint8_t)
STREAM_READ(_ReadSlow, int16_t)
STREAM_READ(_ReadSlow, uint16_t)
STREAM_READ(_ReadSlow, int32_t)
STREAM_READ(_ReadSlow, uint32_t)
STREAM_READ(ReadFloat, float)
STREAM_READ(ReadDouble, double)
#undef STREAM_READ

bool tStream::_ReadValueBytesSlow(uint8_t* out, int32_t n) {
    // The limit is the size of the local buffer below.
    if (n < 0 || n > 8) return false;
    uint8_t bytes[8];
    if (!_ReadRaw(bytes, n)) return false;
    std::memcpy(out, bytes, n);
    return true;
}

void tStream::Skip(int64_t count) {
    // Zero and negative counts do nothing, so this cannot move backwards.
    if (count > 0) mReadPosition += static_cast<int32_t>(std::min(count, BytesLeft()));
}

tStream& tStream::ReadBool(bool* out) {
    uint8_t byte;
    if (_ReadRaw(&byte, 1)) *out = byte != 0;
    return *this;
}

// Unlike the fixed-width reads, this keeps a partial result: bytes copied before the data ran out
// stay in out, and the caller gets no count.
tStream& tStream::ReadBytes(void* out, int32_t count) {
    uint8_t* to = static_cast<uint8_t*>(out);
    while (count > 0) {
        if (mReadPosition >= mSize) {
            // On an unchecked stream a failed Refill may still have left a window of zeros to
            // copy.
            if (!Refill() && !mUnchecked) break;
            // A refill that brought nothing (even on an unchecked stream) ends the copy.
            if (mReadPosition >= mSize) break;
        }
        int32_t chunk = std::min(count, mSize - mReadPosition);
        std::memcpy(to, mData + mReadPosition, chunk);
        to += chunk;
        count -= chunk;
        mReadPosition += chunk;
    }
    return *this;
}

bool tStream::MakeRoom(int32_t n) {
    // Flush may succeed and still leave fewer than n bytes, so the room is measured again.
    if (Flush() && mData && mSize - mWritePosition >= n) return true;
    // A tByteStream stops here once it is full: with 4095 of 4096 bytes written, an int16 is
    // dropped whole.
    if (mKeepsWindow) return false;
    auto* block = static_cast<uint8_t*>(MemAllocArray(kScratchBlockBytes, 1));
    if (!block) return false;
    std::memset(block, 0, kScratchBlockBytes);
    // The stream owns the scratch block through mBlock, while mData only points into it.
    mBlock.Reset(block);
    mData = block;
    mSize = kScratchBlockBytes;
    mReadPosition = 0;
    mWritePosition = 0;
    return true;
}

void tStream::_WriteRaw(const uint8_t* bytes, int32_t n) {
    if (mSize - mWritePosition < n && !MakeRoom(n)) return;
    std::memcpy(mData + mWritePosition, bytes, n);
    mWritePosition += n;
}

#define STREAM_WRITE(Name, Type)         \
    tStream& tStream::Name(Type value) { \
        uint8_t bytes[sizeof(Type)];     \
        _StoreLe(value, bytes);          \
        _WriteRaw(bytes, sizeof(Type));  \
        return *this;                    \
    }

STREAM_WRITE(WriteInt8, int8_t)
STREAM_WRITE(WriteUInt8, uint8_t)
STREAM_WRITE(WriteInt16, int16_t)
STREAM_WRITE(WriteUInt16, uint16_t)
STREAM_WRITE(WriteInt32, int32_t)
STREAM_WRITE(WriteUInt32, uint32_t)
STREAM_WRITE(WriteFloat, float)
STREAM_WRITE(WriteDouble, double)
#undef STREAM_WRITE

tStream& tStream::WriteBool(bool value) { return WriteUInt8(value ? 1 : 0); }

tStream& tStream::_ReadCompactInt16Slow(int16_t* out) {
    uint8_t scratch[3];
    int32_t available;
    const uint8_t* bytes = _Peek(3, scratch, &available);
    if (!bytes) return *this;
    int32_t used = 1;
    // 0x80 as a signed byte would be -128, so that value needs the long form. Bytes 80 34 12 give
    // 0x1234, while FE alone gives -2.
    if (bytes[0] == 0x80) {
        *out = static_cast<int16_t>(bytes[1] | bytes[2] << 8);
        used = 3;
    } else {
        *out = static_cast<int8_t>(bytes[0]);
    }
    // Near the end of an unchecked stream the marker may be the last real byte; the position then
    // moves by 1, not 3.
    mReadPosition += std::min(used, available);
    return *this;
}

tStream& tStream::ReadCompactUInt16(uint16_t* out) {
    uint8_t scratch[3];
    int32_t available;
    const uint8_t* bytes = _Peek(3, scratch, &available);
    if (!bytes) return *this;
    int32_t used = 1;
    // 255 itself needs the long form, FF FF 00, since a first byte of 0xFF is the marker.
    if (bytes[0] == 0xFF) {
        *out = static_cast<uint16_t>(bytes[1] | bytes[2] << 8);
        used = 3;
    } else {
        *out = bytes[0];
    }
    mReadPosition += std::min(used, available);
    return *this;
}

tStream& tStream::_ReadCompactPairSlow(int16_t* a, int16_t* b) {
    // Asking for all 6 bytes first keeps a checked stream from reading a without b. The first
    // value takes at most 3 bytes, which leaves enough for the second.
    if (_Readable(6) < 0) return *this;
    ReadCompactInt16(a);
    return ReadCompactInt16(b);
}

namespace {

// The value's bytes as a little-endian word (bytes past its length 0) and its length.
inline uint32_t _VarWord(const uint8_t* bytes, int32_t* length, const int32_t* lengths) {
    *length = lengths[bytes[0] & 7];
    uint32_t word = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                    static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    // Clears bytes that belong to the next value. A length of 1 shifts by 24 and keeps 0xFF; the
    // lengths are 1 to 4, so the shift stays below 32.
    return word & (0xFFFFFFFFu >> (32 - 8 * *length));
}

}  // namespace

tStream& tStream::_ReadVarUInt32Slow(uint32_t* out) {
    // The inline path derives the length from the bits and this one looks it up, so the two must
    // agree or the position would depend on the path taken.
    static_assert(_VarLengthsFollowTheLowBits());
    uint8_t scratch[4];
    int32_t available;
    const uint8_t* bytes = _Peek(4, scratch, &available);
    if (!bytes) return *this;
    int32_t length;
    // Bytes B2 04 have low bits 2, so length 2 and shift 2: 0x04B2 >> 2 is 300. Only the 4-byte
    // form has the 29 bits to reach 0x1FFFFFFF.
    uint32_t value = _VarWord(bytes, &length, kVarLength) >> kVarShift[bytes[0] & 7];
    *out = value == 0x1FFFFFFF ? 0xFFFFFFFF : value;
    mReadPosition += std::min(length, available);
    return *this;
}

tStream& tStream::ReadVarInt32(int32_t* out) {
    uint8_t scratch[4];
    int32_t available;
    const uint8_t* bytes = _Peek(4, scratch, &available);
    if (!bytes) return *this;
    int32_t length;
    // The byte FD has low bits 5, so length 1 and shift 1: it extends to -3 and shifts to -2. No
    // value is singled out here as "no value".
    uint32_t word = _VarWord(bytes, &length, kVarLength);
    // Sign-extend from the top bit of the last byte read, then shift arithmetically.
    int32_t unused = 32 - 8 * length;
    *out = (static_cast<int32_t>(word << unused) >> unused) >> kVarShift[bytes[0] & 7];
    mReadPosition += std::min(length, available);
    return *this;
}

// Bytes FF FF give -1, not 65535. A refused read leaves *out alone, which is how the settings
// loaders keep their defaults.
void ReadInt16AsInt32(tStream& stream, int32_t* out) {
    uint8_t bytes[2];
    if (stream._ReadRaw(bytes, 2)) *out = LoadLittleEndian<int16_t>(bytes);
}

void WriteInt16To(tStream& stream, int16_t value) { stream.WriteInt16(value); }
// The Int32 and Long functions share one 4-byte format, so either pair reads what the other wrote.
void StreamPutInt32(tStream& stream, int32_t value) { stream.WriteInt32(value); }
void StreamGetInt32(tStream& stream, int32_t* out) { stream.ReadInt32(out); }
void StreamPutLong(tStream& stream, int32_t value) { stream.WriteInt32(value); }
void StreamGetLong(tStream& stream, int32_t* out) { stream.ReadInt32(out); }
