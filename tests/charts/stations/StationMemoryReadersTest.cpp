/*
 * Checks the little-endian integer readers, including reads that run past the buffer, and the
 * decoding of single-float bit patterns to doubles, where patterns outside the kept exponent range
 * must give the no-value marker.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "charts/stations/StationMemoryReaders.h"

namespace {

TEST(StationMemoryReaders, SignedLittleEndianValues) {
    const uint8_t bytes[] = {0xFE, 0xFF, 0x34, 0x12, 0x80};
    EXPECT_EQ(StationReadS8(bytes, 0), -2);
    EXPECT_EQ(StationReadS16(bytes, 0), -2);
    EXPECT_EQ(StationReadS16(bytes, 2), 0x1234);
    // Bytes 1 to 4 are FF 34 12 80, lowest first, and they start at an odd offset, so the reader
    // may not depend on alignment.
    EXPECT_EQ(StationReadS32(bytes, 1), static_cast<int32_t>(0x801234FF));
    // Past the end reads zeros.
    EXPECT_EQ(StationReadS16(bytes, 4), 0x80);
    EXPECT_EQ(StationReadS32(bytes, 10), 0);
}

TEST(StationMemoryReaders, SingleFloatDecoding) {
    struct tCase {
        uint32_t bits;
        double expected;
        bool noValue;
    } cases[] = {
        {std::bit_cast<uint32_t>(1.5f), 1.5, false},
        {std::bit_cast<uint32_t>(-0.3048f), -0.3048f, false},
        {0x00000000u, 0, false},
        {0x00400000u, 0, false},  // zero exponent field: 0 whatever the mantissa
        {0x80400000u, 0, false},
        {(127u + 32u) << 23, 4294967296.0, false},  // 2^32: the farthest exponent kept
        {(127u - 32u) << 23, 1.0 / 4294967296.0, false},
        {(127u + 33u) << 23, 0, true},
        {(127u - 33u) << 23, 0, true},
        {0x7F800000u, 0, true},  // infinity
        {0xFFFFFFFFu, 0, true},  // a NaN
    };
    for (const tCase& c : cases) {
        const double value = DecodeStationF32(c.bits);
        EXPECT_EQ(IsStationNoValue(value), c.noValue) << std::hex << c.bits;
        if (!c.noValue) {
            EXPECT_DOUBLE_EQ(value, c.expected) << std::hex << c.bits;
        }
    }
    // Eight bytes of 255 make a NaN, which compares unequal even to itself, so the loop above asks
    // IsStationNoValue and this part compares raw bytes.
    const double marker = StationNoValue();
    uint8_t raw[8];
    std::memcpy(raw, &marker, 8);
    for (uint8_t b : raw) EXPECT_EQ(b, 255);
}

}  // namespace
