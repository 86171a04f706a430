/*
 * Checks how packed coordinate deltas become pixel points: first the tables that split a delta
 * into whole pixels and a remainder, then single streams through DecodeCoordStream, then whole
 * objects through ReadObjectGeometry, and last the depth codes. A tCoordDecoder keeps its place
 * between calls, so a caller passes the same one again with an empty buffer until its state is
 * kCoordDone. The status of each call tells whether the buffer ran full, the part goes on in the
 * next segment, or it ended.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "charts/engine/objects/ChartObjectWalk.h"
#include "charts/engine/objects/CoordDecoder.h"
#include "support/charts/ChartBytesSource.h"
#include "support/charts/ChartObjectWriter.h"

namespace {

using tPoints = std::vector<std::pair<int32_t, int32_t>>;

// The first word counts the coordinate words that follow, two per point: a count of 4 gives the
// points at 1, 2 and 3, 4.
tPoints Points(const int32_t* buffer) {
    tPoints points;
    for (int32_t i = 0; i + 1 < buffer[0]; i += 2) points.emplace_back(buffer[1 + i], buffer[2 + i]);
    return points;
}

// Decodes the bytes (placed at position 4) from the start of a segment or, without start, as
// coordinate bytes after a point at (0, 0).
tPoints Decode(const std::vector<uint8_t>& bytes, int32_t shift, bool start,
               tChartStatus* status = nullptr) {
    std::vector<uint8_t> chart(4);
    chart.insert(chart.end(), bytes.begin(), bytes.end());
    tChartBytesSource source(chart);
    tCellResolution resolution;
    resolution.mShift = shift;
    tChartCursor cursor;
    // Matches the 4 bytes put ahead of the stream.
    ChartCursorInit(cursor, 0, 4);
    tCoordDecoder decoder;
    int32_t buffer[kCoordBufferWords] = {};
    const tChartStatus s = DecodeCoordStream(resolution, cursor, decoder, buffer, start);
    if (status) *status = s;
    return Points(buffer);
}

// A signed four-bit value, except that 8 stays +8: the range is -7 to 8, so 0x9F holds -7 and -1.
int32_t Nibble(int32_t n) { return n < 8 ? n : n == 8 ? 8 : n - 16; }

// Rounds toward zero, so the remainder has the sign of the value: at shift 2, 5 gives 1 and 1,
// while -5 gives -1 and -1 and -1 gives 0 and -1.
void RuleSplit(int32_t v, int32_t shift, int32_t* q, int32_t* r) {
    *q = static_cast<int32_t>(std::trunc(v / std::ldexp(1.0, shift)));
    *r = v - *q * (1 << shift);
}

TEST(CoordDecoder, SplitTablesEqualTheRule) {
    for (int32_t shift = 0; shift < kCoordTableShifts; ++shift) {
        for (int32_t byte = 0; byte < 256; ++byte) {
            SCOPED_TRACE(testing::Message() << "shift " << shift << " byte " << byte);
            int32_t q[2], r[2];
            RuleSplit(Nibble(byte >> 4), shift, &q[0], &r[0]);
            RuleSplit(Nibble(byte & 15), shift, &q[1], &r[1]);
            // The order is both steps first, high nibble then low, and after them both remainders.
            const int8_t* n = CoordNibbleSplit(shift, static_cast<uint8_t>(byte));
            EXPECT_EQ((std::vector<int32_t>{n[0], n[1], n[2], n[3]}),
                      (std::vector<int32_t>{q[0], q[1], r[0], r[1]}));
            int32_t wq, wr;
            // Whole bytes are plain signed values, -128 to 127, without the special case for 8.
            RuleSplit(static_cast<int8_t>(byte), shift, &wq, &wr);
            const int8_t* w = CoordByteSplit(shift, static_cast<uint8_t>(byte));
            EXPECT_EQ(w[0], wq);
            EXPECT_EQ(w[1], wr);
        }
    }
}

TEST(CoordDecoder, DeltasCarryThroughTheRemainders) {
    // 0x88 is followed by two 16-bit values and 0x00 ends a stream. A high nibble of 8 takes x
    // from the next byte and a low nibble of 8 takes y: 0x81 0xFE is -2, 1. 0x89 takes both from
    // the next two bytes, which is also how a zero delta can be written without ending the stream.
    struct {
        std::vector<uint8_t> bytes;
        int32_t shift;
        tPoints points;
    } const cases[] = {
        // The first 0x11 leaves remainders of 1 without a step, the second carries.
        {{0x88, 0x10, 0x00, 0x20, 0x00, 0x11, 0x11, 0x00}, 1, {{8, 16}, {9, 17}}},
        {{0x88, 0x64, 0x00, 0x64, 0x00, 0x9F, 0x00}, 0, {{100, 100}, {93, 99}}},
        {{0x88, 0x64, 0x00, 0x64, 0x00, 0x81, 0xFE, 0x00}, 0, {{100, 100}, {98, 101}}},
        {{0x88, 0x64, 0x00, 0x64, 0x00, 0x18, 0x05, 0x00}, 0, {{100, 100}, {101, 105}}},
        {{0x88, 0x64, 0x00, 0x64, 0x00, 0x89, 0x80, 0x7F, 0x00}, 0, {{100, 100}, {-28, 227}}},
        // Negative remainders borrow from the step: -1 at shift 2 is a step of -1, rest 3.
        {{0x88, 0x08, 0x00, 0x08, 0x00, 0xFF, 0x00}, 2, {{2, 2}, {1, 1}}},
        {{0x88, 0x08, 0x00, 0x08, 0x00, 0xFF, 0x11, 0x00}, 2, {{2, 2}, {1, 1}, {2, 2}}},
        // Finer drawing than data: every delta is a point, also a zero one.
        {{0x88, 0x0A, 0x00, 0x14, 0x00, 0x89, 0x00, 0x00, 0x11, 0x00},
         -1,
         {{20, 40}, {20, 40}, {22, 42}}},
    };
    for (const auto& c : cases) {
        // Byte 5 is the first one after the 0x88 and its two values, and tells apart cases with
        // the same shift.
        SCOPED_TRACE(testing::Message() << "shift " << c.shift << " byte " << int{c.bytes[5]});
        EXPECT_EQ(Decode(c.bytes, c.shift, false), c.points);
    }
}

// A cell with one line object whose segments are the given streams; returns every buffer's
// points and status until the geometry is done.
class Geometry : public ::testing::Test {
protected:
    // Lays out a count byte at position 8, a 4-byte reference per stream, then the streams. With
    // three streams the first begins at 9 + 12 = 21. newPart needs one entry per stream, and a
    // countOverride of 0 means the true count.
    void Build(const std::vector<std::vector<uint8_t>>& streams, const std::vector<bool>& newPart,
               uint32_t countOverride = 0) {
        mBytes.PadTo(8);
        const size_t refsAt = mBytes.Size() + 1;  // after the count byte
        size_t streamAt = refsAt + 4 * streams.size();
        mBytes.U8(countOverride ? countOverride : static_cast<uint32_t>(streams.size()));
        for (size_t i = 0; i < streams.size(); ++i) {
            // References hold chart positions, so each stream's place is worked out before it is
            // written. The second one alone is marked as masked.
            mBytes.U32(SegmentReference(static_cast<uint32_t>(streamAt), newPart[i], i == 1));
            streamAt += streams[i].size();
        }
        mObject.geometryPosition = 8;
        mObject.lengthWidth = 1;
        // The record ends after the references; the streams lie outside it. This is the limit that
        // the segment count is held against.
        mObject.dataEnd = static_cast<int32_t>(mBytes.Size());
        for (const auto& s : streams) mBytes.Bytes(s);
        mBytes.PadTo(mBytes.Size() + 16);
    }

    std::vector<std::pair<tChartStatus, tPoints>> Run(int32_t shift = 0) {
        tChartBytesSource source(mBytes.mBytes);
        tChartIndexedViewRecord cell;
        cell.mResolution.mShift = shift;
        tCoordDecoder decoder;
        std::vector<std::pair<tChartStatus, tPoints>> calls;
        for (int32_t n = 0; n < 20 && decoder.state != kCoordDone; ++n) {
            // The buffer is cleared for each call, so a point that is carried over can come only
            // from the decoder.
            int32_t buffer[kCoordBufferWords] = {};
            const tChartStatus s = ReadObjectGeometry(cell, mObject, decoder, buffer);
            calls.emplace_back(s, Points(buffer));
            mMasked.push_back(decoder.masked);
        }
        int32_t buffer[kCoordBufferWords] = {};
        // Once done, a further call must succeed and leave the buffer without points.
        EXPECT_EQ(ReadObjectGeometry(cell, mObject, decoder, buffer), kChartSuccess);
        EXPECT_EQ(buffer[0], 0);
        return calls;
    }

    tChartBytes mBytes;
    tChartObjectRecord mObject;
    std::vector<uint8_t> mMasked;
};

TEST_F(Geometry, AFullBufferResumesWithItsLastPoint) {
    // The start and 69 steps make 70 points, 0 to 69. The first buffer takes 64; the second
    // repeats 63, so that the drawn line has no gap, and adds the last six.
    Build({CoordStream(0, 0, CoordDeltas(tPoints(69, {1, 0})))}, {true});
    const auto calls = Run();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, kCoordBufferFull);
    ASSERT_EQ(calls[0].second.size(), 64u);
    EXPECT_EQ(calls[0].second.back(), std::make_pair(63, 0));
    EXPECT_EQ(calls[1].first, kChartSuccess);
    ASSERT_EQ(calls[1].second.size(), 7u);
    EXPECT_EQ(calls[1].second.front(), std::make_pair(63, 0));
    EXPECT_EQ(calls[1].second.back(), std::make_pair(69, 0));
}

TEST_F(Geometry, SegmentsTellWhetherTheirPartGoesOn) {
    Build({CoordStream(10, 10, CoordDeltas({{1, 1}})), CoordStream(11, 11, CoordDeltas({{2, 0}})),
           CoordStream(50, 50, CoordDeltas({{0, -3}}))},
          {true, false, true});
    const auto calls = Run();
    // The first segment goes on because the second does not start a new part. The second ends its
    // part because the third does start one, and the third is the last.
    const std::vector<std::pair<tChartStatus, tPoints>> expected = {
        {kCoordPartGoesOn, {{10, 10}, {11, 11}}},
        {kChartSuccess, {{11, 11}, {13, 11}}},
        {kChartSuccess, {{50, 50}, {50, 47}}},
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(mMasked, (std::vector<uint8_t>{0, 1, 0}));
}

TEST_F(Geometry, ASegmentCountPastItsRecordEndsTheObject) {
    // 200 references would take 800 bytes where the record holds one of 4, so the object ends at
    // the first call without points.
    Build({CoordStream(10, 10, {})}, {true}, 200);
    const auto calls = Run();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, kCoordCountTooLarge);
    EXPECT_TRUE(calls[0].second.empty());
}

// The top two bits choose the scale: 0.1, 1, 10 or 100. Bit 13 takes 4096 off the low 12 bits, so
// 0x2000 is -4096 * 0.1 = -409.6. Bit 12 changes nothing: 0x5123 equals 0x4123.
TEST(DepthCode, ValueSignAndScale) {
    struct {
        uint16_t code;
        double metres;
    } const cases[] = {
        {0x2000, -409.6}, {0x4123, 291}, {0x5123, 291}, {0x8005, 50}, {0xC001, 100}, {0x0007, 0.7},
    };
    for (const auto& c : cases) EXPECT_NEAR(ChartDepthFromCode(c.code), c.metres, 1e-9) << c.code;
}

}  // namespace
