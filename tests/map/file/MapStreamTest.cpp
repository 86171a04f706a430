#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "base/text/Char16.h"
#include "map/file/MapRecordStream.h"
#include "map/file/MapStream.h"
#include "support/MapBytes.h"

namespace {

// A record stream over bytes, as the library decodes definitions.
class tBytes {
public:
    explicit tBytes(const std::vector<uint8_t>& bytes, int16_t version = 6)
        : mBuffer(tMapRecordStream::MakeBuffer(static_cast<int32_t>(bytes.size()))),
          mStream((_Fill(mBuffer, bytes), mBuffer), static_cast<int32_t>(bytes.size()), version) {}
    tMapRecordStream& operator*() { return mStream; }
    tMapRecordStream* operator->() { return &mStream; }

private:
    static void _Fill(tRefArray<uint8_t>& buffer, const std::vector<uint8_t>& bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) buffer[static_cast<int32_t>(i)] = bytes[i];
    }
    tRefArray<uint8_t> mBuffer;
    tMapRecordStream mStream;
};

std::string _Text(const tString& text) {
    std::string s;
    for (int32_t i = 0; i < text.Length(); ++i) s += static_cast<char>(tChar16::Code(text.At(i)));
    return s;
}

TEST(MapStream, VarUIntLengthComesFromTheLowBitsOfTheFirstByte) {
    struct Case {
        std::vector<uint8_t> bytes;
        uint32_t value;
        int32_t length;
    };
    const Case cases[] = {
        {{0x03, 0xAA, 0xAA, 0xAA}, 1, 1},
        {{0x02, 0x01, 0xAA, 0xAA}, 0x40, 2},      // (0x0102 >> 2)
        {{0x04, 0x00, 0x01, 0xAA}, 0x2000, 3},    // (0x010004 >> 3)
        {{0x00, 0x00, 0x00, 0x01}, 0x200000, 4},  // (0x01000000 >> 3)
        {{0x08, 0x00, 0x00, 0x00}, 1, 4},
        {{0xF8, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFFu, 4},  // the 29-bit all-ones value is -1
    };
    for (const Case& c : cases) {
        tBytes stream(c.bytes);
        uint32_t value = 0;
        stream->ReadVarUInt32(&value);
        EXPECT_EQ(value, c.value) << int(c.bytes[0]);
        EXPECT_EQ(stream->ReadPosition(), c.length) << int(c.bytes[0]);
        EXPECT_FALSE(stream->Overran());
    }
}

TEST(MapStream, StringsTakeTheirLengthAsACompactU16) {
    std::vector<uint8_t> longLength = {0xFF, 0x03, 0x00, 'a', 'b', 'c', 0x01};
    tBytes a(longLength);
    tString text;
    ReadCountedString(*a, &text);
    EXPECT_EQ(_Text(text), "abc");
    EXPECT_EQ(a->ReadPosition(), 6);

    // 20000 characters or more (and 0) give an empty text and read no characters.
    for (uint16_t length : {uint16_t{20000}, uint16_t{0xFFFF}, uint16_t{0}}) {
        tMapBytes bytes;
        bytes.CompactU16(length).U8('x');
        tBytes b(bytes.mBytes);
        text = tString("old");
        ReadCountedString(*b, &text);
        EXPECT_TRUE(text.IsEmpty()) << length;
        uint8_t next = 0;
        b->ReadUInt8(&next);
        EXPECT_EQ(next, 'x') << length;
    }
    // 19999 characters are still a text.
    tMapBytes bytes;
    bytes.String(std::string(19999, 'q'));
    tBytes c(bytes.mBytes);
    ReadCountedString(*c, &text);
    EXPECT_EQ(text.Length(), 19999);
}

TEST(MapStream, StringsKeepTheGlyphSetMarkup) {
    tMapBytes bytes;
    bytes.String("A|1|B");
    tBytes stream(bytes.mBytes);
    tString text;
    ReadCountedString(*stream, &text);
    ASSERT_EQ(text.Length(), 2);
    EXPECT_EQ(tChar16::GlyphSet(text.At(1)), 1);
}

TEST(MapStream, FixedWidthFormsDecode) {
    tMapBytes bytes;
    bytes.U24(0xABCDEF).U32(0x12345678).U8(0x9A);       // u24, u40
    bytes.I32(-640).I32(98304).I16(-384).VarUInt(640);  // 24.8, 16.16, 8.8, var 24.8
    bytes.Value16_8(-12, 200).Point(-7, 9);
    tBytes stream(bytes.mBytes);
    uint32_t u24 = 0;
    double u40 = 0, f16 = 0;
    float f24 = 0, f8 = 0, v24 = 0;
    tByteAndWord value;
    tMercatorPoint point;
    ReadUInt24(*stream, &u24);
    ReadUInt40(*stream, &u40);
    ReadFixed24_8(*stream, &f24);
    ReadFixed16_16(*stream, &f16);
    ReadFixed8_8(*stream, &f8);
    ReadVar24_8(*stream, &v24);
    ReadByteAndWord(*stream, &value);
    ReadMapPoint(*stream, &point);
    EXPECT_EQ(u24, 0xABCDEFu);
    EXPECT_EQ(u40, 0x9A * 4294967296.0 + 0x12345678);
    EXPECT_EQ(f24, -2.5f);
    EXPECT_EQ(f16, 1.5);
    EXPECT_EQ(f8, -1.5f);
    EXPECT_EQ(v24, 2.5f);
    EXPECT_EQ(value.mInteger, -12);
    EXPECT_EQ(value.mFraction, 200);
    EXPECT_EQ(point, tMercatorPoint(9, -7));  // {northing = y, easting = x}
    EXPECT_FALSE(stream->Overran());
}

TEST(MapStream, ReadsBeyondTheRecordShowAsAnOverrunAndNeverLeaveTheBuffer) {
    tBytes stream(std::vector<uint8_t>{1, 2});
    uint16_t word = 0;
    stream->ReadUInt16(&word);
    EXPECT_FALSE(stream->Overran());
    // The pad serves the read, but it lies beyond the record.
    uint32_t u24 = 77;
    ReadUInt24(*stream, &u24);
    EXPECT_TRUE(stream->Overran());

    tBytes empty(std::vector<uint8_t>{});
    tMercatorPoint point;
    ReadMapPoint(*empty, &point);  // the pad's zeros
    EXPECT_TRUE(empty->Overran());
    // Past the pad there is nothing: the target stays as it was.
    point = tMercatorPoint(5, 6);
    ReadMapPoint(*empty, &point);
    EXPECT_EQ(point, tMercatorPoint(5, 6));
}

TEST(MapStream, ListCountsThatCannotFitTheBytesLeftAreRefused) {
    tMapBytes bytes;
    bytes.VarUInt(1000).VarUInt(1).VarUInt(2);
    tBytes stream(bytes.mBytes);
    tRefArray<int32_t> list;
    EXPECT_FALSE(ReadIntArray(*stream, &list));
    EXPECT_FALSE(list);
    EXPECT_TRUE(stream->Overran());

    tMapBytes fits;
    fits.VarUInt(3).VarUInt(1).VarUInt(0xFFFFFFFF).VarUInt(300);
    tBytes good(fits.mBytes);
    ASSERT_TRUE(ReadIntArray(*good, &list));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], -1);
    EXPECT_EQ(list[2], 300);
    EXPECT_FALSE(good->Overran());

    // The all-ones count (-1) is never a list.
    tMapBytes minusOne;
    minusOne.VarUInt(0xFFFFFFFF).Zeros(64);
    tBytes bad(minusOne.mBytes);
    EXPECT_FALSE(ReadIntArray(*bad, &list));
}

TEST(MapStream, RandomValuesSurviveTheWriterAndTheReader) {
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        const uint32_t varuint = random() % (1u << 29);
        const int32_t varint = static_cast<int32_t>(random() % (1u << 29)) - (1 << 28);
        const int16_t compact = static_cast<int16_t>(random());
        const uint16_t compactU = static_cast<uint16_t>(random());
        const uint32_t u24 = random() & 0xFFFFFF;
        const uint64_t u40 = (uint64_t{random()} << 8 | (random() & 0xFF)) & 0xFFFFFFFFFFull;
        const double fixed = static_cast<int32_t>(random()) / 256.0;
        const int16_t integer = static_cast<int16_t>(random());
        const uint8_t fraction = static_cast<uint8_t>(random());
        std::string text(random() % 300, 'a');
        for (char& c : text) c = static_cast<char>('a' + random() % 26);
        tMapBytes bytes;
        bytes.VarUInt(varuint).VarInt(varint).Compact16(compact).CompactU16(compactU);
        bytes.U24(u24).U40(u40).Fixed24_8(fixed).Value16_8(integer, fraction).String(text);

        tBytes stream(bytes.mBytes);
        uint32_t rVarUInt = 0;
        int32_t rVarInt = 0;
        int16_t rCompact = 0;
        uint16_t rCompactU = 0;
        uint32_t rU24 = 0;
        double rU40 = 0;
        float rFixed = 0;
        tByteAndWord rValue;
        tString rText;
        stream->ReadVarUInt32(&rVarUInt).ReadVarInt32(&rVarInt);
        stream->ReadCompactInt16(&rCompact).ReadCompactUInt16(&rCompactU);
        ReadUInt24(*stream, &rU24);
        ReadUInt40(*stream, &rU40);
        ReadFixed24_8(*stream, &rFixed);
        ReadByteAndWord(*stream, &rValue);
        ReadCountedString(*stream, &rText);
        EXPECT_EQ(rVarUInt, varuint == 0x1FFFFFFF ? 0xFFFFFFFFu : varuint);
        EXPECT_EQ(rVarInt, varint);
        EXPECT_EQ(rCompact, compact);
        EXPECT_EQ(rCompactU, compactU);
        EXPECT_EQ(rU24, u24);
        EXPECT_EQ(rU40, static_cast<double>(u40));
        EXPECT_EQ(rFixed, static_cast<float>(fixed));
        EXPECT_EQ(rValue.mInteger, integer);
        EXPECT_EQ(rValue.mFraction, fraction);
        EXPECT_EQ(_Text(rText), text);
        EXPECT_EQ(stream->ReadPosition(), static_cast<int32_t>(bytes.Size()));
        EXPECT_FALSE(stream->Overran());
        if (HasFailure()) break;
    }
}

}  // namespace
