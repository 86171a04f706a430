/*
 * Pins the S-57 catalogue's lookups to known answers: texts of enumerated values, class names and
 * definitions, attribute types, scales, slots and unit names. Where a case names an attribute by
 * acronym, Code turns it into the number the lookups take, and Text makes possibly null results
 * comparable. The last test walks the tables themselves and checks the layout of rows, slot lists
 * and text ranges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "charts/engine/S57StatusText.h"
#include "charts/engine/s57/S57Catalogue.h"

namespace {

// A null must not reach std::string's constructor. With both sides passed through here, an
// expected null matches a returned null and a mismatch prints readably.
std::string Text(const char* text) { return text ? text : "(null)"; }

// Attribute codes by acronym.
int32_t Code(const char* acronym) {
    // Starts at 1 because row 0 is null and strcmp would read through it. Acronyms must be spelt
    // exactly, case included, since an unknown one gives 0, a code that has no texts either.
    for (int32_t code = 1; code < kS57AttributeRowCount; ++code)
        if (std::strcmp(S57AttributeRow(code)->acronym, acronym) == 0) return code;
    return 0;
}

TEST(S57Catalogue, EnumerationTexts) {
    struct {
        const char* acronym;
        int32_t value;
        const char* text;
    } const cases[] = {
        {"COLOUR", 0, nullptr},
        {"COLOUR", 254, "Data not available"},
        {"COLOUR", 255, "Unknown"},
        {"COLOUR", 1, "White"},
        {"COLOUR", 3, "Red"},
        {"COLOUR", 13, "Pink"},
        {"BCNSHP", 1, "Stake, pole, perch, post"},
        {"BCNSHP", 2, "Withy"},
        {"BCNSHP", 3, "Beacon tower"},
        {"CAT_TS", 2, "Ebb stream"},
        {"PUNITS", 4, "Feet"},
        {"catbld", 60, "Bus station"},
        {"fertyp", 1, "Ferry operated by ship or hovercraft "},
        {"navpur", 4, "Should not be used in conjuction with a continuos poistioning system"},
        {"subcat", 1, "NULL"},
        // Past an attribute's own range: no text of another attribute or class.
        {"COLOUR", 14, nullptr},
        {"COLOUR", 253, nullptr},
        {"subcat", 2, nullptr},
        {"navpur", 5, nullptr},
        {"COLOUR", -1, nullptr},
        // Not enumerations.
        {"OBJNAM", 1, nullptr},
        {"dspcnt", 1, nullptr},
        {"VALSOU", 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.acronym << " " << c.value);
        EXPECT_EQ(Text(S57EnumText(Code(c.acronym), c.value)), Text(c.text));
    }
    EXPECT_EQ(S57EnumText(0, 1), nullptr);
    EXPECT_EQ(S57EnumText(500, 1), nullptr);
}

TEST(S57Catalogue, ClassNamesAndDefinitions) {
    struct {
        int32_t code;
        const char* acronym;
        const char* name;
        const char* definition;
    } const cases[] = {
        {0, "undef ", "Invalid feature", "A feature with no information"},
        {1, "ACHARE", "Anchorage area", "Anchorage area"},
        {71, "LIGHTS", "Light", "Light"},
        {159, "WRECKS", "Wreck", "Wreck"},
        {160, "undef ", "Unknown code", "UNKNOWN S57 CODE"},
        {199, "undef ", "Unknown code", "UNKNOWN S57 CODE"},
        {200, "addare", "Addresses", "Addresses that cannot be linked to road edge"},
        {205, "gennav", "Generic navaid (SeaChart specific) ", "A generic aids to navigation "},
        {213, "poiwrk", "Point of Interest - Wreck (SeaChart specific)",
         "Point of Interest - Wreck"},
        {214, "undef ", "Unknown code", "UNKNOWN S57 CODE"},
        {255, "undef ", "Unknown code", "UNKNOWN S57 CODE"},
        {-1, "undef ", "Unknown code", "UNKNOWN S57 CODE"},
    };
    // S57ClassRow returns a reference, so a code outside the table, such as -1 or 255, still has
    // to yield a row: the undef one, trailing blank included.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(S57ClassRow(c.code).acronym, c.acronym);
        EXPECT_EQ(Text(S57ClassName(c.code)), c.name);
        EXPECT_EQ(Text(S57ClassDefinition(c.code)), c.definition);
    }
    EXPECT_EQ(Text(ChartText(1)), "ERROR TEXT (ENGLISH)");
    // A class has two neighbouring texts, name then definition: Light is at 1245 + 142 = 1387. For
    // the codes from 200 the base is 1165, lower by 80, two texts for each of the 40 codes 160 to
    // 199; so code 159's definition at 1564 is followed by code 200's name at 1565.
    EXPECT_EQ(Text(ChartText(1245 + 2 * 71)), "Light");
    EXPECT_EQ(Text(ChartText(1165 + 2 * 214 + 1)), "UNKNOWN S57 CODE");
    EXPECT_EQ(ChartText(kChartTextCount), nullptr);
    EXPECT_STREQ(S57StatusText(1), "Data not available");
    EXPECT_STREQ(S57StatusText(3), "Stake, pole, perch, post");
}

TEST(S57Catalogue, AttributeRowsAndSlots) {
    const tS57AttributeRow* valsou = S57AttributeRow(143);
    ASSERT_NE(valsou, nullptr);
    EXPECT_STREQ(valsou->acronym, "VALSOU");
    EXPECT_EQ(valsou->type, 'M');
    EXPECT_EQ(S57AttributeRow(0), nullptr);
    EXPECT_EQ(S57AttributeRow(202), nullptr);
    EXPECT_EQ(S57AttributeType(182), 'F');
    EXPECT_EQ(S57AttributeType(999), 0);
    int32_t divisor = 0, unit = 0, unitClass = 0;
    // Three pointers take the results, and the return value tells success, 0, from an unknown
    // code, -1. VALSOU's unit 2 is named Meters below, while POSACC's unit 11 has no name.
    EXPECT_EQ(S57AttributeScale(143, &divisor, &unit, &unitClass), 0);
    EXPECT_EQ(std::vector<int32_t>({divisor, unit, unitClass}), std::vector<int32_t>({100, 2, 2}));
    EXPECT_EQ(S57AttributeScale(114, &divisor, &unit, &unitClass), 0);  // POSACC
    EXPECT_EQ(std::vector<int32_t>({divisor, unit, unitClass}), std::vector<int32_t>({10, 11, 3}));
    EXPECT_EQ(S57AttributeScale(0, &divisor, &unit, &unitClass), -1);

    struct {
        int32_t cls;
        const char* acronym;
        int32_t slot;
    } const slots[] = {
        {8, "PERSTA", 15},   // BCNSAW lists it twice: the first counts
        {8, "PEREND", -1},   // and lacks PEREND
        {71, "uniqid", 0},   {71, "atrb2", 27}, {208, "lftfnr", 21},
        {203, "uniqid", -1},  // c_mast has no slots
        {0, "uniqid", -1},
    };
    for (const auto& s : slots) {
        EXPECT_EQ(S57AttributeSlot(s.cls, Code(s.acronym)), s.slot) << s.cls << " " << s.acronym;
    }
    // Slot to code is not the exact inverse: slot 16 of class 8 gives PERSTA too, though the
    // search by attribute answers 15. After the last used slot, 27 in class 71, the answer is 0,
    // which is no attribute's code.
    EXPECT_EQ(S57SlotAttribute(8, 16), Code("PERSTA"));
    EXPECT_EQ(S57SlotAttribute(71, 28), 0);
    EXPECT_EQ(S57SlotAttribute(71, 64), 0);
    EXPECT_EQ(S57SlotAttribute(71, -1), 0);
    EXPECT_EQ(Text(S57UnitName(2)), "Meters");
    EXPECT_EQ(Text(S57UnitName(10)), "Seconds");
    EXPECT_EQ(S57UnitName(11), nullptr);
    EXPECT_EQ(S57UnitName(5), nullptr);
}

TEST(S57Catalogue, TablesAreConsistent) {
    for (int32_t code = 1; code < kS57AttributeRowCount; ++code) {
        ASSERT_NE(S57AttributeRow(code), nullptr) << code;
        EXPECT_EQ(S57AttributeRow(code)->code, code);
    }
    int32_t classes = 0;
    for (int32_t cls = 0; cls < kS57ClassRowCount; ++cls) {
        const tS57ClassRow& row = S57ClassRow(cls);
        if (std::strcmp(row.acronym, "undef ") != 0) ++classes;
        bool ended = false;
        for (int32_t slot = 0; slot < kS57Slots; ++slot) {
            const uint16_t code = row.slots[slot];
            // A zero ends a class's slot list; a code after one would be lost to a reader that
            // stops there.
            if (code == 0) {
                ended = true;
                continue;
            }
            EXPECT_FALSE(ended) << "class " << cls << " slot " << slot;
            EXPECT_NE(S57AttributeRow(code), nullptr) << "class " << cls << " slot " << slot;
        }
    }
    EXPECT_EQ(classes, 173);

    // Enumeration text ranges: from base + 1 up to the next base, disjoint and below 1245.
    std::vector<std::pair<int32_t, std::string>> bases;
    for (int32_t code = 1; code < kS57AttributeRowCount; ++code) {
        const tS57AttributeRow& row = *S57AttributeRow(code);
        if (row.type == 'E' || row.type == 'L') bases.emplace_back(row.parameter, row.acronym);
    }
    // Pairs sort by base first, so two attributes with one base become neighbours and fail the
    // strict comparison below. A base of at least 3 puts the first text at 4, where the last loop
    // begins, and one below 1244 keeps base + 1 under 1245, the first class text.
    std::sort(bases.begin(), bases.end());
    for (size_t i = 0; i < bases.size(); ++i) {
        EXPECT_GE(bases[i].first, 3) << bases[i].second;
        EXPECT_LT(bases[i].first, 1244) << bases[i].second;
        if (i + 1 < bases.size()) {
            EXPECT_LT(bases[i].first, bases[i + 1].first) << bases[i].second;
        }
    }
    // Every text of the range has its attribute's first letter in upper case.
    for (int32_t index = 4; index <= kS57LastEnumText; ++index) {
        const char* text = ChartText(index);
        // A null or empty text passes, as does one that begins with a digit; the loop goes on
        // after a failure to report the rest.
        if (text && text[0] >= 'a' && text[0] <= 'z') ADD_FAILURE() << index << " " << text;
    }
}

}  // namespace
