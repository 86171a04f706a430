/*
 * Runs the chart engine's own number and string helpers over small tables of inputs and expected
 * results. Each case fills its own buffer or needs none, except for the bounded copy, whose steps
 * build on what the one before left in the destination. Besides ordinary values the tables pin
 * down bad input: an unsupported base or a rejected format gives an empty text, and a malformed
 * exponent gives zero.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "charts/engine/EngineText.h"

namespace {

TEST(EngineText, IntToTextBases) {
    struct {
        int32_t value;
        int32_t base;
        const char* text;
    } const cases[] = {
        {0, 10, "0"},
        {-42, 10, "-42"},
        {2147483647, 10, "2147483647"},
        {INT32_MIN, 10, "-2147483648"},
        {255, 16, "ff"},
        {-1, 16, "ffffffff"},
        {5, 2, "101"},
        {-2, 2, "11111111111111111111111111111110"},
        {12, 8, ""},
        {12, 0, ""},
    };
    for (const auto& c : cases) {
        // The longest result is -2 in base 2: 32 digits and the terminator, 33 bytes.
        char buffer[34];
        EXPECT_STREQ(EngIntToText(c.value, buffer, c.base), c.text) << c.value << " " << c.base;
    }
}

TEST(EngineText, ParseReal) {
    // Parsing stops at the first character that does not fit, so 7x gives 7, but an exponent with
    // no digits or with three makes the whole result 0.
    struct {
        const char* text;
        long double value;
    } const cases[] = {
        {"12", 12},     {"-1.5", -1.5}, {"+0.25", 0.25}, {"3e2", 300}, {"2.5E-1", 0.25},
        {"1e+05", 1e5}, {"1e", 0},      {"1e123", 0},    {"7x", 7},    {"", 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(EngParseReal(c.text), c.value, 1e-12L) << c.text;
}

TEST(EngineText, CopyAndLength) {
    char destination[8];
    std::memset(destination, 'x', sizeof(destination));
    // The count leaves out the terminator: 4 letters write 5 bytes.
    EXPECT_EQ(EngStrCopyN(destination, "harbour", 4), destination);
    EXPECT_STREQ(destination, "harb");
    EngStrCopyN(destination, "ab", 5);
    EXPECT_STREQ(destination, "ab");
    // A count of 0 writes nothing, not even a terminator, so the earlier text stays.
    EngStrCopyN(destination, "zz", 0);
    EXPECT_STREQ(destination, "ab");
    EXPECT_EQ(EngStrLen("buoy"), 4);
    EXPECT_EQ(EngStrLen(""), 0);
}

TEST(EngineText, FormatRealRoundsHalfUpAndFills) {
    // The character after the percent sign is the fill, then come width and decimals: %x5.0f pads
    // -3 to xxx-3. A longer result is kept whole, and text after the f is not written.
    struct {
        const char* format;
        double value;
        const char* text;
    } const cases[] = {
        {"% 4.2f", 1.5, "1.50"},
        {"% 4.2f", -1.5, "-1.50"},
        {"% 4.2f", 0.004, "0.00"},
        {"% 4.2f", 0.005, "0.01"},
        {"% 4.2f", 12345.678, "12345.68"},
        {"%02.0f", 5, "05"},
        {"% 1.0f", 4294967295.0, "4294967295"},
        {"% 6.1f", 2.25, "   2.3"},
        {"%x5.0f", -3, "xxx-3"},
        {"% 1.2f", 0.5, "0.50"},
        {"% 1.0f", 7, "7"},
        {"Depth %02.1fm", 3.04, "Depth 3.0"},
        // Rejected formats write nothing.
        {"no percent", 1, ""},
        {"% 4,2f", 1, ""},
        {"% 4.xf", 1, ""},
        {"%", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.value);
        // The old content shows that a rejected format still has to leave an empty text.
        char out[64] = "junk";
        const int32_t n = EngFormatReal(out, c.format, c.value);
        EXPECT_STREQ(out, c.text);
        EXPECT_EQ(n, static_cast<int32_t>(std::strlen(c.text)));
    }
}

TEST(EngineText, CopyConcatenateAndCompare) {
    char buffer[32];
    EXPECT_STREQ(EngStrCat(EngStrCopy(buffer, "Light"), "s"), "Lights");
    // The result is the difference of the first unequal characters, the terminator counting as 0.
    // Folding is for letters alone: [ and { are 32 apart like a letter pair and stay different.
    struct {
        const char* a;
        const char* b;
        int32_t exact;
        int32_t folded;
    } const cases[] = {
        {"abc", "abc", 0, 0},  {"ABC", "abc", 'A' - 'a', 0}, {"abd", "ABC", 'a' - 'A', 1},
        {"ab", "abc", -'c', -'c'}, {"[", "{", '[' - '{', '[' - '{'}, {"", "", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EngStrCmp(c.a, c.b), c.exact) << c.a << " " << c.b;
        EXPECT_EQ(EngStrICmp(c.a, c.b), c.folded) << c.a << " " << c.b;
    }
}

}  // namespace
