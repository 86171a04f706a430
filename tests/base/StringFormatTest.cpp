/*
 * Checks texts made from numbers for display: fitted into a width, as byte sizes, padded, or
 * written straight into cells. The first three tests turn the result into markup bytes and compare
 * them with a literal, so wrong rounding, cutting or saturation shows as a different text.
 * Extremes such as NaN and the lowest int32 are included.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "base/text/StringFormat.h"

namespace {

std::string _Markup(const tString& text) {
    tRefPtr<char> bytes;
    int32_t n = text.ToMarkupText(&bytes);
    return std::string(bytes.Get(), n);
}

}  // namespace

TEST(StringFormat, NumberFittedIntoDataFields) {
    struct tCase {
        double value;
        int32_t widthClass, decimals;
        const char* text;
    };
    // Digits and sign count against the width class, the point does not. Decimals are given up
    // first: -0.995 as "-1.00" needs four places in class 3, so "-1.0" remains. A value still too
    // long becomes nines.
    const tCase cases[] = {
        {123.456, 4, 2, "123.5"},
        {12345.6, 4, 1, "9999"},
        {9.5, 4, 2, "9.50"},
        {-5000, 4, 0, "-999"},
        {-50.25, 4, 2, "-50.3"},
        {-150.5, 4, 1, "-151"},
        {1000, 3, 1, "999"},
        {5.25, 3, 2, "5.25"},
        {-0.995, 3, 2, "-1.0"},
        {123456.7, 6, 1, "123457"},
        {7.125, 7, 2, "7.13"},
        {2e9, 5, 0, "99999"},
        {std::numeric_limits<double>::quiet_NaN(), 4, 1, "0.0"},
    };
    for (const tCase& c : cases) {
        tString out;
        FormatNumberFitted(&out, c.value, c.widthClass, c.decimals);
        EXPECT_EQ(_Markup(out), c.text) << c.value << " class " << c.widthClass;
    }
}

TEST(StringFormat, ByteSizes) {
    struct tCase {
        int64_t size;
        const char* text;
    };
    // A unit is left only above 1024 of it. 10854 / 1024 = 10.5996 rounds to 10.60 and loses its
    // last zero.
    const tCase cases[] = {
        {1536, "1.5 KB"},
        {2097152, "2 MB"},
        {1000, "1,000 B"},
        {1048576, "1,024 KB"},
        {1024, "1,024 B"},
        {0, "0 B"},
        {5, "5 B"},
        {-5, "-5 B"},
        {10240, "10 KB"},
        {10854, "10.6 KB"},
        {1126, "1.1 KB"},
        {1157, "1.13 KB"},
        {int64_t{1} << 62, "2,147,483,647 MB"},
    };
    for (const tCase& c : cases) {
        tString out;
        FormatByteSize(&out, c.size, tString(" MB"), tString(" KB"), tString(" B"));
        EXPECT_EQ(_Markup(out), c.text) << c.size;
    }
}

TEST(StringFormat, PaddedNumbers) {
    tString out;
    // With decimals the point gets a cell beyond the width, 5 + 1 = 6 here. Texts that are too
    // long lose their right end.
    FormatFixedPadded(&out, 3.14159, 5, 2, ' ');
    EXPECT_EQ(_Markup(out), "  3.14");
    FormatFixedPadded(&out, -12.5, 3, 0, '0');
    EXPECT_EQ(_Markup(out), "-13");
    FormatFixedPadded(&out, 12345.5, 3, 1, ' ');
    EXPECT_EQ(_Markup(out), "1234");
    FormatIntPadded(&out, 42, 5, '0');
    EXPECT_EQ(_Markup(out), "00042");
    FormatIntPadded(&out, -42, 2, '0');
    EXPECT_EQ(_Markup(out), "-4");
}

TEST(StringFormat, CellWritersReturnTheirCount) {
    // Fourteen cells are just enough for "-2,147,483,648".
    uint16_t cells[14];
    EXPECT_EQ(FormatInt16Cells(cells, -32768, true), 7);
    EXPECT_EQ(FormatInt32Cells(cells, -2147483647 - 1, true), 14);
    EXPECT_EQ(FormatInt32Cells(cells, 0, true), 1);
    EXPECT_EQ(cells[0], tChar16::Make('0'));
}
