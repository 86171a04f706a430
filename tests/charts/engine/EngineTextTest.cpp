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
        char buffer[34];
        EXPECT_STREQ(EngIntToText(c.value, buffer, c.base), c.text) << c.value << " " << c.base;
    }
}

TEST(EngineText, ParseReal) {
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
    EXPECT_EQ(EngStrCopyN(destination, "harbour", 4), destination);
    EXPECT_STREQ(destination, "harb");
    EngStrCopyN(destination, "ab", 5);
    EXPECT_STREQ(destination, "ab");
    EngStrCopyN(destination, "zz", 0);
    EXPECT_STREQ(destination, "ab");
    EXPECT_EQ(EngStrLen("buoy"), 4);
    EXPECT_EQ(EngStrLen(""), 0);
}

}  // namespace
