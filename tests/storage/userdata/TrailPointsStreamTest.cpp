#include <gtest/gtest.h>

#include <vector>

#include "base/streams/ByteStream.h"
#include "storage/userdata/TrailPoints.h"

namespace {

// The stream form of a trail written by hand: count, then y, x and a flag byte per point.
std::vector<uint8_t> _TrailBytes(int16_t count, int32_t points, uint8_t flag) {
    std::vector<uint8_t> bytes;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(static_cast<uint16_t>(count), 2);
    for (int32_t i = 0; i < points; ++i) {
        put(static_cast<uint32_t>(i), 4);
        put(static_cast<uint32_t>(-i), 4);
        bytes.push_back(flag);
    }
    return bytes;
}

tTrailPoints _Trail(int16_t n) {
    tTrailPoints trail;
    trail.SetCount(n);
    for (int16_t i = 0; i < n; ++i) {
        trail.Points()[i] = tMercatorPoint(i * 7, i - 100);
        trail.SetPointFlag(i, i % 2 == 1);
    }
    return trail;
}

}  // namespace

TEST(TrailPointsStream, RoundTripsPointsAndFlags) {
    const tTrailPoints trail = _Trail(300);
    tByteStream out;
    SerializeTrailPoints(out, trail);
    EXPECT_EQ(out.WritePosition(), 2 + 300 * 9);

    tByteStream in;
    in.SetBuffer(const_cast<uint8_t*>(out.Data()), out.WritePosition());
    tTrailPoints back;
    EXPECT_TRUE(DeserializeTrailPoints(in, &back));
    EXPECT_EQ(back, trail);
    EXPECT_FALSE(in.EndOfData());
}

TEST(TrailPointsStream, AnyNonzeroFlagByteReadsAsSet) {
    std::vector<uint8_t> bytes = _TrailBytes(3, 3, 0x80);
    tByteStream in;
    in.SetBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    tTrailPoints trail;
    ASSERT_TRUE(DeserializeTrailPoints(in, &trail));
    ASSERT_EQ(trail.Count(), 3);
    for (int16_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(trail.GetPointFlag(i));
        EXPECT_EQ(trail.Points()[i], tMercatorPoint(i, -i));
    }
}

TEST(TrailPointsStream, ZeroOrNegativeCountKeepsTheList) {
    for (int16_t count : {int16_t{0}, int16_t{-5}}) {
        std::vector<uint8_t> bytes = _TrailBytes(count, 0, 0);
        bytes.push_back(0x77);
        tByteStream in;
        in.SetBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        tTrailPoints trail = _Trail(4);
        const tTrailPoints before = _Trail(4);
        EXPECT_TRUE(DeserializeTrailPoints(in, &trail));
        EXPECT_EQ(trail, before);
        EXPECT_EQ(in.ReadPosition(), 2);  // nothing more read
    }
}

TEST(TrailPointsStream, OversizedCountIsSkippedAndTheStreamStaysAligned) {
    for (int16_t count : {int16_t{10000}, int16_t{32767}}) {
        std::vector<uint8_t> bytes = _TrailBytes(count, count, 1);
        // The item that follows the trail in the file.
        const std::vector<uint8_t> next = _TrailBytes(2, 2, 0);
        bytes.insert(bytes.end(), next.begin(), next.end());
        tByteStream in;
        in.SetBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));

        tTrailPoints trail = _Trail(4);
        EXPECT_FALSE(DeserializeTrailPoints(in, &trail)) << count;
        EXPECT_EQ(trail, _Trail(4));
        EXPECT_EQ(in.ReadPosition(), 2 + count * 9);

        tTrailPoints after;
        EXPECT_TRUE(DeserializeTrailPoints(in, &after));
        ASSERT_EQ(after.Count(), 2);
        EXPECT_EQ(after.Points()[1], tMercatorPoint(1, -1));
        EXPECT_FALSE(in.EndOfData());
    }
}

TEST(TrailPointsStream, TruncatedDataGivesDefinedPoints) {
    std::vector<uint8_t> bytes = _TrailBytes(5, 2, 1);
    tByteStream in;
    in.SetBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    tTrailPoints trail;
    DeserializeTrailPoints(in, &trail);
    EXPECT_TRUE(in.EndOfData());
    ASSERT_EQ(trail.Count(), 5);
    EXPECT_EQ(trail.Points()[1], tMercatorPoint(1, -1));
    for (int16_t i = 2; i < 5; ++i) {
        EXPECT_EQ(trail.Points()[i], tMercatorPoint());
        EXPECT_FALSE(trail.GetPointFlag(i));
    }
}
