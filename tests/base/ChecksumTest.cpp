/*
 * Checks the two CRCs and the two 16-bit sums against known values, split input, overflow and
 * empty input. The table keeps its random inputs as hex text, which _FromHex turns into bytes
 * before both CRCs run over them. Lengths are signed and count bytes throughout, even for the word
 * sum, which takes a pointer to 16-bit words.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/streams/Checksum.h"

namespace {

// Takes two digits per byte, so "969ac5" gives 0x96, 0x9A, 0xC5. Testing hex[i] before hex[i + 1]
// keeps the loop from reading past the terminator, and an unpaired last digit is dropped.
std::vector<uint8_t> _FromHex(const char* hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
    return bytes;
}

const uint8_t* _Bytes(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

// Random inputs with the values of an independent implementation, generated once with
// Debian's python3-crcmod 1.7:
//   import random, crcmod.predefined as p
//   c8 = p.mkCrcFun('crc-8-maxim'); c16 = p.mkCrcFun('crc-16')
//   r = random.Random(20261214)
//   for _ in range(16):
//       n = r.randint(1, 40); b = bytes(r.randrange(256) for _ in range(n))
//       print('{"%s", 0x%02X, 0x%04X},' % (b.hex(), c8(b), c16(b)))
struct tCrcCase {
    const char* hex;
    uint8_t crc8;
    uint16_t crc16;
};
constexpr tCrcCase kCrcCases[] = {
    {"9caf25137a54", 0x24, 0xD211},
    {"991f0c3c3a11", 0x4A, 0xFB99},
    {"d05e2157365f0f1f6e6638a0e76e5f961b9bc16aac585866ce3f8648b8b31d69ad59", 0xE0, 0xA326},
    {"2e5d03a6ba8786cc759a7a2eb5858282ccd359f238eddb7b", 0xAC, 0x06E1},
    {"969ac5", 0x28, 0xDF4A},
    {"528de9cfe28b9b83bac0de", 0xE9, 0x7F12},
    {"aeb285da52567c61", 0x2D, 0x394E},
    {"0c5d7e7f6df675606651d8f5a98d8160ea10f80bd6373a07fa2345b0b5b44c21e6a0a0", 0x4B, 0xA963},
    {"c3185fdcca5470347a44bcda2e9c07b7262d4823408d5887d3b11658e6832069", 0x4B, 0xD662},
    {"d1bbf7aef66804", 0x33, 0x4AC1},
    {"209f68ba", 0x67, 0x9D95},
    {"47d9e88d2a8ce9e642bb7135ac2068d73f688c33", 0xB5, 0xE51D},
    {"21f8b085bb80976d1f3c7ca4b12105c9f683", 0xD1, 0x87BD},
    {"47ec7bbb015a1c20061c8d64099208", 0x27, 0xD2BE},
    {"920a7ab5eb96023b41eab7f62f", 0xA4, 0xA1E8},
    {"24f3c2487e63ee1f", 0x11, 0x56D4},
};

}  // namespace

TEST(Checksum, CheckValuesOfTheNineDigits) {
    EXPECT_EQ(Crc8(_Bytes("123456789"), 9), 0xA1);
    EXPECT_EQ(Crc16(_Bytes("123456789"), 9), 0xBB3D);
}

TEST(Checksum, CrcsMatchAnIndependentImplementationOnRandomInputs) {
    for (const tCrcCase& c : kCrcCases) {
        std::vector<uint8_t> bytes = _FromHex(c.hex);
        int32_t length = static_cast<int32_t>(bytes.size());
        EXPECT_EQ(Crc8(bytes.data(), length), c.crc8) << c.hex;
        EXPECT_EQ(Crc16(bytes.data(), length), c.crc16) << c.hex;
    }
}

TEST(Checksum, Crc16ContinuedOverPiecesIsTheCrcOfTheWhole) {
    const uint8_t* digits = _Bytes("123456789");
    // The value passed on is the plain result of the previous piece, with no other state. Split 0
    // continues from the CRC of no bytes, and split 9 adds no bytes, so the value must come back
    // unchanged.
    for (int32_t split = 0; split <= 9; ++split)
        EXPECT_EQ(Crc16Continue(Crc16(digits, split), digits + split, 9 - split), 0xBB3D) << split;
}

TEST(Checksum, EmptyOrNegativeLengthsGiveZero) {
    const uint8_t bytes[2] = {0x12, 0x34};
    // Negative lengths must count as empty; converted to unsigned they would become huge loop
    // bounds.
    for (int32_t length : {0, -1, -100}) {
        EXPECT_EQ(Crc8(bytes, length), 0);
        EXPECT_EQ(Crc16(bytes, length), 0);
        EXPECT_EQ(ByteSum16(bytes, length), 0);
        EXPECT_EQ(WordSum16(reinterpret_cast<const uint16_t*>(bytes), length), 0);
    }
}

TEST(Checksum, ByteSumWrapsAt65536) {
    std::vector<uint8_t> bytes(300, 0xFF);
    // 300 * 255 = 76500, which leaves 10964 in 16 bits.
    EXPECT_EQ(ByteSum16(bytes.data(), 300), 76500 - 65536);
}

TEST(Checksum, WordSumReadsLittleEndianWordsAndIgnoresAnOddLastByte) {
    alignas(2) const uint8_t bytes[6] = {0x01, 0x02, 0x03, 0xFF, 0xFF, 0x7F};
    auto* words = reinterpret_cast<const uint16_t*>(bytes);
    // Three bytes hold one whole word, 01 02, read as 0x0201; the third byte is not added.
    EXPECT_EQ(WordSum16(words, 3), 0x0201);
    EXPECT_EQ(WordSum16(words, 1), 0);
    // Five bytes hold two words, and 0x0201 + 0xFF03 = 0x10104 wraps to 0x0104.
    EXPECT_EQ(WordSum16(words, 5), static_cast<uint16_t>(0x0201 + 0xFF03));
}
