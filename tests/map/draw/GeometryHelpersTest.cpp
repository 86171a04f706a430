/*
 * Checks the small functions that decode and measure map geometry and compose street names and
 * house numbers. Most tests are tables of inputs with worked results, run through one function at
 * a time; one compares a quick distance bound with the exact distance over many random segments.
 * Encoded input is wrapped in a record stream, and the number of bytes left shows whether a reader
 * consumed exactly its own data. The range state and line position tests belong together: the
 * rules for moving the ranges also explain the numbers found along a line.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/text/Char16.h"
#include "map/draw/AreaBorders.h"
#include "map/draw/LinePick.h"
#include "map/draw/LinePosition.h"
#include "map/draw/PlainGeometry.h"
#include "map/draw/RangeState.h"
#include "map/draw/ScreenSegmentDistance.h"
#include "map/draw/StreetNameParts.h"
#include "map/file/MapRecordStream.h"
#include "support/MapBytes.h"

namespace {

// Owns a byte buffer and a record stream over it, so a table row can be read like map data.
// Dereferencing gives the stream.
class tBytes {
public:
    explicit tBytes(const std::vector<uint8_t>& bytes)
        : mBuffer(tMapRecordStream::MakeBuffer(static_cast<int32_t>(bytes.size()))),
          mStream((_Fill(mBuffer, bytes), mBuffer), static_cast<int32_t>(bytes.size()), 6) {}
    tMapRecordStream& operator*() { return mStream; }

private:
    // Called inside the stream's initialiser, through a comma expression, so the bytes are in
    // place before the stream is given the buffer.
    static void _Fill(tRefArray<uint8_t>& buffer, const std::vector<uint8_t>& bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) buffer[static_cast<int32_t>(i)] = bytes[i];
    }
    // Must stay declared before the stream: members are initialised in this order, and the stream
    // is built from the buffer.
    tRefArray<uint8_t> mBuffer;
    tMapRecordStream mStream;
};

std::string _Text(const tString& text) {
    std::string s;
    // Keeps the low byte of each character, which is enough for the ASCII texts expected here.
    for (int32_t i = 0; i < text.Length(); ++i) s += static_cast<char>(tChar16::Code(text.At(i)));
    return s;
}

}  // namespace

// The low nibble is the first value and the high nibble the second, each signed: 0x1F gives -1 and
// 1, 0x98 gives -8 and -7. The byte 0x88, which would be -8 twice, instead announces two varints.
// The wide form is two 16-bit values with no escape.
TEST(PlainGeometry, DeltaBytesGiveSignedNibblesOrEscapedVarints) {
    const struct {
        std::vector<uint8_t> bytes;
        bool wide;
        int32_t first;
        int32_t second;
    } cases[] = {
        {{0x1F}, false, -1, 1},
        {{0x00}, false, 0, 0},
        {{0x77}, false, 7, 7},
        {{0x98}, false, -8, -7},
        {tMapBytes().U8(0x88).VarInt(-300).VarInt(70000).mBytes, false, -300, 70000},
        {tMapBytes().I16(-2).I16(513).mBytes, true, -2, 513},
    };
    for (const auto& c : cases) {
        tBytes bytes(c.bytes);
        tPlainDelta delta;
        EXPECT_TRUE(ReadPlainDelta(*bytes, &delta, c.wide));
        EXPECT_EQ(delta.mFirst, c.first);
        EXPECT_EQ(delta.mSecond, c.second);
        EXPECT_EQ((*bytes).BytesLeft(), 0);
    }
    // Reading from an empty stream fails and also clears the first value, so the 5 set beforehand
    // must not survive.
    tBytes empty(std::vector<uint8_t>{});
    tPlainDelta delta{5, 5};
    EXPECT_FALSE(ReadPlainDelta(*empty, &delta, false));
    EXPECT_EQ(delta.mFirst, 0);
}

// Bit 0x100 asks for a stored value, and the other bits for numbers that come before it. 0x80
// takes two of them and 0x40 one, but 0xC0 still takes two rather than three. In the row for 0x140
// the 5 is passed over and 1234 is kept.
TEST(PlainGeometry, HeaderReadsWhatTheFormatWordAsksFor) {
    const struct {
        uint16_t format;
        std::vector<uint8_t> bytes;
        int32_t valueCount;
        int32_t value;
    } cases[] = {
        {0x80, tMapBytes().VarUInt(5).VarUInt(6).mBytes, 0, 0},
        {0xC0, tMapBytes().VarUInt(5).VarUInt(6).mBytes, 0, 0},
        {0x40, tMapBytes().VarUInt(5).mBytes, 0, 0},
        {0x140, tMapBytes().VarUInt(5).VarUInt(1234).mBytes, 1, 1234},
        {0x100, tMapBytes().VarUInt(99).mBytes, 1, 99},
    };
    for (const auto& c : cases) {
        tBytes bytes(c.bytes);
        tPlainGeometry geometry;
        geometry.mFormat = c.format;
        ReadPlainGeometryHeader(*bytes, &geometry);
        EXPECT_EQ((*bytes).BytesLeft(), 0) << std::hex << c.format;
        EXPECT_EQ(geometry.mValueCount, c.valueCount);
        // Without a stored value the first slot is not checked.
        if (c.valueCount) {
            EXPECT_EQ(geometry.mValues[0], c.value);
        }
    }
}

// Distances are squared, and beside a segment they are measured along one axis rather than at
// right angles. At x = 20 the line from (0, 0) to (100, 10) has y = 2, so (20, -8) is 10 away and
// gives 100. A width of 5 takes off 5 / 2 = 2, leaving 8 * 8 = 64, and a result below zero becomes
// 0. Beyond the end along y, (3, -4) with width 3 gives 4 * 4 + 5 * 5 = 41.
TEST(SegmentDistance, DistanceAndQuadrantAroundASegment) {
    const struct {
        tPoint32 a, b, p;
        int32_t width;
        int32_t distance;
        int32_t quadrant;
    } cases[] = {
        // Mostly across: above and below the line, nearer either end.
        {{0, 0}, {100, 10}, {20, -8}, 1, 100, 1},
        {{0, 0}, {100, 10}, {80, 18}, 1, 100, 2},
        {{0, 0}, {100, 10}, {20, 12}, 1, 100, 3},
        {{0, 0}, {100, 10}, {20, 12}, 5, 64, 3},  // half the width comes off
        {{0, 0}, {100, 10}, {20, 3}, 9, 0, 3},
        // Beyond an end along x.
        {{0, 0}, {100, 10}, {-6, 8}, 1, 100, 3},
        {{0, 0}, {100, 10}, {103, 6}, 1, 25, 1},
        // Mostly down.
        {{0, 0}, {10, 100}, {-8, 20}, 1, 100, 2},
        {{0, 0}, {10, 100}, {18, 80}, 1, 100, 1},
        // Beyond an end along y: the half width is added there.
        {{0, 0}, {10, 100}, {3, -4}, 3, 41, 1},
        // A segment of no length is a point.
        {{5, 5}, {5, 5}, {8, 9}, 1, 25, 3},
        {{5, 5}, {5, 5}, {5, 5}, 1, 0, 0},
    };
    for (const auto& c : cases) {
        int32_t quadrant = -1;
        const int32_t d =
            SegmentDistance(c.b.mX - c.a.mX, c.b.mY - c.a.mY, c.a, c.b, c.p, c.width, &quadrant);
        EXPECT_EQ(d, c.distance) << c.p.mX << "," << c.p.mY;
        EXPECT_EQ(quadrant, c.quadrant) << c.p.mX << "," << c.p.mY;
    }
}

// A caller that skips segments by the bound would lose a near one if the bound were ever larger
// than the exact distance.
TEST(SegmentDistance, TheBoxBoundNeverExceedsTheDistance) {
    // Every direction class, both end cases, points inside the box and far away, widths 0 to 9,
    // and coordinates near the limits where the squares clamp.
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> small(-60, 60);
    // Coordinates up to 1000000000 either way differ by at most 2000000000, so the subtractions
    // passed on below still fit 32 bits.
    std::uniform_int_distribution<int32_t> large(-1000000000, 1000000000);
    std::uniform_int_distribution<int32_t> widths(0, 9);
    for (int32_t i = 0; i < 200000; ++i) {
        auto pick = [&] { return i % 10 == 0 ? large(random) : small(random); };
        const tPoint32 a{pick(), pick()};
        // Now and then both ends coincide, which covers the segment without length.
        const tPoint32 b = i % 17 == 0 ? a : tPoint32{pick(), pick()};
        const tPoint32 p{pick(), pick()};
        const int32_t width = widths(random);
        int32_t quadrant = 0;
        const int32_t distance =
            SegmentDistance(b.mX - a.mX, b.mY - a.mY, a, b, p, width, &quadrant);
        ASSERT_LE(SegmentDistanceBound(a, b, p, width), distance)
            << a.mX << "," << a.mY << " " << b.mX << "," << b.mY << " " << p.mX << "," << p.mY
            << " w" << width;
    }
    // Far from the box the bound is the box gap less half the width on each axis.
    EXPECT_EQ(SegmentDistanceBound({0, 0}, {100, 10}, {110, 30}, 5), 8 * 8 + 18 * 18);
    EXPECT_EQ(SegmentDistanceBound({0, 0}, {100, 10}, {50, 5}, 1), 0);
}

// Points are northing then easting, and distances are not squared. Beyond the end, (5, 150) gives
// 150, the easting difference from the first end, although the second end is just 50 away. For a
// single point the larger axis difference counts: (7, 9) from (2, 2) differs by 5 and 7, so 7.
TEST(LinePick, DistanceAcrossTheSegmentOrToItsEndsAndOfAPoint) {
    const struct {
        tMercatorPoint s, a, b;
        int64_t g;
    } cases[] = {
        {{5, 50}, {0, 0}, {0, 100}, 5},       // beside a level segment
        {{40, 3}, {0, 0}, {100, 0}, 3},       // beside an upright one
        {{5, 150}, {0, 0}, {0, 100}, 150},    // beyond its end: the largest difference
        {{7, 9}, {2, 2}, {2, 2}, 7},          // no length: a point
        {{2, 2}, {2, 2}, {2, 2}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(LinePickDistance(c.s, c.a, c.b), c.g);
}

// The result is the smallest shift that brings the resolution up to the factor: 3 << 2 is 12 and
// too small for 16, 3 << 3 is 24, so 3. A resolution already large enough needs 0, and -1 means
// that no shift up to 30 is enough.
TEST(AreaBorders, ResolutionShiftStopsWhereNoShiftReaches) {
    const struct {
        int32_t resolution;
        int32_t factor;
        int32_t shift;
    } cases[] = {
        {1, 1, 0}, {1, 2, 1}, {3, 16, 3}, {100, 50, 0}, {1, 65535, 16},
        {0, 10, -1},           // would loop for ever
        {1, 0x7FFFFFFF, -1},   // would need a shift of 31
        {1, 0x40000000, 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AreaResolutionShift(c.resolution, c.factor), c.shift)
            << c.resolution << " " << c.factor;
}

// The high nibble picks the prefix and the low nibble the suffix. 0xC8 puts "Hwy" in front and
// "NW" behind, with the second name between the first and the suffix. Zero adds nothing, and an
// empty second name leaves no extra space. The "I-" prefix joins the name directly.
TEST(StreetNames, PrefixAndSuffixComeFromTheRecordsNibbles) {
    const struct {
        uint8_t parts;
        const char* second;
        const char* text;
    } cases[] = {
        {0x11, "", "N Main N"},
        {0x00, "", "Main"},
        {0x9C, "", "I-Main"},  // a suffix beyond the table adds nothing
        {0xC8, "St", "Hwy Main St NW"},
        {0x35, "Rd", "E Main Rd S"},
        {0xF0, "", "Main"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(_Text(ComposeStreetName(tString("Main"), tString(c.second), c.parts, 0)), c.text)
            << std::hex << int{c.parts};
    // The last argument changes the abbreviations: nibble 1 gives "N" with 0 but "S" with 8.
    EXPECT_EQ(_Text(ComposeStreetName(tString("Main"), tString(), 0x22, 6)), "NO Main NO");
    EXPECT_EQ(_Text(ComposeStreetName(tString("Main"), tString(), 0x11, 8)), "S Main S");
}

// A side's new start is its old start plus its old range plus the record's offset: 100 + 2 + 5 =
// 107 and 200 + 4 + 7 = 211. Types 4 and 5 give the first side and derive the second one number
// further on, 108, or 106 for a negative range. Types 6 and 7 do the same from the second side:
// 200 + 4 + 5 = 209, then 210 or 208. Types 0 and 9 clear both sides.
TEST(RangeState, EachRecordTypeMovesTheRanges) {
    const tRangeState start{0, 10, 1, 100, 2, 200, 4};
    const struct {
        uint8_t type;
        int32_t r[4];
        tRangeState expected;
        bool changed;
    } cases[] = {
        {1, {5, 6, 7, 8}, {1, 11, 1, 107, 6, 211, 8}, true},
        {2, {5, 6, 7, 8}, {2, 11, 1, 107, 6, 211, 8}, false},
        {3, {5, 6, 7, 8}, {3, 11, 1, 107, 6, 211, 8}, false},
        {8, {5, 6, 7, 8}, {8, 11, 1, 107, 6, 211, 8}, false},
        {4, {5, 6}, {4, 11, 1, 107, 6, 108, 5}, true},
        {4, {5, -6}, {4, 11, 1, 107, -6, 106, -5}, true},
        {5, {5, 6}, {5, 11, 1, 107, 5, 108, 5}, true},
        {5, {5, -6}, {5, 11, 1, 107, -5, 106, -5}, true},
        {6, {5, 6}, {6, 11, 1, 210, 5, 209, 6}, true},
        {6, {5, -6}, {6, 11, 1, 208, -5, 209, -6}, true},
        {7, {5, 6}, {7, 11, 1, 210, 5, 209, 5}, true},
        {7, {5, -6}, {7, 11, 1, 208, -5, 209, -5}, true},
        {0, {5, 6, 7, 8}, {0, 11, 1, 0, 0, 0, 0}, false},
        {9, {5, 6, 7, 8}, {9, 11, 1, 0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        tRangeState state = start;
        tSegmentRecord record;
        record.mType = c.type;
        for (int i = 0; i < 4; ++i) record.mValues[i] = c.r[i];
        // Starting from the opposite of the expected flag shows that the call writes it in both
        // cases.
        bool changed = !c.changed;
        AdvanceRangeState(&state, record, &changed);
        EXPECT_EQ(state, c.expected) << "type " << int{c.type} << " r2 " << c.r[1];
        EXPECT_EQ(changed, c.changed) << "type " << int{c.type};
    }
}

namespace {

// The count is the number of segments in the run. Types 4 to 7 need two values, so the last two
// default to zero.
tSegmentRecord _Record(uint8_t type, uint8_t count, int32_t r1, int32_t r2, int32_t r3 = 0,
                       int32_t r4 = 0) {
    tSegmentRecord record;
    record.mType = type;
    record.mCount = count;
    record.mValues[0] = r1;
    record.mValues[1] = r2;
    record.mValues[2] = r3;
    record.mValues[3] = r4;
    return record;
}

}  // namespace

// A number is the side's start plus its range times the distance along the run. 50 of 200 units
// gives 100 + 100 * 50 / 200 = 125 on the first side and 101 + 25 = 126 on the second. With parity
// kept, 125 becomes 124 to match the even start 100, and 126 becomes 127 to match 101. In the
// second run the start is 100 + 100 + 100 = 300, and 50 units into it add 40 * 50 / 200 = 10.
TEST(LinePosition, NumbersAlongTheRunOnEitherSide) {
    // A line east along y = 0 in two runs of two segments each (100 units per segment).
    const tLineDelta deltas[] = {{10, 0}, {10, 0}, {10, 0}, {10, 0}};
    const struct {
        const char* what;
        tSegmentRecord first;
        tSegmentRecord second;
        int32_t startIndex;
        tMercatorPoint search;
        const char* text;
    } cases[] = {
        // First run: left side (search above, y > 0) is the first side B.
        {"first side, middle", _Record(1, 2, 100, 100, 101, 100), _Record(1, 2, 0, 0), 1, {30, 50}, "125 "},
        {"second side, middle", _Record(1, 2, 100, 100, 101, 100), _Record(1, 2, 0, 0), 1, {-30, 50}, "126 "},
        {"second segment", _Record(1, 2, 100, 100, 101, 100), _Record(1, 2, 0, 0), 2, {30, 150}, "175 "},
        // Type 3 keeps the first side's parity, type 2 the second's.
        {"parity first side", _Record(3, 2, 100, 101, 101, 100), _Record(1, 2, 0, 0), 1, {30, 50}, "124 "},
        {"no parity on the other", _Record(3, 2, 100, 101, 101, 101), _Record(1, 2, 0, 0), 1, {-30, 50}, "126 "},
        {"parity second side", _Record(2, 2, 100, 100, 101, 101), _Record(1, 2, 0, 0), 1, {-30, 50}, "127 "},
        // The second run: its own start numbers, distances from its start.
        {"second run", _Record(1, 2, 100, 100, 101, 100), _Record(1, 2, 100, 40, 100, 40), 3, {30, 250}, "310 "},
        // Types 4 to 7 derive the other side.
        {"type 4", _Record(4, 2, 10, 20), _Record(1, 2, 0, 0), 1, {-30, 100}, "21 "},
        {"type 6", _Record(6, 2, 10, 20), _Record(1, 2, 0, 0), 1, {-30, 100}, "20 "},
        // Nothing to number.
        {"no range", _Record(1, 2, 1, 0, 1, 0), _Record(1, 2, 0, 0), 1, {30, 50}, ""},
    };
    for (const auto& c : cases) {
        const tSegmentRecord records[] = {c.first, c.second};
        // The start index counts segments from 1, so 3 is the first segment of the second run. The
        // counts in the two records add up to the four deltas.
        const tString text = LinePositionText(tMercatorPoint(0, 0), deltas, 4, records, 2, 10,
                                              c.startIndex, c.search);
        EXPECT_EQ(_Text(text), c.text) << c.what;
    }
}

TEST(LinePosition, ARunOfNoLengthHasNoNumber) {
    // A resolution of 0 makes every segment zero: the run length would divide.
    const tLineDelta deltas[] = {{10, 0}, {10, 0}};
    const tSegmentRecord records[] = {_Record(1, 2, 100, 100, 101, 100)};
    // The record has a range of 100, so the empty text comes from the run's zero length and not
    // from a missing range.
    EXPECT_EQ(_Text(LinePositionText(tMercatorPoint(0, 0), deltas, 2, records, 1, 0, 1,
                                     tMercatorPoint(5, 5))),
              "");
}
