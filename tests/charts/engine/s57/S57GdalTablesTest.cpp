// The catalogues against GDAL's S-57 tables (Debian gdal-data), when they are installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "charts/engine/s57/S57Catalogue.h"

namespace {

const std::filesystem::path kGdal = "/usr/share/gdal";

// Rows of a CSV file with a header row; fields may be quoted.
std::vector<std::map<std::string, std::string>> ReadCsv(const std::string& name) {
    // A file that cannot be opened yields no lines, so rows stays empty, the loop over the data
    // rows does not run and the result is empty.
    std::ifstream in(kGdal / name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Starts with one empty field so that fields.back() is valid from the first character; a
        // comma opens the next, so a,,b gives three fields.
        std::vector<std::string> fields(1);
        bool quoted = false;
        for (char c : line) {
            // Quotes are dropped and just switch whether a comma splits: "x, y",5 gives two
            // fields. The switch is reset for every line, so a quoted field may not run over a
            // line break, and a doubled quote vanishes.
            if (c == '"') {
                quoted = !quoted;
            } else if (c == ',' && !quoted) {
                fields.emplace_back();
            } else {
                fields.back() += c;
            }
        }
        rows.push_back(fields);
    }
    std::vector<std::map<std::string, std::string>> out;
    for (size_t r = 1; r < rows.size(); ++r) {
        std::map<std::string, std::string> row;
        // Row 0 names the columns. A short row leaves its last columns out of the map, where
        // operator[] later reads them as empty strings; surplus fields are dropped.
        for (size_t f = 0; f < rows[0].size() && f < rows[r].size(); ++f) row[rows[0][f]] = rows[r][f];
        out.push_back(row);
    }
    return out;
}

// Tells the acronyms that are compared with GDAL from the lower-case ones, such as catbld, which
// the comparisons leave out.
bool Upper(const char* acronym) { return acronym[0] >= 'A' && acronym[0] <= 'Z'; }

class GdalTables : public ::testing::Test {
protected:
    // Runs before each TEST_F; the skip leaves SetUp at once and keeps the test's body from
    // running. The attributes must be read before the expected input, whose rows are tied to an
    // acronym by the attribute's number through mAttributeCodes.
    void SetUp() override {
        if (!std::filesystem::exists(kGdal / "s57objectclasses.csv"))
            GTEST_SKIP() << "GDAL's S-57 tables are not installed";
        for (auto& row : ReadCsv("s57objectclasses.csv")) mClasses[row["Acronym"]] = row;
        for (auto& row : ReadCsv("s57attributes.csv")) {
            mAttributes[row["Acronym"]] = row;
            mAttributeCodes[row["Code"]] = row["Acronym"];
        }
        for (auto& row : ReadCsv("s57expectedinput.csv")) {
            const std::string& acronym = mAttributeCodes[row["Code"]];
            // Keeps the maximum whatever the order of the rows: IDs 1, 3, 2 leave 3, as a new
            // entry starts at 0. An acronym without listed values gets no entry, which the tests
            // ask with count().
            mLargest[acronym] = std::max(mLargest[acronym], std::stoi(row["ID"]));
        }
    }

    std::map<std::string, std::map<std::string, std::string>> mClasses;
    std::map<std::string, std::map<std::string, std::string>> mAttributes;
    std::map<std::string, std::string> mAttributeCodes;
    std::map<std::string, int32_t> mLargest;
};

TEST_F(GdalTables, AttributesExistWithTypesOfTheirFamily) {
    const std::map<char, std::string> family = {
        {'E', "EL"}, {'L', "EL"}, {'H', "F"}, {'J', "F"}, {'K', "F"}, {'M', "F"}, {'I', "I"},
        {'N', "I"},  {'O', "I"},  {'P', "I"}, {'A', "AS"}, {'B', "AS"}, {'S', "AS"}, {'T', "AS"},
    };
    for (int32_t code = 1; code < kS57AttributeRowCount; ++code) {
        const tS57AttributeRow& row = *S57AttributeRow(code);
        if (!Upper(row.acronym)) continue;
        SCOPED_TRACE(row.acronym);
        // Must come before the lookup with operator[], which would add an empty row for a missing
        // acronym. The size check likewise guards gdal[0].
        ASSERT_TRUE(mAttributes.count(row.acronym));
        const std::string gdal = mAttributes[row.acronym]["Attributetype"];
        ASSERT_EQ(gdal.size(), 1u);
        EXPECT_NE(family.at(row.type).find(gdal[0]), std::string::npos) << row.type << " " << gdal;
    }
    // CATPIP is a single enumeration here, a list there.
    EXPECT_EQ(S57AttributeRow(46)->type, 'E');
    // The loop above cannot show this difference, as E and L are both in the family EL.
    EXPECT_EQ(mAttributes["CATPIP"]["Attributetype"], "L");
}

TEST_F(GdalTables, EveryListedValueFitsItsTextRange) {
    std::vector<int32_t> bases;
    for (int32_t code = 1; code < kS57AttributeRowCount; ++code) {
        const tS57AttributeRow& row = *S57AttributeRow(code);
        // Lower-case attributes are taken in too, because their ranges also bound those of their
        // neighbours.
        if (row.type == 'E' || row.type == 'L') bases.push_back(row.parameter);
    }
    std::sort(bases.begin(), bases.end());
    for (int32_t code = 1; code < kS57AttributeRowCount; ++code) {
        const tS57AttributeRow& row = *S57AttributeRow(code);
        if ((row.type != 'E' && row.type != 'L') || !Upper(row.acronym)) continue;
        SCOPED_TRACE(row.acronym);
        const std::string acronym = row.acronym;
        if (acronym == "CAT_TS" || acronym == "PUNITS") {
            EXPECT_FALSE(mLargest.count(acronym));
            continue;
        }
        ASSERT_TRUE(mLargest.count(acronym));
        // The first greater base ends this range, so with bases 10 and 23 the gap is 13: values 1
        // to 13 at texts 11 to 23. The last attribute has no next base and is bounded by
        // kS57LastEnumText.
        const auto next = std::upper_bound(bases.begin(), bases.end(), row.parameter);
        const int32_t gap = (next == bases.end() ? kS57LastEnumText : *next) - row.parameter;
        EXPECT_LE(mLargest[acronym], gap);
        EXPECT_NE(S57EnumText(code, mLargest[acronym]), nullptr);
    }
}

TEST_F(GdalTables, ClassesDifferOnlyWhereExpected) {
    // Worded otherwise than GDAL (C_ASSO and C_AGGR swapped, CONZNE and M_UNIT named by their
    // acronyms among them).
    const std::set<std::string> expectedNames = {
        "ACHBRT", "AIRARE", "BCNCAR", "BCNISD", "BCNLAT", "BCNSAW", "BCNSPP", "BOYCAR", "BOYINB",
        "BOYISD", "BOYLAT", "BOYSAW", "BOYSPP", "BUISGL", "C_ASSO", "C_AGGR", "CBLOHD", "CBLSUB",
        "CONZNE", "CTSARE", "CURENT", "DWRTPT", "EXEZNE", "FNCLNE", "HRBARE", "M_NSYS", "M_UNIT",
        "MORFAC", "PIPOHD", "PIPSOL", "PRDARE", "PYLONS", "RCRTCL", "RCTLPT", "RDOCAL", "SEAARE",
        "SILTNK", "SISTAT", "SISTAW", "SLCONS", "SWPARE", "TOPMAR", "TS_FEB", "TSELNE", "TSEZNE",
        "TSSBND", "TSSCRS", "TSSLPT", "TSSRON", "TWRTPT", "UWTROC",
    };
    const std::set<std::string> expectedPrimitives = {"ACHARE", "BRIDGE", "RETRFL"};
    std::set<std::string> names, primitives;
    for (int32_t cls = 1; cls < 200; ++cls) {
        const tS57ClassRow& row = S57ClassRow(cls);
        if (std::strcmp(row.acronym, "undef ") == 0) continue;
        SCOPED_TRACE(row.acronym);
        ASSERT_TRUE(mClasses.count(row.acronym));
        auto& gdal = mClasses[row.acronym];
        if (gdal["ObjectClass"] != S57ClassName(cls)) names.insert(row.acronym);
        const std::string& p = gdal["Primitives"];
        const bool point = p.find("Point") != std::string::npos;
        const bool line = p.find("Line") != std::string::npos;
        const bool area = p.find("Area") != std::string::npos;
        if (point != (row.point != 0) || line != (row.line != 0) || area != (row.area != 0))
            primitives.insert(row.acronym);
    }
    // Equality works both ways: a class that newly differs fails, and so does an expected one that
    // has come to agree.
    EXPECT_EQ(names, expectedNames);
    EXPECT_EQ(primitives, expectedPrimitives);
    EXPECT_STREQ(S57ClassName(20), "Aggregation");
    EXPECT_EQ(mClasses["C_ASSO"]["ObjectClass"], "Association");
}

// Uses TEST, not the fixture, so it runs without GDAL's tables too. Asking by slot shows both
// copies of a repeated code; asking by attribute answers with the first.
TEST(S57Catalogue, RepeatedSlotsStayAsStored) {
    struct {
        int32_t cls;
        int32_t first;
        int32_t code;  // in slots first and first + 1
    } const cases[] = {
        {8, 15, 112},    // BCNSAW PERSTA
        {12, 16, 150},   // BOYINB VERLEN
        {76, 16, 150},   // LNDMRK VERLEN
        {63, 7, 131},    // GRIDRN STATUS
        {92, 11, 131},   // MARCUL STATUS
        {107, 8, 90},    // PRDARE HEIGHT
        {131, 15, 105},  // SLCONS NATCON
        {132, 5, 105},   // SLOGRD NATCON
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S57SlotAttribute(c.cls, c.first), c.code) << c.cls;
        EXPECT_EQ(S57SlotAttribute(c.cls, c.first + 1), c.code) << c.cls;
    }
}

}  // namespace
