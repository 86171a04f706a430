// The one-line street text of the find pages: prefix, name, type and suffix in each language,
// and the indexes that come from outside and lie beyond the tables.
#include <gtest/gtest.h>

#include <string>

#include "base/text/Char16.h"
#include "pages/exits/StreetNameText.h"

namespace {

// Keeps the low eight bits of each character code, so an accented letter comes out as one byte.
// The tables below write such bytes as hex escapes, for example \xD8. A code above 255 would lose
// its high bits here.
std::string Plain(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) {
        const uint32_t code = tChar16::Code(text.At(i));
        out += static_cast<char>(code & 0xFF);
    }
    return out;
}

tStreetName Street(const char* name, const char* type, int32_t prefix, int32_t suffix) {
    tStreetName street;
    street.mName = tString(name);
    street.mType = tString(type);
    street.mPrefix = prefix;
    street.mSuffix = suffix;
    return street;
}

struct tCase {
    int32_t language;
    int32_t prefix;
    const char* name;
    const char* type;
    int32_t suffix;
    const char* expected;
};

TEST(FormatStreetName, BuildsPrefixNameTypeAndSuffix) {
    // Index 0 adds no prefix or suffix. The same index reads differently by language: suffix 2 is
    // "NO" in language 6, while prefix 2 is "NE" in language 0. Highway prefixes may join without
    // a blank, as 9 with name "5" gives "I-5", and prefix 10 gives "US 1" in language 7 but "US1"
    // in language 8.
    const tCase cases[] = {
        {0, 9, "5", "", 0, "I-5"},
        {0, 2, "Main", "St", 0, "NE Main St"},
        {0, 0, "Main", "Ave", 3, "Main Ave E"},
        {0, 0, "Main", "", 0, "Main"},
        {0, 12, "101", "", 0, "Hwy 101"},
        {1, 1, "Rue", "", 1, "N Rue N"},
        {2, 4, "Haupt", "Str", 4, "SE Haupt Str SE"},
        {3, 6, "Via", "", 6, "SW Via SW"},
        {4, 8, "Calle", "", 8, "NW Calle NW"},
        {5, 2, "Gade", "", 3, "N\xD8 Gade \xD8"},
        {6, 3, "Gatan", "", 2, "O Gatan NO"},
        {7, 10, "1", "", 7, "US 1 \xC7"},
        {7, 4, "Lenina", "", 1, "\xDE\xC2 Lenina \xD1"},
        {8, 10, "1", "", 0, "US1"},
        {8, 4, "Ulice", "", 5, "JV Ulice J"},
        {9, 4, "Straat", "", 6, "ZO Straat ZW"},
        {10, 2, "Rua", "", 8, "PI Rua PL"},
        {0, 11, "20", "", 0, "SH 20"},
    };
    for (const tCase& c : cases) {
        EXPECT_EQ(Plain(FormatStreetName(Street(c.name, c.type, c.prefix, c.suffix), c.language)),
                  c.expected)
            << "language " << c.language << " prefix " << c.prefix << " suffix " << c.suffix;
    }
}

// Both indexes come from 4-bit fields of map files and from stored records.
TEST(FormatStreetName, IndexesBeyondTheTablesAddNothing) {
    // 13 is the first prefix past 12, the highest one used above.
    const int32_t prefixes[] = {-1, 13, 15, 255, 1000};
    for (int32_t prefix : prefixes)
        EXPECT_EQ(Plain(FormatStreetName(Street("Main", "St", prefix, 0), 10)), "Main St");
    // 9 is the first suffix past 8, the highest one used above.
    const int32_t suffixes[] = {-1, 9, 15, 255};
    for (int32_t suffix : suffixes)
        EXPECT_EQ(Plain(FormatStreetName(Street("Main", "St", 0, suffix), 0)), "Main St");
}

TEST(FormatStreetName, LanguageOutsideTheTableCountsAsEnglish) {
    // 11 follows the last language used above, 10. Prefix 3 and suffix 5 then read as the English
    // "E" and "S".
    EXPECT_EQ(Plain(FormatStreetName(Street("Main", "", 3, 5), 11)), "E Main S");
    EXPECT_EQ(Plain(FormatStreetName(Street("Main", "", 3, 5), -1)), "E Main S");
}

}  // namespace
