/*
 * Checks tString, a text of 16-bit cells that each pair a character code with a glyph set: markup,
 * number texts and parsing, editing, comparison, case mapping, checksums, streaming and buffer
 * ownership. Markup bytes enter through the constructor and come back through ToMarkupText, which
 * makes results readable as plain strings; raw cells are compared where the glyph set matters.
 * Tables of input and expected result carry many of the edge cases, and the two randomized tests
 * use fixed seeds so that a failure repeats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/streams/ByteStream.h"
#include "base/streams/Checksum.h"
#include "base/text/CaseTables.h"
#include "base/text/String.h"

namespace {

// Copies n bytes while the counted pointer still holds the buffer; the count, not a terminating
// zero, decides the length.
std::string _Markup(const tString& text) {
    tRefPtr<char> bytes;
    int32_t n = text.ToMarkupText(&bytes);
    return std::string(bytes.Get(), n);
}

std::vector<uint16_t> _CellsOf(const tString& text) {
    return std::vector<uint16_t>(text.Cells(), text.Cells() + text.Length());
}

// The cast turns a possibly signed char into its code from 0 to 255, so '\xC9' is 0xC9 on every
// platform.
constexpr uint16_t C(char c, uint8_t set = 0) {
    return tChar16::Make(static_cast<uint8_t>(c), set);
}

}  // namespace

TEST(String, MarkupSelectsGlyphSetsAndConvertsBack) {
    tString text("|1|AB|0|C");
    EXPECT_EQ(_CellsOf(text), (std::vector<uint16_t>{C('A', 1), C('B', 1), C('C')}));
    EXPECT_EQ(_Markup(text), "|1|AB|0|C");
    // A digit other than 0 or 1 selects set 0, an unfinished switch such as "|1" is plain text,
    // and switches that change nothing vanish on the way back.
    EXPECT_EQ(_CellsOf(tString("|7|x")), std::vector<uint16_t>{C('x')});
    EXPECT_EQ(_CellsOf(tString("ab|1")), (std::vector<uint16_t>{C('a'), C('b'), C('|'), C('1')}));
    EXPECT_EQ(_Markup(tString("|0|a|1||1|b")), "a|1|b");
    tString null(static_cast<const char*>(nullptr));
    EXPECT_TRUE(null.IsEmpty());
}

TEST(String, CountedTextDropsTrailingNulCellsAndSetsTheCapacity) {
    // Only the zeros at the end go: the one at index 2 has a character behind it and stays, giving
    // length 4, while the capacity keeps the counted 6.
    const char bytes[6] = {'a', 'b', 0, 'c', 0, 0};
    tString text(bytes, 6);
    EXPECT_EQ(text.Length(), 4);
    EXPECT_EQ(text.Capacity(), 6);
    EXPECT_EQ(text.At(2), 0);
    EXPECT_EQ(tString("hello").Capacity(), 5);
}

TEST(String, MarkupRoundTripIsTheIdentityForRandomCells) {
    std::mt19937 random(1234);
    for (int round = 0; round < 300; ++round) {
        int32_t length = std::uniform_int_distribution<int32_t>(0, 40)(random);
        tString text;
        uint16_t previous = 0;
        for (int32_t i = 0; i < length; ++i) {
            uint16_t cell;
            // Codes 1..255, sets 0 and 1; a "|" cell is never followed by a digit, so that
            // the markup holds no "|" + digit + "|" of its own.
            do {
                auto code =
                    static_cast<uint8_t>(std::uniform_int_distribution<int>(1, 255)(random));
                cell = tChar16::Make(code, static_cast<uint8_t>(random() & 1));
            } while (tChar16::Code(previous) == '|' && tChar16::Code(cell) >= '0' &&
                     tChar16::Code(cell) <= '9');
            text += cell;
            previous = cell;
        }
        // Codes start at 1, so the markup has no zero byte and c_str() passes it on whole.
        std::string markup = _Markup(text);
        tString back(markup.c_str());
        ASSERT_EQ(_CellsOf(back), _CellsOf(text)) << markup;
    }
}

TEST(String, RandomMarkupConvertsToItsCanonicalForm) {
    // Random markup built from switches "|d|" (any digit) and characters, among them "|" and
    // digits, but never a "|" character followed by a digit. Its canonical form has only the
    // switches that change the glyph set of the next character, written as "|0|" or "|1|".
    std::mt19937 random(99);
    const char characters[] = "ab|7";
    for (int round = 0; round < 300; ++round) {
        std::string markup, canonical;
        // One variable is the set the switches chose, the other the set the canonical text last
        // announced. They are compared only when a character comes: "|1||0|a" is back at set 0 by
        // then and yields just "a".
        int set = 0, written = 0;
        char last = 0;
        int32_t tokens = std::uniform_int_distribution<int32_t>(0, 20)(random);
        for (int32_t i = 0; i < tokens; ++i) {
            if (random() % 3 == 0) {
                int digit = static_cast<int>(random() % 10);
                markup += '|';
                markup += static_cast<char>('0' + digit);
                markup += '|';
                set = digit <= 1 ? digit : 0;
                last = '|';
                continue;
            }
            char c = characters[random() % 4];
            // The last character is '|' after a switch too, so no 7 follows a bar directly and the
            // text cannot form a switch that was not intended.
            if (last == '|' && c == '7') c = 'b';
            markup += c;
            if (set != written) {
                canonical += '|';
                canonical += static_cast<char>('0' + set);
                canonical += '|';
                written = set;
            }
            canonical += c;
            last = c;
        }
        // A character "|" followed by a switch stays a character ("||1|").
        ASSERT_EQ(_Markup(tString(markup.c_str())), canonical) << markup;
    }
}

TEST(String, IntegerTexts) {
    struct tCase {
        int32_t value;
        bool thousands;
        const char* text;
    };
    // The lowest int32 is built by subtraction because 2147483648 does not fit an int. Negating it
    // as int32 would overflow, so it tests how the digits of negative values are obtained.
    const tCase cases[] = {
        {1234567, true, "1,234,567"},
        {-1000, true, "-1,000"},
        {0, true, "0"},
        {999, true, "999"},
        {-2147483647 - 1, true, "-2,147,483,648"},
        {-2147483647 - 1, false, "-2147483648"},
        {1234567, false, "1234567"},
    };
    for (const tCase& c : cases) EXPECT_EQ(_Markup(tString(c.value, c.thousands)), c.text);
    EXPECT_EQ(_Markup(tString(int16_t{12345}, true)), "12,345");
    EXPECT_EQ(_Markup(tString(int16_t{-32768}, true)), "-32,768");
    // Capacity follows the longest text of the type, not the value: "-32,768" has 7 cells, and
    // "-2,147,483,648" has 14, reserved even for 0.
    EXPECT_EQ(tString(int16_t{-32768}, true).Capacity(), 7);
    EXPECT_EQ(tString(0, true).Capacity(), 14);
}

TEST(String, FixedPointTexts) {
    struct tCase {
        double value;
        int16_t decimals;
        const char* text;
    };
    // The texts are those of value times 10^decimals, rounded half away from zero and held in an
    // int32: 2.375 becomes 237.5, then 238, then "2.38". The limit is the same on both sides, so
    // -1e12 ends in .47, and the sign survives a result of zero.
    const tCase cases[] = {
        {2.375, 2, "2.38"},
        {-2.5, 0, "-3"},
        {-0.001, 2, "-0.00"},
        {0.5, 1, "0.5"},
        {0.05, 3, "0.050"},
        {123.0, 0, "123"},
        {-7.25, 1, "-7.3"},
        {0.0, 2, "0.00"},
        // Saturated and meaningless values stay inside the int32 text.
        {1e300, 0, "2147483647"},
        {-1e12, 2, "-21474836.47"},
        {std::numeric_limits<double>::quiet_NaN(), 1, "0.0"},
        {std::numeric_limits<double>::infinity(), 0, "2147483647"},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(_Markup(tString(c.value, c.decimals)), c.text) << c.value;
    EXPECT_EQ(_Markup(tString(1.5f, int16_t{2})), "1.50");
    EXPECT_EQ(tString(1.5, 3).Capacity(), 18);
}

TEST(String, ParseIntAndParseDouble) {
    struct tIntCase {
        const char* text;
        int32_t value;
    };
    // A minus counts only as the very first cell, so " -12" gives 12. Commas between digits are
    // passed over, other characters and digits of another glyph set end the number, and values out
    // of range stop at the int32 limits.
    const tIntCase ints[] = {
        {" -12", 12},
        {"-1,234", -1234},
        {"12a3", 12},
        {"", 0},
        {"+42", 42},
        {"4-2", 4},
        {"abc", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"3000000000", 2147483647},
        {"12|1|34", 12},
        {"123456789012345678", 2147483647},
    };
    for (const tIntCase& c : ints) {
        EXPECT_EQ(tString(c.text).ParseInt(), c.value) << c.text;
        EXPECT_EQ(tString(c.text).ToInt(), c.value) << c.text;
    }
    struct tDoubleCase {
        const char* text;
        double value;
    };
    // Commas are passed over before the point but end the number after it, and so does a second
    // point: "1.2,3" gives 1.2.
    const tDoubleCase doubles[] = {
        {".5", 0.5}, {"1,234.5", 1234.5}, {"12.3.4", 12.3}, {"-2.25", -2.25},
        {"", 0.0},   {"1.2,3", 1.2},      {" 7", 7.0},      {"3|1|4", 3.0},
    };
    for (const tDoubleCase& c : doubles) {
        EXPECT_DOUBLE_EQ(tString(c.text).ParseDouble(), c.value) << c.text;
        EXPECT_DOUBLE_EQ(tString(c.text).ToDouble(), c.value) << c.text;
    }
}

TEST(String, PaddingAndAppending) {
    struct tCase {
        int32_t value, width;
        char fill;
        const char* text;
    };
    // The field has exactly the given width: longer texts lose their right end, and a zero fill
    // goes between sign and digits.
    const tCase cases[] = {{5, 2, '0', "05"},
                           {123, 2, '0', "12"},
                           {-7, 4, '0', "-007"},
                           {42, 5, ' ', "   42"},
                           {7, 0, '0', ""}};
    for (const tCase& c : cases) {
        tString text("x");
        text.AppendIntPadded(c.value, c.width, c.fill);
        EXPECT_EQ(_Markup(text), std::string("x") + c.text);
    }
    tString abc("abc");
    abc.PadLeft(5, C('*'));
    EXPECT_EQ(_Markup(abc), "**abc");
    tString cut("abc");
    // A width below the length cuts the right end instead of padding.
    cut.PadLeft(2, C('*'));
    EXPECT_EQ(_Markup(cut), "ab");
    tString number("n=");
    // The result is the number of cells added, sign included: "-305" makes 4.
    EXPECT_EQ(number.AppendInt(-305), 4);
    EXPECT_EQ(_Markup(number), "n=-305");
    number.AppendChar('!');
    EXPECT_EQ(_Markup(number), "n=-305!");
}

TEST(String, CapacityGrowsByTheStatedSteps) {
    tString text("ab");
    text += tString("cde");
    // Appending a text reserves 3 cells beyond the new length and appending one cell reserves 2,
    // while a copy takes just what it needs.
    EXPECT_EQ(text.Capacity(), 2 + 3 + 3);
    tString cells("abcd");
    cells += C('e');
    EXPECT_EQ(cells.Capacity(), 4 + 2 + 1);
    tString copy(text);
    EXPECT_EQ(copy.Capacity(), copy.Length());
    // Source and target are the same object here and in the append below, so the old cells must
    // not be lost before they are copied.
    text = text;
    EXPECT_EQ(_Markup(text), "abcde");
    text += text;
    EXPECT_EQ(_Markup(text), "abcdeabcde");
    // Reserve sets the capacity rather than a minimum: 3 cuts the five cells down, and 0 gives up
    // the buffer.
    EXPECT_TRUE(copy.Reserve(3));
    EXPECT_EQ(_Markup(copy), "abc");
    EXPECT_TRUE(copy.Reserve(0));
    EXPECT_EQ(copy.Cells(), nullptr);
    tString empty;
    text = empty;
    EXPECT_EQ(text.Capacity(), 0);
}

TEST(String, EditingClampsToTheText) {
    tString text("abcdef");
    EXPECT_EQ(text.At(-1), 0);
    EXPECT_EQ(text.At(6), 0);
    EXPECT_EQ(text.At(1), C('b'));
    // Both bounds are inclusive and clamped, so (-5, 0) removes one cell and the reversed pair (2,
    // 1) none.
    text.DeleteRange(4, 100);
    EXPECT_EQ(_Markup(text), "abcd");
    text.DeleteRange(-5, 0);
    EXPECT_EQ(_Markup(text), "bcd");
    text.DeleteRange(2, 1);
    EXPECT_EQ(_Markup(text), "bcd");
    text.Insert(99, tString("XY"));
    EXPECT_EQ(_Markup(text), "bcdXY");
    text.Insert(-3, tString("<"));
    EXPECT_EQ(_Markup(text), "<bcdXY");
    // The inserted text is the target itself and has to be taken as it was before the insertion:
    // "<", then "<bcdXY", then "bcdXY".
    text.Insert(1, text);
    EXPECT_EQ(_Markup(text), "<<bcdXYbcdXY");
    text.InsertRepeated(2, C('-'), 1);
    EXPECT_EQ(_Markup(text), "<--<bcdXYbcdXY");
    text.ReplaceCell(C('b'), C('B'));
    EXPECT_EQ(_Markup(text), "<--<BcdXYBcdXY");
    tString part;
    text.Mid(&part, 10, 500);
    EXPECT_EQ(_Markup(part), "cdXY");
    text.Mid(&part, -4, 1);
    EXPECT_EQ(_Markup(part), "<-");
    text.Mid(&part, 3, 2);
    EXPECT_TRUE(part.IsEmpty());
    // The output may be the source: cells 1 and 2 must be read before the text is overwritten.
    text.Mid(&text, 1, 2);
    EXPECT_EQ(_Markup(text), "--");
}

TEST(String, LengthNeverPassesTheLimit) {
    tString text;
    // The 40000 cells are cut to kMaxLength. The calls after this would each lengthen the text and
    // have to leave its length as it is, whichever path they take.
    text.InsertRepeated(40000, C('a'), 0);
    EXPECT_EQ(text.Length(), tString::kMaxLength);
    text += tString("more");
    text += C('b');
    text.AppendChar('c');
    text.AppendInt(12);
    text.AppendIntPadded(3, 4, '0');
    text.Insert(0, tString("x"));
    EXPECT_EQ(text.Length(), tString::kMaxLength);
    EXPECT_EQ(text.At(tString::kMaxLength - 1), C('a'));
    text.PadLeft(100000, C('z'));
    EXPECT_EQ(text.Length(), tString::kMaxLength);
}

TEST(String, SearchAndEquality) {
    tString text("abcabc");
    EXPECT_EQ(text.Find(C('c')), 2);
    EXPECT_EQ(text.Find(C('c', 1)), -1);
    // FindNth counts from 1, so the second 'a' is at 3. Find with a text starts at the given
    // index, which passes over the "bc" at 1.
    EXPECT_EQ(text.FindNth(C('a'), 2), 3);
    EXPECT_EQ(text.FindNth(C('a'), 3), -1);
    EXPECT_EQ(text.Find(tString("bc"), 2), 4);
    EXPECT_EQ(text.Find(tString("cb"), 0), -1);
    EXPECT_EQ(text.Find(tString("abcabcd"), 0), -1);
    EXPECT_TRUE(text == tString("abcabc"));
    EXPECT_TRUE(text != tString("abcab"));
    EXPECT_TRUE(tString("|1|a") != tString("a"));
    EXPECT_TRUE(tChar16::Equals(C('a', 1), C('a', 1)));
    EXPECT_TRUE(tChar16::Differs(C('a', 1), C('a', 0)));
}

TEST(String, CollationComparison) {
    struct tCase {
        const char* a;
        const char* b;
        int32_t n;
        int32_t result;
    };
    // At most n cells take part, so "abc" and "abd" are equal for 2, and a negative count compares
    // nothing. Blanks sort before digits, digits before letters, and \xC9 between E and f; case
    // makes no difference.
    const tCase cases[] = {
        {"abc", "abd", 2, 0}, {"ab", "abc", 3, -1},  {"B", "a", 0x7FFFFFFF, 1},
        {"abc", "ABC", 9, 0}, {"abc", "abd", 3, -1}, {"abc", "ab", 2, 0},
        {"1", "a", 1, -1},    {" ", "1", 1, -1},     {"\xC9", "f", 1, -1},
        {"\xC9", "E", 1, 1},  {"", "", 5, 0},        {"x", "", 1, 1},
        {"a", "b", -4, 0},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(tString(c.a).CompareN(tString(c.b), c.n), c.result) << c.a << " / " << c.b;
}

TEST(String, NaturalComparison) {
    struct tCase {
        const char* a;
        const char* b;
        int32_t result;
    };
    // Runs of digits compare by numeric value, leading zeros aside: 9 < 10 and 007 = 7. Against a
    // letter a digit ranks higher here, so "abc1" follows "abcd", although CompareN puts "1"
    // before "a".
    const tCase cases[] = {
        {"file9", "file10", -1}, {"file10", "file9", 1}, {"a", "A", 0},
        {"file007", "file7", 0}, {"x1", "x", 1},         {"x", "xa", -1},
        {"abc1", "abcd", 1},     {"0", "00", 0},         {"file2b", "file2a", 1},
        {"10", "9", 1},          {"a02b", "a2c", -1},    {"", "", 0},
    };
    for (const tCase& c : cases) {
        EXPECT_EQ(tString(c.a).CompareNatural(tString(c.b)), c.result) << c.a << " / " << c.b;
        // Swapping the operands must negate the result; a sort needs that to get a consistent
        // order.
        EXPECT_EQ(tString(c.b).CompareNatural(tString(c.a)), -c.result) << c.b << " / " << c.a;
    }
}

TEST(String, CaseMappingKeepsTheGlyphSet) {
    // The mapping depends on the set: \xFF becomes Y in set 0, while in set 1 \x21 and \x31 are
    // the upper and lower case of one letter. \xF7 has no partner in set 0 and stays.
    tString text("aZ\xE9\xFF\xF7|1|a\xE0\x21\x31");
    text.ToUpper();
    EXPECT_EQ(_CellsOf(text),
              (std::vector<uint16_t>{C('A'), C('Z'), C('\xC9'), C('Y'), C('\xF7'), C('A', 1),
                                     C('\xC0', 1), C('\x21', 1), C('\x21', 1)}));
    tString lower("AZ\xC9\xD7\xDE|1|A\xDF\x21\x40");
    lower.ToLower();
    EXPECT_EQ(_CellsOf(lower),
              (std::vector<uint16_t>{C('a'), C('z'), C('\xE9'), C('\xD7'), C('\xDE'), C('a', 1),
                                     C('\xFF', 1), C('\x31', 1), C('\x32', 1)}));
    // A word starts after a blank, a hyphen or a digit, and the letters behind its first one are
    // lowered.
    tString words("hELLO big-wORLD 2day");
    words.CapitalizeWords();
    EXPECT_EQ(_Markup(words), "Hello Big-World 2Day");
    // Cells of other glyph sets are looked up as set 1 rather than past the tables.
    tString odd(tChar16::Make('a', 7));
    odd.ToUpper();
    EXPECT_EQ(odd.At(0), tChar16::Make('A', 7));
}

TEST(String, CollationStepping) {
    // Stepping goes from key to key, not from code to code; 'A' and 'a' share a key, so both step
    // back to '9'.
    EXPECT_EQ(NextCollationCell(C('A')), C('\xC0'));
    EXPECT_EQ(NextCollationCell(C('Z')), C('\xC6'));
    EXPECT_EQ(PreviousCollationCell(C('A')), C('9'));
    EXPECT_EQ(PreviousCollationCell(C('a')), C('9'));
    // Past the last Latin letter come the Russian letters of glyph set 1; up past the highest
    // key reaches code 1, then the cells without a place.
    EXPECT_EQ(NextCollationCell(C('\xD0')), C('\xC0', 1));
    // Windows-1251 keeps \xA8 apart from the run of the other capitals, yet it has to come between
    // \xC5 and \xC6.
    EXPECT_EQ(NextCollationCell(C('\xC5', 1)), C('\xA8', 1));
    EXPECT_EQ(NextCollationCell(C('\xA8', 1)), C('\xC6', 1));
    EXPECT_EQ(NextCollationCell(C('\xFF', 1)), C('\x01'));
    EXPECT_EQ(NextCollationCell(C('\x01')), C('\x07'));
    // A cell without a place counts as key 1.
    EXPECT_EQ(NextCollationCell(C('\x07')), C('\x03'));
    // Down from key 0 continues at the highest key below 32766.
    EXPECT_EQ(PreviousCollationCell(C('\x00')), C('\xDF', 1));
    EXPECT_EQ(PreviousCollationCell(C('\xC0', 1)), C('\xD0'));
    EXPECT_EQ(CollationKey(C('\xE5')), 760);
    EXPECT_EQ(CollationKey(C('a', 1)), kNoCollationPlace);
}

TEST(String, RussianNamesSortAfterLatinInAlphabetOrder) {
    // Windows-1251 codes in glyph set 1: Ёлка, Ель, Жук, Юг, яма (either case) after Zulu.
    const char* sorted[] = {
        "Zulu",        "|1|\xC5\xEB\xFC", "|1|\xA8\xEB\xEA\xE0", "|1|\xC6\xF3\xEA",
        "|1|\xDE\xE3", "|1|\xFF\xEC\xE0"};
    // Each name is compared with its neighbour in both directions; 100 exceeds the length of every
    // name, so whole names take part.
    for (size_t i = 0; i + 1 < std::size(sorted); ++i) {
        tString a(sorted[i]), b(sorted[i + 1]);
        EXPECT_LT(a.CompareN(b, 100), 0) << i;
        EXPECT_GT(b.CompareN(a, 100), 0) << i;
    }
    // Both cases share a key, so a search in any case finds the name.
    tString upper("|1|\xDE\xC3"), lower("|1|\xFE\xE3");
    EXPECT_EQ(upper.CompareN(lower, 100), 0);
}

TEST(String, Crc16CoversTheCellsInMemoryOrder) {
    tString text("|1|A|0|b");
    // Each cell lies in memory as its glyph set followed by its code.
    const uint8_t bytes[4] = {1, 'A', 0, 'b'};
    EXPECT_EQ(text.Crc16(), Crc16(bytes, 4));
    EXPECT_EQ(tString().Crc16(), 0);
}

TEST(String, StreamFormKeepsGlyphSetsAndBoundsTheLength) {
    tByteStream stream;
    tString("na|1|me").WriteTo(stream);
    std::string long1500(1500, 'q');
    tString(long1500.c_str()).WriteTo(stream);
    tString().WriteTo(stream);
    std::vector<uint8_t> bytes(stream.Data(), stream.Data() + stream.WritePosition());
    // A record is a 4-byte length and the markup bytes: 7 for "na|1|me", 1024 left of the 1500,
    // and none for the empty text.
    EXPECT_EQ(bytes.size(), 4u + 7 + 4 + 1024 + 4);

    tByteStream reader;
    reader.SetBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    tString a("old"), b, c("old");
    a.ReadFrom(reader);
    b.ReadFrom(reader);
    c.ReadFrom(reader);
    EXPECT_EQ(_Markup(a), "na|1|me");
    EXPECT_EQ(b.Length(), 1024);
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_FALSE(reader.EndOfData());

    // A length outside 0 to 1024 gives an empty text instead of keeping the old one, and only the
    // four length bytes are consumed.
    for (int32_t length : {2000, -1, 1025}) {
        uint8_t record[8] = {};
        std::memcpy(record, &length, 4);
        tByteStream bad;
        bad.SetBuffer(record, 8);
        tString text("old");
        text.ReadFrom(bad);
        EXPECT_TRUE(text.IsEmpty()) << length;
        EXPECT_EQ(bad.ReadPosition(), 4);
    }
    // A record cut short keeps the bytes it has.
    uint8_t shortRecord[6] = {5, 0, 0, 0, 'h', 'i'};
    tByteStream cut;
    cut.SetBuffer(shortRecord, 6);
    tString text;
    text.ReadFrom(cut);
    EXPECT_EQ(_Markup(text), "hi");
    EXPECT_TRUE(cut.EndOfData());
}

TEST(String, ArrayDeleterReleasesScalarAndArrayForms) {
    int32_t before = MemBytesInUse();
    tString* array = MemNewArray<tString>(3);
    ASSERT_NE(array, nullptr);
    // This element gets a text buffer of its own, so the byte count returns to its start only if
    // the elements are destroyed along with the array block.
    array[1] = tString("a long enough text");
    tString* single = MemNew<tString>("x");
    {
        tKernelLock lock;
        RefAddRef(array);
        RefAddRef(single);
    }
    // The release runs with the kernel entered, and the test makes no call to leave it afterwards.
    // The same deleter is passed for the array and for the single object, so it has to cope with
    // both kinds of block.
    KernelEnter();
    RefRelease(array, &DeleteStringArray);
    KernelEnter();
    RefRelease(single, &DeleteStringArray);
    EXPECT_EQ(MemBytesInUse(), before);
}

TEST(String, SetBufferTakesACountedCellBuffer) {
    tRefPtr<uint16_t> cells = NewCellBuffer(5);
    ASSERT_TRUE(cells);
    for (int i = 0; i < 5; ++i) cells.Get()[i] = C(static_cast<char>('a' + i));
    tString text("old");
    // The capacity comes from the buffer itself, and a longer length, such as the 10 below, is
    // clamped to it. The local pointer holds a reference of its own, so the buffer lives on while
    // the text is given it a second time.
    text.SetBuffer(cells, 3);
    EXPECT_EQ(_Markup(text), "abc");
    EXPECT_EQ(text.Capacity(), 5);
    text.SetBuffer(cells, 10);
    EXPECT_EQ(text.Length(), 5);
    text.SetBuffer(nullptr, 4);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(text.Capacity(), 0);
}
