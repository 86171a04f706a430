// The binary stream family through which settings records, flash-log records, message
// payloads, user data and map data are turned into bytes and back. A stream is a window of
// bytes with a read and a write position; derived streams refill an exhausted read window
// (Refill) or make room for more writes (Flush). All values are little-endian.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "kernel/memory/RefPtr.h"

// The value of type T stored little-endian in the sizeof(T) bytes at bytes. On a
// little-endian host it is one load, which the readers of map data depend on.
template <class T>
requires std::is_trivially_copyable_v<T> &&
    (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8) T
    LoadLittleEndian(const uint8_t* bytes) {
    if constexpr (std::endian::native == std::endian::little) {
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    } else {
        using Bits = std::conditional_t<
            sizeof(T) == 8, uint64_t,
            std::conditional_t<sizeof(T) == 4, uint32_t,
                               std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>>;
        Bits bits = 0;
        for (size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<Bits>(Bits{bytes[i]} << (8 * i));
        return std::bit_cast<T>(bits);
    }
}

// The root of the stream classes: only the virtual destructor.
class tStreamRoot {
public:
    virtual ~tStreamRoot() = default;
};

class tStream : public tStreamRoot {
public:
    tStream() = default;
    tStream(const tStream&) = delete;
    tStream& operator=(const tStream&) = delete;
    ~tStream() override = default;

    // Gives the stream more unread bytes; true when the window now holds more of them.
    virtual bool Refill() = 0;
    // Makes room for more writes; true when the window now has room.
    virtual bool Flush() = 0;

    // Uses an outside buffer as the window; both positions become 0. The stream never grows
    // or frees it.
    void SetBuffer(uint8_t* data, int32_t size);
    // Swaps in a new window and size, keeping both positions (SetBuffer on an empty stream).
    void ReplaceBuffer(uint8_t* data, int32_t size);

    // Fixed-width reads. At the end of the data the destination and the read position stay
    // unchanged (an unchecked stream reads zeros where its window ends instead).
    tStream& ReadInt8(int8_t* out) { return _ReadInteger(out); }
    tStream& ReadUInt8(uint8_t* out) { return _ReadInteger(out); }
    tStream& ReadInt16(int16_t* out) { return _ReadInteger(out); }
    tStream& ReadUInt16(uint16_t* out) { return _ReadInteger(out); }
    tStream& ReadInt32(int32_t* out) { return _ReadInteger(out); }
    tStream& ReadUInt32(uint32_t* out) { return _ReadInteger(out); }
    tStream& ReadFloat(float* out);
    tStream& ReadDouble(double* out);
    // Any nonzero byte reads as true.
    tStream& ReadBool(bool* out);
    // Copies up to count bytes, refilling as needed; stops when no more bytes come.
    tStream& ReadBytes(void* out, int32_t count);
    // Reads exactly n <= 8 bytes for a value of n bytes, or nothing (out unchanged, false) by
    // the same rule as the fixed-width reads.
    bool ReadValueBytes(uint8_t* out, int32_t n) {
        if (n > 0 && n <= 8 && mSize - mReadPosition >= n) {
            std::memcpy(out, mData + mReadPosition, n);
            mReadPosition += n;
            return true;
        }
        return _ReadValueBytesSlow(out, n);
    }

    // Fixed-width writes. A write that finds no room after Flush either starts a fresh
    // scratch window (the old window's bytes leave the stream) or, on a stream that keeps its
    // window, is dropped.
    tStream& WriteInt8(int8_t value);
    tStream& WriteUInt8(uint8_t value);
    tStream& WriteInt16(int16_t value);
    tStream& WriteUInt16(uint16_t value);
    tStream& WriteInt32(int32_t value);
    tStream& WriteUInt32(uint32_t value);
    tStream& WriteFloat(float value);
    tStream& WriteDouble(double value);
    tStream& WriteBool(bool value);

    // Compact forms of the map data. A compact int16 is one signed byte, or 0x80 followed by
    // the int16; a compact uint16 is one byte, or 0xFF followed by the uint16. Each needs 3
    // bytes in the window (the pair 6) to be read at all.
    // The map decoders read these for every coordinate: the window's common case is inline.
    tStream& ReadCompactPair(int16_t* a, int16_t* b) {
        if (mSize - mReadPosition >= 6) {
            _CompactInt16At(a);
            _CompactInt16At(b);
            return *this;
        }
        return _ReadCompactPairSlow(a, b);
    }
    tStream& ReadCompactInt16(int16_t* out) {
        if (mSize - mReadPosition >= 3) {
            _CompactInt16At(out);
            return *this;
        }
        return _ReadCompactInt16Slow(out);
    }
    tStream& ReadCompactUInt16(uint16_t* out);
    // Variable-length values of 1 to 4 bytes whose length is in the low bits of the first
    // byte (needs 4 bytes in the window). The unsigned value 0x1FFFFFFF reads as 0xFFFFFFFF,
    // the map data's "no value".
    tStream& ReadVarUInt32(uint32_t* out) {
        if (mSize - mReadPosition >= 4) {
            int32_t length;
            *out = _VarUInt32At(mData + mReadPosition, &length);
            mReadPosition += length;
            return *this;
        }
        return _ReadVarUInt32Slow(out);
    }
    // Three variable-length values in a row, as ReadVarUInt32 reads them one by one. With 12
    // bytes in the window the position is kept in a register and written once: a value
    // written through out may alias the stream's own fields.
    tStream& ReadVarUInt32s(uint32_t* first, uint32_t* second, uint32_t* third) {
        int32_t at = mReadPosition;
        if (mSize - at < 12) return ReadVarUInt32(first).ReadVarUInt32(second).ReadVarUInt32(third);
        const uint8_t* data = mData;
        int32_t length;
        const uint32_t a = _VarUInt32At(data + at, &length);
        at += length;
        const uint32_t b = _VarUInt32At(data + at, &length);
        at += length;
        const uint32_t c = _VarUInt32At(data + at, &length);
        at += length;
        mReadPosition = at;
        *first = a;
        *second = b;
        *third = c;
        return *this;
    }
    tStream& ReadVarInt32(int32_t* out);

    int32_t ReadPosition() const { return mReadPosition; }
    int32_t WritePosition() const { return mWritePosition; }
    // Bytes that reads can still take from the data (the unread window here; streams that
    // refill from a source override it). Readers of outside data bound the counts they read by
    // it before allocating or looping.
    virtual int64_t BytesLeft() const { return mSize > mReadPosition ? mSize - mReadPosition : 0; }
    // True when reads have gone past the end of the data: a stream that yields zeros there
    // (a file stream) moves on through them, and a reader that loops on what it reads stops
    // here. A stream that never reads past its data says false.
    virtual bool PastEnd() const { return false; }
    // Passes over count bytes of the data (at most BytesLeft).
    virtual void Skip(int64_t count);
    // The format version of the data, set by whoever opens the stream on versioned data (map
    // files); readers test it. 0 on a new stream.
    int16_t Version() const { return mVersion; }
    void SetVersion(int16_t version) { mVersion = version; }
    int32_t Size() const { return mSize; }
    const uint8_t* Data() const { return mData; }

    static constexpr int32_t kScratchBlockBytes = 256;

protected:
    // Makes room for n bytes at the write position: Flush, else a fresh scratch block (or
    // nothing when mKeepsWindow is set). False when the write must be dropped.
    bool MakeRoom(int32_t n);

    // Nonzero: a read that Refill could not satisfy still reads, taking zeros where the
    // window ends. The derived stream then leaves a zero-filled window after a failed Refill.
    uint8_t mUnchecked = 0;
    int32_t mReadPosition = 0;
    int32_t mWritePosition = 0;
    int32_t mSize = 0;
    uint8_t* mData = nullptr;
    tRefPtr<uint8_t> mBlock;
    // Set by streams whose bytes must never be dropped silently (see MakeRoom).
    bool mKeepsWindow = false;
    int16_t mVersion = 0;

private:
    friend void ReadInt16AsInt32(tStream& stream, int32_t* out);

    // Length in bytes and shift of a variable-length value, by the low 3 bits of its first
    // byte; table-driven because the lengths of map data follow no pattern a branch could learn.
    static constexpr int32_t kVarLength[8] = {4, 1, 2, 1, 3, 1, 2, 1};
    static constexpr int32_t kVarShift[8] = {3, 1, 2, 1, 3, 1, 2, 1};
    // ReadVarUInt32 works the length out from the bits (checked in Stream.cpp).
    static constexpr bool _VarLengthsFollowTheLowBits() {
        for (uint32_t first = 0; first < 8; ++first)
            if (std::countr_zero(first | 8u) + 1 != kVarLength[first]) return false;
        return true;
    }
    // The value bits left after the shift: the value's bytes less its length bits.
    static constexpr uint32_t kVarMask[8] = {0x1FFFFFFF, 0x7F, 0x3FFF, 0x7F,
                                             0x1FFFFF,   0x7F, 0x3FFF, 0x7F};

    // The variable-length value at bytes, of which the window holds 4, and its length.
    static uint32_t _VarUInt32At(const uint8_t* bytes, int32_t* length) {
        const uint32_t word = LoadLittleEndian<uint32_t>(bytes);
        const uint32_t first = word & 7;
        const uint32_t value = (word >> kVarShift[first]) & kVarMask[first];
        // kVarLength[first], worked out rather than looked up: the next read's position waits
        // for it.
        *length = std::countr_zero(first | 8u) + 1;
        return value == 0x1FFFFFFF ? 0xFFFFFFFF : value;
    }
    // A compact int16 whose 3 bytes the window holds.
    void _CompactInt16At(int16_t* out) {
        const uint8_t* bytes = mData + mReadPosition;
        if (bytes[0] == 0x80) {
            *out = static_cast<int16_t>(bytes[1] | bytes[2] << 8);
            mReadPosition += 3;
        } else {
            *out = static_cast<int8_t>(bytes[0]);
            mReadPosition += 1;
        }
    }
    // A little-endian integer the window holds is read in place; the rest (refills, the end)
    // goes through the slow reads.
    template <class T>
    tStream& _ReadInteger(T* out) {
        constexpr int32_t n = static_cast<int32_t>(sizeof(T));
        if (mSize - mReadPosition >= n) {
            *out = LoadLittleEndian<T>(mData + mReadPosition);
            mReadPosition += n;
            return *this;
        }
        return _ReadSlow(out);
    }
    tStream& _ReadSlow(int8_t* out);
    tStream& _ReadSlow(uint8_t* out);
    tStream& _ReadSlow(int16_t* out);
    tStream& _ReadSlow(uint16_t* out);
    tStream& _ReadSlow(int32_t* out);
    tStream& _ReadSlow(uint32_t* out);
    bool _ReadValueBytesSlow(uint8_t* out, int32_t n);
    tStream& _ReadCompactPairSlow(int16_t* a, int16_t* b);
    tStream& _ReadCompactInt16Slow(int16_t* out);
    tStream& _ReadVarUInt32Slow(uint32_t* out);

    // Bytes of an n-byte read the window can give after a Refill when needed: n, fewer on an
    // unchecked stream near its end, or -1 when the read must not happen.
    int32_t _Readable(int32_t n);
    // Reads n <= 8 bytes into out (zero-filled past the window); false when nothing is read.
    bool _ReadRaw(uint8_t* out, int32_t n);
    // The n bytes at the read position: in the window when it holds them, else copied into
    // scratch (zero-filled past the window); null when the read must not happen.
    const uint8_t* _Peek(int32_t n, uint8_t* scratch, int32_t* available);
    void _WriteRaw(const uint8_t* bytes, int32_t n);
};

// An int16 stored sign-extended into an int32.
void ReadInt16AsInt32(tStream& stream, int32_t* out);
void WriteInt16To(tStream& stream, int16_t value);
// 32-bit integer and enumeration fields.
void StreamPutInt32(tStream& stream, int32_t value);
void StreamGetInt32(tStream& stream, int32_t* out);
void StreamPutLong(tStream& stream, int32_t value);
void StreamGetLong(tStream& stream, int32_t* out);

template <class E>
requires std::is_enum_v<E>
void StreamPutInt32(tStream& stream, E value) { stream.WriteInt32(static_cast<int32_t>(value)); }

// Leaves the destination unchanged at the end of the data, like every read.
template <class E>
requires std::is_enum_v<E>
void StreamGetInt32(tStream& stream, E* out) {
    int32_t value = static_cast<int32_t>(*out);
    stream.ReadInt32(&value);
    *out = static_cast<E>(value);
}
