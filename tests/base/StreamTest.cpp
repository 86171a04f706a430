/*
 * Checks reading and writing through tStream and tByteStream: number formats, buffer growth, and
 * what happens where data or room runs out. On a checked stream a value read that lacks bytes
 * changes neither its destination nor the position and sets an end flag, while an unchecked stream
 * calls Refill and fills in zeros. Small helpers provide the different situations: one owns its
 * input bytes, one puts guard bytes behind its window, and one has a Flush that makes no room.
 * Calls on one stream share its position, so each starts where the last one stopped.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/streams/ByteStream.h"
#include "base/streams/Stream.h"

namespace {

// A byte stream that reads the given bytes.
struct tReader {
    // The body uses the member, because the parameter has been moved from. mStream then points
    // into mBytes, so the vector must not be resized or replaced while the reader is in use.
    explicit tReader(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {
        mStream.SetBuffer(mBytes.data(), static_cast<int32_t>(mBytes.size()));
    }
    std::vector<uint8_t> mBytes;
    tByteStream mStream;
};

// An unchecked stream over a window that is followed by guard bytes it must never read.
// Refill either gives nothing (and claims success when told to) or, like the file stream,
// a fresh zero-filled window.
class tUncheckedStream : public tStream {
public:
    tUncheckedStream(const std::vector<uint8_t>& window, bool zeroWindowOnRefill,
                     bool claimSuccess = false)
        : mZeroWindow(zeroWindowOnRefill), mClaimSuccess(claimSuccess) {
        mUnchecked = 1;
        mMemory.assign(window.begin(), window.end());
        // Sixteen guards cover the widest value read here, an 8-byte double; an overrun would show
        // up as 0xEE in the result instead of zeros.
        mMemory.resize(window.size() + 16, 0xEE);
        // Done after the resize, which may move the vector's memory; the size passed leaves the
        // guards out.
        SetBuffer(mMemory.data(), static_cast<int32_t>(window.size()));
    }
    // The new window replaces any unread rest of the old one. The return value is independent of
    // that, so a test can make it disagree with what really arrived.
    bool Refill() override {
        ++mRefills;
        if (mZeroWindow) {
            std::memset(mZeros, 0, sizeof mZeros);
            SetBuffer(mZeros, sizeof mZeros);
        }
        return mClaimSuccess;
    }
    bool Flush() override { return false; }

    int mRefills = 0;

private:
    std::vector<uint8_t> mMemory;
    uint8_t mZeros[50];
    bool mZeroWindow;
    bool mClaimSuccess;
};

}  // namespace

TEST(ByteStream, NewStreamIsEmptyAndGrowsTo256ThenTo4096KeepingItsBytes) {
    tByteStream stream;
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_EQ(stream.Data(), nullptr);
    stream.WriteInt8(1);
    EXPECT_EQ(stream.Size(), 256);
    EXPECT_EQ(stream.WritePosition(), 1);
    // With the first byte this makes exactly 256, which must still fit; only the next write
    // triggers growth. Byte 0 holds 1 rather than 0, which is why the check below starts at index
    // 1.
    for (int i = 1; i < 256; ++i) stream.WriteUInt8(static_cast<uint8_t>(i));
    EXPECT_EQ(stream.Size(), 256);
    stream.WriteUInt8(0xAB);
    EXPECT_EQ(stream.Size(), 4096);
    EXPECT_EQ(stream.WritePosition(), 257);
    for (int i = 1; i < 256; ++i) ASSERT_EQ(stream.Data()[i], i);
    EXPECT_EQ(stream.Data()[256], 0xAB);
    EXPECT_FALSE(stream.Overflowed());
}

TEST(ByteStream, EveryTypeRoundTripsLittleEndian) {
    tByteStream stream;
    stream.WriteInt8(-5).WriteUInt8(200).WriteInt16(-12345).WriteUInt16(0xBEEF);
    stream.WriteInt32(-123456789).WriteUInt32(0xDEADBEEF).WriteFloat(1.5f).WriteDouble(-2.25);
    stream.WriteBool(true).WriteBool(false);
    // -5 is 0xFB, 200 is 0xC8, -12345 is 0xCFC7 and so lies in memory as C7 CF, and 0xBEEF lies
    // there as EF BE.
    const uint8_t expectedStart[] = {0xFB, 0xC8, 0xC7, 0xCF, 0xEF, 0xBE};
    EXPECT_EQ(std::memcmp(stream.Data(), expectedStart, sizeof expectedStart), 0);
    EXPECT_EQ(stream.WritePosition(), 1 + 1 + 2 + 2 + 4 + 4 + 4 + 8 + 1 + 1);

    tByteStream reader;
    std::vector<uint8_t> bytes(stream.Data(), stream.Data() + stream.WritePosition());
    reader.SetBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    int8_t i8;
    uint8_t u8;
    int16_t i16;
    uint16_t u16;
    int32_t i32;
    uint32_t u32;
    float f;
    double d;
    bool b1, b2;
    reader.ReadInt8(&i8).ReadUInt8(&u8).ReadInt16(&i16).ReadUInt16(&u16).ReadInt32(&i32);
    reader.ReadUInt32(&u32).ReadFloat(&f).ReadDouble(&d).ReadBool(&b1).ReadBool(&b2);
    EXPECT_EQ(i8, -5);
    EXPECT_EQ(u8, 200);
    EXPECT_EQ(i16, -12345);
    EXPECT_EQ(u16, 0xBEEF);
    EXPECT_EQ(i32, -123456789);
    EXPECT_EQ(u32, 0xDEADBEEFu);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -2.25);
    EXPECT_TRUE(b1);
    EXPECT_FALSE(b2);
    EXPECT_FALSE(reader.EndOfData());
}

TEST(ByteStream, ReadBoolTakesAnyNonzeroByteAsTrue) {
    tReader r({0x00, 0x02, 0xFF});
    // Each variable starts as the opposite of its expected result, so a read that stored nothing
    // would fail the test.
    bool a = true, b = false, c = false;
    r.mStream.ReadBool(&a).ReadBool(&b).ReadBool(&c);
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    EXPECT_TRUE(c);
}

TEST(ByteStream, ReadPastTheEndLeavesDestinationAndPositionAndSetsEndOfData) {
    tReader r({1, 2, 3});
    int32_t value = 77;
    r.mStream.ReadInt32(&value);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(r.mStream.ReadPosition(), 0);
    EXPECT_TRUE(r.mStream.EndOfData());

    // The failed read consumed nothing, so the next one still gets byte 1 although the end flag
    // has been set.
    uint8_t first = 0;
    r.mStream.ReadUInt8(&first);
    EXPECT_EQ(first, 1);
    bool flag = true;
    tByteStream empty;
    empty.ReadBool(&flag);
    EXPECT_TRUE(flag);
    EXPECT_TRUE(empty.EndOfData());
}

TEST(ByteStream, ReadBytesStopsAtTheEndOfAByteStream) {
    tReader r({1, 2, 3});
    uint8_t out[6] = {9, 9, 9, 9, 9, 9};
    // Unlike the reads of single values, ReadBytes hands over what is there: three bytes arrive
    // and the other three places keep their 9.
    r.mStream.ReadBytes(out, 6);
    const uint8_t expected[6] = {1, 2, 3, 9, 9, 9};
    EXPECT_EQ(std::memcmp(out, expected, 6), 0);
    EXPECT_TRUE(r.mStream.EndOfData());
}

TEST(ByteStream, WritePastTheLimitIsDroppedAndKeepsEverythingWritten) {
    tByteStream stream;
    for (int i = 0; i < 4094; ++i) stream.WriteUInt8(static_cast<uint8_t>(i * 7));
    stream.WriteInt32(0x11223344);  // does not fit in the last 2 bytes
    EXPECT_TRUE(stream.Overflowed());
    EXPECT_EQ(stream.Size(), 4096);
    EXPECT_EQ(stream.WritePosition(), 4094);
    // A dropped write moves nothing, so the last two bytes stay open for a smaller value: 4094 + 2
    // = 4096 fills the stream exactly.
    stream.WriteInt16(0x5566);  // still fits
    EXPECT_EQ(stream.WritePosition(), 4096);
    stream.WriteUInt8(1);
    EXPECT_EQ(stream.WritePosition(), 4096);
    for (int i = 0; i < 4094; ++i) ASSERT_EQ(stream.Data()[i], static_cast<uint8_t>(i * 7));
    // The low byte of 0x5566 stands here, showing that no part of the dropped int32 remained.
    EXPECT_EQ(stream.Data()[4094], 0x66);
}

TEST(ByteStream, WritesBeyondAnOutsideBufferAreDroppedNotRedirected) {
    uint8_t buffer[4] = {};
    tByteStream stream;
    stream.SetBuffer(buffer, 4);
    // Two writes fill the four bytes. The third has to vanish, because the caller looks for the
    // data in its own buffer and would miss anything put into a larger replacement.
    stream.WriteUInt16(0x0201).WriteUInt16(0x0403).WriteUInt16(0x0605);
    EXPECT_TRUE(stream.Overflowed());
    EXPECT_EQ(stream.Data(), buffer);
    const uint8_t expected[4] = {1, 2, 3, 4};
    EXPECT_EQ(std::memcmp(buffer, expected, 4), 0);
}

TEST(Stream, CompactAndVariableLengthValues) {
    struct tCase {
        std::vector<uint8_t> bytes;
        int64_t value;
        int32_t used;
    };
    // Each input is followed by padding so that the 3 or 4 bytes the read needs are there.
    const std::vector<uint8_t> pad = {0xAA, 0xAA, 0xAA, 0xAA};
    // The reader is passed in so that one check serves functions with different result types;
    // int64_t keeps 0xFFFFFFFF and -1 apart.
    auto run = [&](const tCase& c, auto read) {
        std::vector<uint8_t> bytes = c.bytes;
        bytes.insert(bytes.end(), pad.begin(), pad.end());
        tReader r(bytes);
        int64_t value = read(r.mStream);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(r.mStream.ReadPosition(), c.used);
    };
    // The low bits of the first byte give the length: ending in 1 means one byte, 10 two, 100
    // three and 000 four. The bytes form a little-endian number that is shifted right by 1, 2, 3
    // or 3 bits: 02 01 is 0x0102, and 0x0102 >> 2 = 64. Four bytes whose shifted value is
    // 0x1FFFFFFF yield 0xFFFFFFFF instead.
    const tCase uvar[] = {{{0x03}, 1, 1},
                          {{0x02, 0x01}, 64, 2},
                          {{0xF8, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFF, 4},
                          {{0x04, 0x00, 0x01}, 0x2000, 3},
                          {{0xFC, 0xFF, 0xFF}, 0x1FFFFF, 3},
                          {{0xF0, 0xFF, 0xFF, 0xFF}, 0x1FFFFFFE, 4}};
    for (const tCase& c : uvar)
        run(c, [](tStream& s) {
            uint32_t v = 0;
            s.ReadVarUInt32(&v);
            return static_cast<int64_t>(v);
        });
    // Same lengths, but the shift keeps the sign: 0x81 is -127 as a signed byte, and shifting by
    // one gives -64. F8 FF FF FF is simply -8 >> 3 = -1 here.
    const tCase svar[] = {{{0xFF}, -1, 1},
                          {{0xFE, 0xFF}, -1, 2},
                          {{0x7F}, 63, 1},
                          {{0x81}, -64, 1},
                          {{0xF8, 0xFF, 0xFF, 0xFF}, -1, 4},
                          {{0x08, 0x00, 0x00, 0x80}, -268435455, 4}};
    for (const tCase& c : svar)
        run(c, [](tStream& s) {
            int32_t v = 0;
            s.ReadVarInt32(&v);
            return static_cast<int64_t>(v);
        });
    // One signed byte holds the value, unless it is 0x80, which announces a 16-bit value in the
    // next two bytes.
    const tCase compact[] = {{{0x80, 0x34, 0x12}, 0x1234, 3}, {{0xFF}, -1, 1}, {{0x7F}, 127, 1}};
    for (const tCase& c : compact)
        run(c, [](tStream& s) {
            int16_t v = 0;
            s.ReadCompactInt16(&v);
            return static_cast<int64_t>(v);
        });
    // The unsigned form has 0xFF as its escape, so 0x80 is an ordinary 128 here.
    const tCase ucompact[] = {{{0xFF, 0x34, 0x12}, 0x1234, 3}, {{0x80}, 128, 1}};
    for (const tCase& c : ucompact)
        run(c, [](tStream& s) {
            uint16_t v = 0;
            s.ReadCompactUInt16(&v);
            return static_cast<int64_t>(v);
        });
}

TEST(Stream, ThreeVariableLengthValuesReadAsOneByOne) {
    // Values of each length, and the "no value" marker, in every position of the three; each
    // run is read with room behind it (12 bytes or more in the window) and at the end of the
    // data, where the last reads find fewer than the 4 bytes a read needs and read nothing.
    const std::vector<std::vector<uint8_t>> values = {{0x03},
                                                      {0x02, 0x01},
                                                      {0xFC, 0xFF, 0xFF},
                                                      {0xF0, 0xFF, 0xFF, 0xFF},
                                                      {0xF8, 0xFF, 0xFF, 0xFF}};
    for (const auto& a : values)
        for (const auto& b : values)
            for (const auto& c : values)
                for (const bool room : {true, false}) {
                    std::vector<uint8_t> bytes = a;
                    bytes.insert(bytes.end(), b.begin(), b.end());
                    bytes.insert(bytes.end(), c.begin(), c.end());
                    const int32_t used = static_cast<int32_t>(bytes.size());
                    if (room) bytes.resize(bytes.size() + 12, 0xAA);
                    tReader one(bytes), three(bytes);
                    // Seven marks an output that was left alone. Without room, three one-byte
                    // values make a run of 3 bytes: no read finds its 4 bytes, all outputs stay 7
                    // and the position stays 0.
                    std::vector<uint32_t> expected(3, 7), got(3, 7);
                    for (uint32_t& e : expected) one.mStream.ReadVarUInt32(&e);
                    three.mStream.ReadVarUInt32s(&got[0], &got[1], &got[2]);
                    EXPECT_EQ(got, expected);
                    EXPECT_EQ(three.mStream.ReadPosition(), one.mStream.ReadPosition());
                    // Only with room are all three values certain to be read, so only then must
                    // the position equal their combined length.
                    if (room) {
                        EXPECT_EQ(three.mStream.ReadPosition(), used);
                    }
                }
}

TEST(Stream, CompactReadsNeedTheirFullWidthOnACheckedStream) {
    // 0x05 alone would be a complete value, but the read first asks for the 3 bytes of the longest
    // form, and only 2 are there.
    tReader r({0x05, 0x06});
    int16_t a = 11, b = 22;
    r.mStream.ReadCompactInt16(&a);
    EXPECT_EQ(a, 11);
    // A pair asks for twice 3 bytes at once; with 5 it stores neither half, even though the first
    // value could be decoded.
    tReader pair({0x05, 0x06, 0x07, 0x08, 0x09});
    pair.mStream.ReadCompactPair(&a, &b);
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 22);
    EXPECT_EQ(pair.mStream.ReadPosition(), 0);
    tReader full({0x05, 0x80, 0x00, 0x01, 0x09, 0x09});
    full.mStream.ReadCompactPair(&a, &b);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 0x100);
    uint32_t u = 5;
    tReader var({0x03, 0x00, 0x00});
    var.mStream.ReadVarUInt32(&u);
    EXPECT_EQ(u, 5u);
    EXPECT_TRUE(var.mStream.EndOfData());
}

TEST(Stream, UncheckedReadsNeverLookPastTheWindow) {
    // The window holds 0x11 0x22; the bytes behind it are 0xEE guards.
    tUncheckedStream stream({0x11, 0x22}, /*zeroWindowOnRefill=*/false);
    int32_t value = -1;
    // Refill brings nothing, so the two missing upper bytes count as zero: 11 22 00 00 gives
    // 0x2211. The position stops at the window's end, and the later reads yield zero there.
    stream.ReadInt32(&value);
    EXPECT_EQ(value, 0x2211);
    EXPECT_EQ(stream.ReadPosition(), 2);
    double d = 1;
    stream.ReadDouble(&d);
    EXPECT_EQ(d, 0.0);
    uint32_t v = 9;
    stream.ReadVarUInt32(&v);
    EXPECT_EQ(v, 0u);
    int16_t a = 1, b = 1;
    stream.ReadCompactPair(&a, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(stream.ReadPosition(), 2);
}

TEST(Stream, UncheckedReadsPastTheEndYieldTheZerosOfTheRefilledWindow) {
    tUncheckedStream stream({0x11}, /*zeroWindowOnRefill=*/true);
    int32_t value = -1;
    // The lone 0x11 is not joined with the new window: all four bytes come from the zeros, which
    // leaves the position at 4 in that window.
    stream.ReadInt32(&value);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(stream.ReadPosition(), 4);
}

TEST(Stream, ReadBytesStopsWhenARefillBringsNothing) {
    // Progress has to be judged by the bytes that arrived, not by Refill's answer; going by a true
    // here would ask for refills without end.
    for (bool claim : {false, true}) {
        tUncheckedStream stream({1, 2}, /*zeroWindowOnRefill=*/false, claim);
        uint8_t out[5] = {9, 9, 9, 9, 9};
        stream.ReadBytes(out, 5);
        const uint8_t expected[5] = {1, 2, 9, 9, 9};
        EXPECT_EQ(std::memcmp(out, expected, 5), 0);
        EXPECT_EQ(stream.mRefills, 1);
    }
}

TEST(Stream, FreeHelpersReadAndWriteThroughTheStream) {
    // The fixed underlying type gives the enum the 32 bits that the int32 helpers transfer, and
    // 0x10203 fills more than one byte of them.
    enum class tKind : int32_t { kA = 1, kB = 0x10203 };
    tByteStream stream;
    WriteInt16To(stream, -2);
    StreamPutInt32(stream, tKind::kB);
    StreamPutLong(stream, -7);
    std::vector<uint8_t> bytes(stream.Data(), stream.Data() + stream.WritePosition());
    tReader r(bytes);
    int32_t wide = 0, number = 0;
    tKind kind = tKind::kA;
    ReadInt16AsInt32(r.mStream, &wide);
    StreamGetInt32(r.mStream, &kind);
    StreamGetLong(r.mStream, &number);
    EXPECT_EQ(wide, -2);
    EXPECT_EQ(kind, tKind::kB);
    EXPECT_EQ(number, -7);
    // The data is used up, so both targets keep their earlier values; the 16-bit helper must not
    // widen and store a value it did not get.
    ReadInt16AsInt32(r.mStream, &wide);
    StreamGetInt32(r.mStream, &kind);
    EXPECT_EQ(wide, -2);
    EXPECT_EQ(kind, tKind::kB);
    EXPECT_TRUE(r.mStream.EndOfData());
}

namespace {

// A write stream whose Flush never makes room, over a small outside window.
class tFixedWriter : public tStream {
public:
    tFixedWriter() { SetBuffer(mWindow, sizeof mWindow); }
    bool Refill() override { return false; }
    bool Flush() override { return false; }
    uint8_t mWindow[3] = {};
};

}  // namespace

TEST(Stream, WriteWithoutRoomStartsAScratchBlockOnStreamsThatDoNotKeepTheirWindow) {
    tFixedWriter writer;
    writer.WriteUInt16(0x0201);
    writer.WriteUInt16(0x0403);  // does not fit: the window becomes a fresh 256-byte block
    EXPECT_EQ(writer.Size(), tStream::kScratchBlockBytes);
    EXPECT_NE(writer.Data(), writer.mWindow);
    EXPECT_EQ(writer.WritePosition(), 2);
    EXPECT_EQ(writer.Data()[0], 0x03);
    EXPECT_EQ(writer.mWindow[0], 0x01);
    // The third byte is still 0: the value was not split between the old window and the new block.
    EXPECT_EQ(writer.mWindow[2], 0x00);
}

TEST(Stream, ValueBytesAreReadWholeOrNotAtAll) {
    tReader reader({1, 2, 3, 4, 5});
    uint8_t out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_TRUE(reader.mStream.ReadValueBytes(out, 3));
    EXPECT_EQ(out[2], 3);
    EXPECT_FALSE(reader.mStream.ReadValueBytes(out, 3));  // two bytes left
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(reader.mStream.ReadPosition(), 3);
    // Nine is more than out can hold, so this call relies on the length check coming before any
    // copying.
    EXPECT_FALSE(reader.mStream.ReadValueBytes(out, 9));
    EXPECT_TRUE(reader.mStream.ReadValueBytes(out, 2));
    EXPECT_EQ(out[1], 5);
}

TEST(Stream, SkipPassesOverBytesUpToTheEndOfTheData) {
    tReader reader({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(reader.mStream.BytesLeft(), 6);
    reader.mStream.Skip(2);
    uint8_t byte = 0;
    reader.mStream.ReadUInt8(&byte);
    EXPECT_EQ(byte, 3);
    EXPECT_EQ(reader.mStream.BytesLeft(), 3);
    // A negative count must not move the position back; the next call goes far beyond the end and
    // stops at 6.
    reader.mStream.Skip(-4);
    EXPECT_EQ(reader.mStream.BytesLeft(), 3);
    reader.mStream.Skip(1000);
    EXPECT_EQ(reader.mStream.ReadPosition(), 6);
    EXPECT_EQ(reader.mStream.BytesLeft(), 0);
}

TEST(Stream, FormatVersionIsWhatItsOpenerSets) {
    tByteStream stream;
    EXPECT_EQ(stream.Version(), 0);
    stream.SetVersion(7);
    EXPECT_EQ(stream.Version(), 7);
}
