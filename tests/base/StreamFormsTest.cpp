/*
 * Pins down the byte layout of small value types and how they read back. Values go through the
 * Serialize functions into a byte stream, and the result is compared with literal bytes or fed to
 * the Deserialize functions through a second stream laid over the same memory. Fields carry no
 * tags, so reads must follow the order of the writes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/geo/MercatorPoint.h"
#include "base/geo/Position.h"
#include "base/streams/ByteStream.h"
#include "base/time/DstRule.h"

namespace {

// Stops at the write position, since Size() is the allocated capacity and would bring in bytes
// that were not written.
std::vector<uint8_t> _Bytes(const tByteStream& stream) {
    return std::vector<uint8_t>(stream.Data(), stream.Data() + stream.WritePosition());
}

}  // namespace

TEST(StreamForms, SmallTypesAreWrittenFieldByFieldLittleEndian) {
    tByteStream out;
    SerializeMercatorPoint(out, tMercatorPoint(0x01020304, -2));
    SerializePoint16(out, tPoint16{0x0A0B, -1});
    SerializeMercatorRect(out, tMercatorRect{{1, 2}, {3, 4}});
    const std::vector<uint8_t> expected = {
        0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF,  // y then x
        0x0B, 0x0A, 0xFF, 0xFF,                          // x then y
        1,    0,    0,    0,    2,    0,    0,    0,
        3,    0,    0,    0,    4,    0,    0,    0,  // four int32 in field order
    };
    EXPECT_EQ(_Bytes(out), expected);

    tByteStream position;
    SerializePosition(position, tPosition(0.5, -1.0));
    ASSERT_EQ(position.WritePosition(), 16);
    double latitude = 0;
    std::memcpy(&latitude, position.Data(), 8);
    EXPECT_EQ(latitude, 0.5);  // latitude first
}

TEST(StreamForms, SmallTypesReadBackAndLeaveMissingFieldsUnchanged) {
    tByteStream out;
    SerializePosition(out, tPosition(0.25, -3.0));
    SerializeMercatorPoint(out, tMercatorPoint(-7, 8));
    SerializeMercatorRect(out, tMercatorRect{{-1, -2}, {-3, -4}});
    SerializePoint16(out, tPoint16{-5, 6});
    SerializeDstRule(out, kDstPresets[24].mRule);
    EXPECT_EQ(out.WritePosition(), 16 + 8 + 16 + 4 + 26);

    tByteStream in;
    // The reading stream borrows the memory of out, so out must stay alive and unwritten; the cast
    // only serves the non-const parameter.
    in.SetBuffer(const_cast<uint8_t*>(out.Data()), out.WritePosition());
    tPosition p;
    tMercatorPoint m;
    tMercatorRect r;
    tPoint16 s;
    tDstRule d;
    DeserializePosition(in, &p);
    DeserializeMercatorPoint(in, &m);
    DeserializeMercatorRect(in, &r);
    DeserializePoint16(in, &s);
    DeserializeDstRule(in, &d);
    EXPECT_EQ(p, tPosition(0.25, -3.0));
    EXPECT_EQ(m, tMercatorPoint(-7, 8));
    EXPECT_EQ(r, (tMercatorRect{{-1, -2}, {-3, -4}}));
    EXPECT_EQ(s, (tPoint16{-5, 6}));
    EXPECT_EQ(d, kDstPresets[24].mRule);
    // All 70 bytes are used up, yet the flag stays clear: it reports a read that found too little.
    EXPECT_FALSE(in.EndOfData());

    // A rule cut short after its start transition keeps the rest of what it held.
    tByteStream rule;
    SerializeDstRule(rule, kDstPresets[0].mRule);
    tByteStream shortIn;
    shortIn.SetBuffer(const_cast<uint8_t*>(rule.Data()), 12);
    // Twelve of the 26 bytes reach the stream, so mStart comes from preset 0 and the later fields
    // stay as preset 8 set them.
    tDstRule partial = kDstPresets[8].mRule;
    DeserializeDstRule(shortIn, &partial);
    EXPECT_EQ(partial.mStart, kDstPresets[0].mRule.mStart);
    EXPECT_EQ(partial.mEnd, kDstPresets[8].mRule.mEnd);
    EXPECT_EQ(partial.mHour, kDstPresets[8].mRule.mHour);
    EXPECT_TRUE(shortIn.EndOfData());
}
