/*
 * Checks how the point objects of a chart become symbols, texts, digits and light sectors, by
 * giving hand-made attributes and entries to the drawing functions and comparing what they return.
 * Attributes reach PresentPoint and QueueLightText through an in-memory source, while aids and
 * lights are filled in directly as entries. The table tests pin single answers; the last test
 * instead sweeps wide ranges of input, gathers the distinct set and image pairs that come back and
 * looks them up in the built-in pictures. The light text list keeps its entries between calls, so
 * it is reset before and after use, and the built-in pictures are registered before the registered
 * sets are compared.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "charts/engine/draw/PointDrawing.h"
#include "charts/engine/draw/PointSymbols.h"
#include "charts/engine/raster/ChartRaster.h"
#include "charts/engine/raster/SymbolPictures.h"

namespace {

// Attributes held in memory: list and enumerated values, reals and texts by code.
class tFakeAttributes : public tPointAttributes {
public:
    // Declaring the list constructor below takes away the implicit default one, which the rows
    // without attributes need.
    tFakeAttributes() = default;
    // The element type is the value type of the map, const key included, so a braced list goes
    // straight into mValues. Reals and texts can't be given here and are chained on afterwards.
    tFakeAttributes(std::initializer_list<std::pair<const int32_t, std::vector<int32_t>>> values)
        : mValues(values) {}

    // Shares its name with the reading override and is told apart by the second argument, a double
    // here and a pointer there. A status other than success lets a test hold an attribute that is
    // present but can't be read. The returned reference may belong to a temporary, so the result
    // has to be copied within the same expression, as the table rows do.
    tFakeAttributes& Real(int32_t code, double v, tChartStatus status = kChartSuccess) {
        mReals[code] = {v, status};
        return *this;
    }
    tFakeAttributes& Text(int32_t code, std::string text) {
        mTexts[code] = std::move(text);
        return *this;
    }

    // Returns how many values were written, which is the smaller of max and the stored count, and
    // 0 for an unknown code. Slots of the caller's array past that number are left as they were.
    int32_t Values(int32_t code, int32_t* values, int32_t max) const override {
        const auto it = mValues.find(code);
        if (it == mValues.end()) return 0;
        const int32_t n = std::min<int32_t>(max, static_cast<int32_t>(it->second.size()));
        for (int32_t i = 0; i < n; ++i) values[i] = it->second[i];
        return n;
    }
    // A code counts as present in whichever map holds it, so a real stored with a failing status
    // is present although reading it fails.
    bool Present(int32_t code) const override {
        return mValues.count(code) || mReals.count(code) || mTexts.count(code);
    }
    tChartStatus Real(int32_t code, double* value) const override {
        const auto it = mReals.find(code);
        if (it == mReals.end()) return kS57NotPresent;
        // The caller's value is written on success only; on a missing or failing attribute it
        // keeps what it held before the call.
        if (it->second.second == kChartSuccess) *value = it->second.first;
        return it->second.second;
    }
    bool Text(int32_t code, char* buffer, int32_t max) const override {
        const auto it = mTexts.find(code);
        // Emptied before the lookup result is tested, so a missing text still leaves a valid empty
        // string. This needs a max of at least 1.
        buffer[0] = '\0';
        if (it == mTexts.end()) return false;
        std::strncpy(buffer, it->second.c_str(), static_cast<size_t>(max - 1));
        // strncpy writes no terminator when the text has max - 1 characters or more, so the last
        // byte is set by hand. With a max of 4, "Harbour" becomes "Har".
        buffer[max - 1] = '\0';
        return true;
    }
    // Reports that there are no levels and leaves the argument unwritten.
    bool Levels(tS57AttributeValue*) const override { return false; }

private:
    std::map<int32_t, std::vector<int32_t>> mValues;
    std::map<int32_t, std::pair<double, tChartStatus>> mReals;
    std::map<int32_t, std::string> mTexts;
};

// The two scales fall on different sides of the switch between symbol sets: kind 92 takes set 25
// at 1.0 and set 23 at 4.0, and moorings take set 20 and set 27.
constexpr double kLarge = 1.0;
constexpr double kSmall = 4.0;
constexpr uint8_t F = kDetailFull;
constexpr uint8_t S = kDetailSimplified;
constexpr uint8_t kNone = kNoSymbol;

// The depth is converted to the shown unit, its sign moves into the drying flag, and the rest is
// cut, not rounded, to a tenth: 32.8 feet are 9.997 m and give 9 and 9. The no-tenth flag follows
// the 30 m limit in whichever unit is shown, so 29 m as 95.1 feet lacks it and 30.1 m as 98.7 feet
// has it. The tenth is still returned beside the flag.
TEST(SoundingDigits, SplitsIntoWholeTenthAndFlags) {
    struct {
        double depth;
        int32_t stored, shown;
        int32_t whole, tenth, flags;
    } const cases[] = {
        {12.34, 2, 1, 12, 3, 0},
        {31.2, 2, 1, 31, 2, kSoundingNoTenth},  // deeper than 30 m: no tenth
        {-1.5, 2, 1, 1, 5, kSoundingDrying},
        {32.8, 3, 1, 9, 9, 0},                  // feet shown in metres: 9.997
        {30.0, 2, 1, 30, 0, kSoundingNoTenth},  // a tenth of 0 is not shown
        {29.95, 2, 1, 29, 9, 0},
        {10, 2, 2, 32, 8, 0},  // metres in feet: 32.808
        {29, 2, 2, 95, 1, 0},
        {30.1, 2, 2, 98, 7, kSoundingNoTenth},
        {10, 4, 1, 18, 2, 0},                 // fathoms in metres
        {10, 2, 3, 5, 4, 0},                  // metres in fathoms: 5.47
        {31, 2, 3, 16, 9, kSoundingNoTenth},  // 16.96 fm is above 16.4105997
        {5.5, 3, 2, 5, 5, 0},                 // same unit: as stored
        {-40, 2, 1, 40, 0, kSoundingDrying | kSoundingNoTenth},
        {0, 2, 1, 0, 0, kSoundingNoTenth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " " << c.stored << "->" << c.shown);
        // No row expects -1, so an output that SoundingDigits failed to write would show up as a
        // mismatch.
        int32_t whole = -1, tenth = -1, flags = -1;
        SoundingDigits(c.depth, c.stored, c.shown, &whole, &tenth, &flags);
        EXPECT_EQ(whole, c.whole);
        EXPECT_EQ(tenth, c.tenth);
        EXPECT_EQ(flags, c.flags);
    }
}

// For codes 0 to 11 the remainder by 3 picks the horizontal shift, none, half the width (12) or
// the full width (24), and the quotient picks the vertical one: 10, 6, 0 or 2 upwards. Code 10 has
// remainder 1 and quotient 3, so 100, 100 becomes 88, 98. Codes outside the range, here 12 and -1,
// leave the anchor where it is.
TEST(TextAlignOffset, MovesTheAnchorByPlacementCode) {
    // Four characters of width 6: w 24; height 10, third metric 2.
    struct {
        int32_t code, x, y;
    } const cases[] = {
        {0, 100, 90}, {1, 88, 90},   {2, 76, 90},    {3, 100, 94},   {4, 88, 94},
        {5, 76, 94},  {6, 100, 100}, {7, 88, 100},   {8, 76, 100},   {9, 100, 98},
        {10, 88, 98}, {11, 76, 98},  {12, 100, 100}, {-1, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The function moves the point in place, so each row needs a fresh anchor.
        int32_t x = 100, y = 100;
        TextAlignOffset(c.code, 4, 6, 10, 2, &x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

// One row of the presentation table. The attributes are held by value, which copies them out of
// the temporary that the chained setters return.
struct tPresentCase {
    const char* name;
    uint8_t kind;
    uint8_t cls;
    tFakeAttributes attributes;
    double scale;
    uint8_t detail;
    uint8_t set;
    uint8_t image;
    // The default makes a row that names no text expect an empty one, so symbol rows also prove
    // that no text comes along.
    const char* text = "";
    // Goes into layerValue2, which decides whether catroa matters for class 201: catroa 1 gives
    // image 40 with 208 and no symbol with 207.
    int32_t value2 = 0;
};

// PresentPoint picks by kind first, then by class, then by attributes. Rows with class 3 show what
// a kind falls back to when the class is not one it knows. Simplified detail can drop the
// category: a landmark with CATLMK 1 gives image 74 of set 20 in full and the general image 21 of
// set 22 when simplified.
TEST(PointPresentation, KindsLandmarksAndTrafficByTheTables) {
    using A = tFakeAttributes;
    // One-way arrows are numbered from 1 in steps of 22.5 degrees: 400 less a turn is 40, which
    // lies in the second step and gives 2. Two-way arrows look the same after half a turn, so they
    // fold at 180 and count from 17: 300 becomes 120, five whole steps, and gives 22. For the
    // seabed the first NATSUR value decides, so 1 and 4 together give "M". In the group rows at
    // the end, the kind is four times the group number.
    const tPresentCase cases[] = {
        // Annotations: a name, a road annotation by catroa, any other class 10.
        {"annota", 16, 201, A().Text(kAttrOBJNAM, "Harbour"), kLarge, F, 22, kNone, "Harbour"},
        {"annota on roads 1", 16, 201, A{{kAttrCatroa, {1}}}, kLarge, F, 22, 40, "", 208},
        {"annota on roads 2", 16, 201, A{{kAttrCatroa, {2}}}, kLarge, F, 22, 39, "", 208},
        {"annota on roads 3", 16, 201, A{{kAttrCatroa, {3}}}, kLarge, F, 22, 35, "", 208},
        {"annota on roads 5", 16, 201, A{{kAttrCatroa, {5}}}, kLarge, F, 22, 6, "", 208},
        {"annota on roads 4", 16, 201, A{{kAttrCatroa, {4}}}, kLarge, F, 22, kNone, "", 208},
        {"annota elsewhere", 16, 201, A{{kAttrCatroa, {1}}}, kLarge, F, 22, kNone, "", 207},
        {"kind 16 other", 16, 3, A(), kLarge, F, 22, 10},
        // Control points.
        {"no CATCTR", 28, 35, A(), kLarge, F, 22, kNone},
        {"CATCTR 1", 28, 35, A{{kAttrCATCTR, {1}}}, kLarge, F, 22, 45},
        {"CATCTR 2", 28, 35, A{{kAttrCATCTR, {2}}}, kLarge, F, 22, 31},
        {"CATCTR 3", 28, 35, A{{kAttrCATCTR, {3}}}, kLarge, F, 22, 17},
        {"CATCTR 4", 28, 35, A{{kAttrCATCTR, {4}}}, kLarge, F, 22, 1},
        {"CATCTR 6", 28, 35, A{{kAttrCATCTR, {6}}}, kLarge, F, 22, kNone},
        {"CATCTR simplified", 28, 35, A{{kAttrCATCTR, {1}}}, kLarge, S, 22, 8},
        // Pylons, marine farms.
        {"pylon", 32, 108, A(), kLarge, F, 22, 17},
        {"pylon simplified", 32, 108, A(), kLarge, S, 22, 9},
        {"kind 32 other", 32, 3, A(), kLarge, F, 22, 9},
        {"marine farm", 48, 92, A(), kLarge, F, 22, 23},
        {"marine farm simplified", 48, 92, A(), kLarge, S, 22, 16},
        {"kind 48 other", 48, 3, A(), kLarge, F, 22, 16},
        // Landmarks and buildings.
        {"building church", 64, 19, A{{kAttrFUNCTN, {21}}}, kLarge, F, 22, 4},
        {"building temple", 64, 19, A{{kAttrFUNCTN, {23}}}, kLarge, F, 22, 42},
        {"building mosque", 64, 19, A{{kAttrFUNCTN, {27}}}, kLarge, F, 22, 28},
        {"building 35", 64, 19, A{{kAttrFUNCTN, {35}}}, kLarge, F, 22, 43},
        {"building", 64, 19, A(), kLarge, F, 22, 2},
        {"fort", 64, 57, A(), kLarge, F, 22, 15},
        {"cairn", 64, 76, A{{kAttrCATLMK, {1}}}, kLarge, F, 20, 74},
        {"cemetery", 64, 76, A{{kAttrCATLMK, {2}}}, kLarge, F, 22, 7},
        {"chimney", 64, 76, A{{kAttrCATLMK, {3}}}, kLarge, F, 22, 5},
        {"dish", 64, 76, A{{kAttrCATLMK, {4}}}, kLarge, F, 22, 11},
        {"flagstaff", 64, 76, A{{kAttrCATLMK, {5}}}, kLarge, F, 22, 14},
        {"flare stack", 64, 76, A{{kAttrCATLMK, {6}}}, kLarge, F, 22, 13},
        {"radio mast", 64, 76, A{{kAttrCATLMK, {7}}, {kAttrFUNCTN, {30}}}, kLarge, F, 22, 29},
        {"mast", 64, 76, A{{kAttrCATLMK, {7}}}, kLarge, F, 22, 30},
        {"monument", 64, 76, A{{kAttrCATLMK, {12}}}, kLarge, F, 22, 25},
        {"spire church", 64, 76, A{{kAttrCATLMK, {15}}, {kAttrFUNCTN, {20}}}, kLarge, F, 22, 4},
        {"spire", 64, 76, A{{kAttrCATLMK, {15}}}, kLarge, F, 22, 21},
        {"tower church", 64, 76, A{{kAttrCATLMK, {17}}, {kAttrFUNCTN, {21}}}, kLarge, F, 22, 4},
        {"tower radio", 64, 76, A{{kAttrCATLMK, {17}}, {kAttrFUNCTN, {31}}}, kLarge, F, 22, 46},
        {"tower", 64, 76, A{{kAttrCATLMK, {17}}}, kLarge, F, 22, 47},
        {"windmill", 64, 76, A{{kAttrCATLMK, {18}}}, kLarge, F, 22, 51},
        {"windmotor", 64, 76, A{{kAttrCATLMK, {19}}}, kLarge, F, 22, 50},
        {"dome mosque", 64, 76, A{{kAttrCATLMK, {20}}, {kAttrFUNCTN, {26}}}, kLarge, F, 22, 28},
        {"dome", 64, 76, A{{kAttrCATLMK, {20}}}, kLarge, F, 22, 21},
        {"landmark other", 64, 76, A{{kAttrCATLMK, {8}}}, kLarge, F, 22, 21},
        {"quarry", 64, 107, A{{kAttrCATPRA, {2}}}, kLarge, F, 22, 24},
        {"production 5", 64, 107, A{{kAttrCATPRA, {5}}}, kLarge, F, 22, 13},
        {"production 8", 64, 107, A{{kAttrCATPRA, {8}}}, kLarge, F, 22, 43},
        {"production 9", 64, 107, A{{kAttrCATPRA, {9}}}, kLarge, F, 22, 50},
        {"production", 64, 107, A(), kLarge, F, 22, 41},
        {"silo 2", 64, 128, A{{kAttrCATSIL, {2}}}, kLarge, F, 22, 44},
        {"silo 3", 64, 128, A{{kAttrCATSIL, {3}}}, kLarge, F, 22, 47},
        {"silo 4", 64, 128, A{{kAttrCATSIL, {4}}}, kLarge, F, 22, 48},
        {"silo", 64, 128, A(), kLarge, F, 22, 43},
        {"landmark class other", 64, 3, A(), kLarge, F, 22, 21},
        {"landmark simplified", 64, 76, A{{kAttrCATLMK, {1}}}, kLarge, S, 22, 21},
        // Seabed.
        {"seabed S", 84, 126, A{{kAttrNATSUR, {4}}}, kLarge, F, 22, kNone, "S"},
        {"seabed M", 84, 126, A{{kAttrNATSUR, {1, 4}}}, kLarge, F, 22, kNone, "M"},
        {"seabed R 18", 84, 126, A{{kAttrNATSUR, {18}}}, kLarge, F, 22, kNone, "R"},
        {"seabed Sh", 84, 126, A{{kAttrNATSUR, {17}}}, kLarge, F, 22, kNone, "Sh"},
        {"seabed 10", 84, 126, A{{kAttrNATSUR, {10}}}, kLarge, F, 22, kNone, ""},
        {"seabed none", 84, 126, A(), kLarge, F, 22, kNone, ""},
        {"weed", 84, 158, A(), kLarge, F, 22, kNone, "Wd"},
        {"weed with NATSUR", 84, 158, A{{kAttrNATSUR, {4}}}, kLarge, F, 22, 40},
        {"kind 84 other", 84, 3, A{{kAttrNATSUR, {4}}}, kLarge, F, 22, 40},
        {"kind 84 other bare", 84, 3, A(), kLarge, F, 22, kNone},
        // Kind 92.
        {"kind 92 large", 92, 3, A(), kLarge, F, 25, 0},
        {"kind 92 small", 92, 3, A(), kSmall, F, 23, 0},
        // Moorings.
        {"mooring facility", 104, 94, A(), kLarge, F, 20, 65},
        {"mooring facility small", 104, 94, A(), kSmall, F, 27, 61},
        {"can black", 104, 94, A{{kAttrCATMOR, {7}}, {kAttrBOYSHP, {2}}, {kAttrCOLOUR, {2}}},
         kLarge, F, 20, 21},
        {"can red small", 104, 94, A{{kAttrCATMOR, {7}}, {kAttrBOYSHP, {2}}, {kAttrCOLOUR, {3}}},
         kSmall, F, 27, 23},
        {"can green", 104, 94, A{{kAttrCATMOR, {7}}, {kAttrBOYSHP, {2}}, {kAttrCOLOUR, {8}}},
         kLarge, F, 20, 28},
        {"barrel dark", 104, 94, A{{kAttrCATMOR, {7}}, {kAttrBOYSHP, {6}}, {kAttrCOLOUR, {4}}},
         kSmall, F, 27, 14},
        {"barrel yellow", 104, 94, A{{kAttrCATMOR, {7}}, {kAttrBOYSHP, {6}}, {kAttrCOLOUR, {6}}},
         kLarge, F, 20, 17},
        {"super buoy", 104, 94, A{{kAttrCATMOR, {7}}, {kAttrBOYSHP, {7}}, {kAttrCOLOUR, {3}}},
         kSmall, F, 27, 60},
        {"mooring simplified", 104, 94, A{{kAttrCATMOR, {7}}}, kLarge, S, 20, 26},
        {"kind 104 other", 104, 3, A(), kLarge, F, 22, 10},
        // Rocks by water level.
        {"rock 3", 124, 154, A{{kAttrWATLEV, {3}}}, kLarge, F, 25, 3},
        {"rock 4 small", 124, 154, A{{kAttrWATLEV, {4}}}, kSmall, F, 23, 3},
        {"rock 5", 124, 154, A{{kAttrWATLEV, {5}}}, kLarge, F, 25, 5},
        {"rock", 124, 154, A(), kSmall, F, 23, 1},
        // Stations.
        {"coastguard", 128, 27, A(), kLarge, F, 22, 3},
        {"pilot", 128, 100, A(), kLarge, F, 22, 33},
        {"rescue", 128, 123, A(), kLarge, F, 22, 36},
        {"signals", 128, 130, A(), kLarge, F, 22, 38},
        {"station other", 128, 3, A(), kLarge, F, 22, 17},
        {"pilot simplified", 128, 100, A(), kLarge, S, 22, 33},
        {"station simplified", 128, 27, A(), kLarge, S, 22, 38},
        // Shoreline constructions.
        {"shoreline 12", 136, 131, A{{kAttrCATSLC, {12}}}, kLarge, F, 22, 34},
        {"shoreline", 136, 131, A(), kLarge, F, 22, kNone},
        {"kind 136 other", 136, 3, A(), kLarge, F, 22, 27},
        // Traffic arrows, whole turns taken off first.
        {"arrow 0", 148, 117, A{{kAttrTRAFIC, {3}}}.Real(kAttrORIENT, 0), kLarge, F, 26, 1},
        {"arrow 22.4", 148, 117, A{{kAttrTRAFIC, {3}}}.Real(kAttrORIENT, 22.4), kLarge, F, 26, 1},
        {"arrow 22.5", 148, 117, A{{kAttrTRAFIC, {3}}}.Real(kAttrORIENT, 22.5), kLarge, F, 26, 2},
        {"arrow 359.9", 148, 117, A{{kAttrTRAFIC, {3}}}.Real(kAttrORIENT, 359.9), kLarge, F, 26,
         16},
        {"arrow 400", 148, 117, A{{kAttrTRAFIC, {3}}}.Real(kAttrORIENT, 400), kLarge, F, 26, 2},
        {"arrow 655.33", 148, 117, A{{kAttrTRAFIC, {3}}}.Real(kAttrORIENT, 655.33), kLarge, F, 26,
         14},
        {"double 0", 148, 117, A{{kAttrTRAFIC, {4}}}.Real(kAttrORIENT, 0), kLarge, F, 26, 17},
        {"double 179", 148, 117, A{{kAttrTRAFIC, {4}}}.Real(kAttrORIENT, 179), kLarge, F, 26, 24},
        {"double 200", 148, 117, A{{kAttrTRAFIC, {4}}}.Real(kAttrORIENT, 200), kLarge, F, 26, 17},
        {"double 300", 148, 117, A{{kAttrTRAFIC, {4}}}.Real(kAttrORIENT, 300), kLarge, F, 26, 22},
        {"double 400", 148, 117, A{{kAttrTRAFIC, {4}}}.Real(kAttrORIENT, 400), kLarge, F, 26, 18},
        {"traffic other", 148, 117, A{{kAttrTRAFIC, {1}}}, kLarge, F, 26, 0},
        {"call-in text", 148, 117, A().Text(kAttrCOMCHA, "VHF 12"), kLarge, F, 26, 0, "VHF 12"},
        {"kind 148 other", 148, 3, A(), kLarge, F, 26, 25},
        // Wrecks.
        {"wreck 2", 176, 159, A{{kAttrCATWRK, {2}}}, kLarge, F, 25, 7},
        {"wreck 5 small", 176, 159, A{{kAttrCATWRK, {5}}}, kSmall, F, 23, 7},
        {"wreck", 176, 159, A(), kSmall, F, 23, 5},
        {"wreck point of interest", 176, 213, A(), kSmall, F, 25, 1},
        {"kind 176 other", 176, 3, A(), kLarge, F, 22, kNone},
        // The default symbols by presentation group.
        {"group 3", 12, 3, A(), kLarge, F, 22, 0},
        {"group 36", 144, 3, A(), kLarge, F, 22, 49},
        {"group 43", 172, 3, A(), kLarge, F, 22, 12},
        {"group 42", 168, 3, A(), kLarge, F, 22, 19},
        {"group 6", 24, 3, A(), kLarge, F, 22, kNone},
        {"group 63", 252, 3, A(), kLarge, F, 22, kNone},
    };
    for (const tPresentCase& c : cases) {
        SCOPED_TRACE(c.name);
        tPointQuery query;
        query.kind = c.kind;
        query.classCode = c.cls;
        query.scale = c.scale;
        query.detail = c.detail;
        query.layerValue2 = c.value2;
        // Made anew for each row, so neither a symbol nor a text can carry over from the row
        // before.
        tPointResult result;
        PresentPoint(query, c.attributes, &result);
        EXPECT_EQ(result.symbol.image, c.image);
        // Without an image the set means nothing, so the 22 in such rows is only a filler and is
        // not compared.
        if (c.image != kNone) {
            EXPECT_EQ(result.symbol.set, c.set);
        }
        EXPECT_STREQ(result.text, c.text);
    }
}

// Colour order tells the cardinal marks apart: 2 over 6 gives image 4 and 6 over 2 gives image 5.
// Scale mostly swaps set 20 for set 27, and the image number may change with it, as for the red
// lateral buoy, 15 against 11. Daymarks and fog signals stay in set 20 at the small scale. The
// rows here use full detail; the manifest test below also sweeps the simplified one.
TEST(AidSymbolFor, TellingRowsAndSets) {
    struct {
        const char* name;
        uint8_t cls;
        std::vector<uint8_t> colours;
        // One column serves both shapes; the loop stores it in bcnshp for classes 5 to 9 and in
        // boyshp for the others. A 255 fills the columns that play no part in a row.
        uint8_t shape;  // BCNSHP or BOYSHP
        uint8_t catcam, topshp, catras;
        double scale;
        uint8_t detail;
        uint8_t set, image;
    } const cases[] = {
        {"cardinal beacon", 5, {}, 255, 255, 255, 255, kLarge, F, 20, 1},
        {"cardinal beacon small", 5, {}, 255, 255, 255, 255, kSmall, F, 27, 1},
        {"black over yellow", 5, {2, 6}, 255, 255, 255, 255, kLarge, F, 20, 4},
        {"yellow over black", 5, {6, 2}, 255, 255, 255, 255, kLarge, F, 20, 5},
        {"black yellow black", 5, {2, 6, 2}, 255, 255, 255, 255, kSmall, F, 27, 3},
        {"yellow black yellow", 5, {6, 2, 6}, 255, 255, 255, 255, kLarge, F, 20, 2},
        {"stake without colours", 5, {}, 1, 255, 255, 255, kLarge, F, 20, 8},
        {"tower small", 5, {}, 3, 255, 255, 255, kSmall, F, 27, 9},
        {"tower large", 5, {}, 3, 255, 255, 255, kLarge, F, 20, 13},
        {"pile beacon north", 5, {2, 6}, 5, 1, 255, 255, kLarge, F, 20, 4},
        {"buoyant beacon west", 5, {6, 2, 6}, 7, 4, 255, 255, kLarge, F, 20, 2},
        {"red lateral buoy", 14, {3}, 2, 255, 255, 255, kLarge, F, 20, 15},
        {"red lateral buoy small", 14, {3}, 2, 255, 255, 255, kSmall, F, 27, 11},
        {"green lateral buoy", 14, {4}, 1, 255, 255, 255, kLarge, F, 20, 14},
        {"green lateral buoy small", 14, {4}, 1, 255, 255, 255, kSmall, F, 27, 10},
        {"daymark", 40, {}, 255, 255, 255, 255, kSmall, F, 20, 75},
        {"daymark triangle up", 40, {}, 255, 255, 24, 255, kLarge, F, 20, 76},
        {"daymark triangle down", 40, {}, 255, 255, 25, 255, kLarge, F, 20, 77},
        {"fog signal", 56, {}, 255, 255, 255, 255, kSmall, F, 20, 78},
        {"light float", 72, {}, 255, 255, 255, 255, kLarge, F, 20, 79},
        {"light float small", 72, {}, 255, 255, 255, 255, kSmall, F, 27, 63},
        {"light vessel", 73, {}, 255, 255, 255, 255, kLarge, F, 20, 80},
        {"light vessel small", 73, {}, 255, 255, 255, 255, kSmall, F, 27, 64},
        {"radar line", 109, {}, 255, 255, 255, 255, kLarge, F, 22, kNone},
        {"radar reflector", 110, {}, 255, 255, 255, 255, kLarge, F, 20, 81},
        {"radar station 1", 112, {}, 255, 255, 255, 1, kSmall, F, 20, 73},
        {"radar station 2", 112, {}, 255, 255, 255, 2, kLarge, F, 20, 82},
        {"radar station", 112, {}, 255, 255, 255, 255, kLarge, F, 22, 10},
        {"radio station", 118, {}, 255, 255, 255, 255, kLarge, F, 20, 82},
        {"retro-reflector", 121, {}, 255, 255, 255, 255, kLarge, F, 20, 84},
        {"transponder", 124, {}, 255, 255, 255, 255, kLarge, F, 20, 83},
        {"topmark", 143, {2}, 255, 255, 13, 255, kLarge, F, 20, 52},
        {"topmark small", 143, {2}, 255, 255, 13, 255, kSmall, F, 27, 52},
        {"light itself", 71, {}, 255, 255, 255, 255, kLarge, F, 22, kNone},
        {"another class", 3, {}, 255, 255, 255, 255, kLarge, F, 22, kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new entry per row, so the shape field that the row does not set keeps its default.
        tAidEntry aid;
        aid.classCode = c.cls;
        aid.colourCount = static_cast<int32_t>(c.colours.size());
        for (size_t i = 0; i < c.colours.size(); ++i) aid.colours[i] = c.colours[i];
        (c.cls >= 5 && c.cls <= 9 ? aid.bcnshp : aid.boyshp) = c.shape;
        aid.catcam = c.catcam;
        aid.topshp = c.topshp;
        aid.catras = c.catras;
        const tPointSymbol s = AidSymbolFor(aid, c.cls, c.detail, c.scale);
        EXPECT_EQ(s.image, c.image);
        if (c.image != kNone) {
            EXPECT_EQ(s.set, c.set);
        }
    }
}

// Colours 3 and 6 share one flare and the other colours tried share another, with separate images
// on an aid (1 and 2), standing alone (3 and 4) and simplified (6 and 7). Categories 8, 9 and 11
// replace the flare of a light standing alone. On an aid in full detail they are ignored, so
// colour 6 with category 8 stays at 1, yet simplified detail lets category 8 give 0 even there.
TEST(LightFlareFor, ByColourCategoryAidAndDetail) {
    struct {
        bool onAid;
        uint8_t colour, catlit, detail, image;
    } const cases[] = {
        {false, 3, 0, F, 3}, {false, 6, 0, F, 3},  {false, 4, 0, F, 4}, {false, 1, 0, F, 4},
        {false, 3, 8, F, 0}, {false, 3, 11, F, 0}, {false, 4, 9, F, 5}, {true, 3, 0, F, 1},
        {true, 6, 8, F, 1},  {true, 4, 0, F, 2},   {true, 0, 9, F, 2},  {false, 3, 0, S, 6},
        {true, 6, 0, S, 6},  {false, 4, 0, S, 7},  {true, 4, 8, S, 0},  {false, 4, 9, S, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.onAid << " " << int(c.colour) << " " << int(c.catlit)
                                        << " " << int(c.detail));
        tLightEntry light;
        // A 0 in a row stands for an absent attribute: nothing is appended and the count stays 0,
        // which differs from storing a colour of 0.
        if (c.colour) light.colours[light.colourCount++] = c.colour;
        if (c.catlit) light.catlit[light.catlitCount++] = c.catlit;
        const tPointSymbol s = LightFlareFor(c.onAid, light, c.detail);
        EXPECT_EQ(s.set, 24);
        EXPECT_EQ(s.image, c.image);
    }
}

// Marks the light as sectored whatever the limits are, so the tests can also pass limits of -1 or
// two equal ones.
tLightEntry Sector(double s1, double s2) {
    tLightEntry light;
    light.sector1 = s1;
    light.sector2 = s2;
    light.sectored = true;
    return light;
}

// The radius depends on the other lights in the array, so the whole array, its length and the
// index asked for are passed. A sector without real extent gets 30, an ordinary one 60, and one
// that overlaps a wider sector 90, which keeps the two arcs from being drawn over each other.
TEST(LightSectors, RadiusByOverlapWithAWiderSector) {
    {
        const tLightEntry lights[] = {Sector(-1, -1)};
        EXPECT_EQ(SectorRadius(lights, 1, 0), 30);
    }
    {
        // Equal limits span nothing and are treated like limits of -1.
        const tLightEntry lights[] = {Sector(120, 120)};
        EXPECT_EQ(SectorRadius(lights, 1, 0), 30);
    }
    {
        // 10 degrees inside 90 degrees: the narrow arc goes outside.
        const tLightEntry lights[] = {Sector(40, 50), Sector(0, 90)};
        EXPECT_EQ(SectorRadius(lights, 2, 0), 90);
        EXPECT_EQ(SectorRadius(lights, 2, 1), 60);
    }
    {
        // Across north: 350 to 80 holds 355 to 5.
        const tLightEntry lights[] = {Sector(355, 5), Sector(350, 80)};
        EXPECT_EQ(SectorRadius(lights, 2, 0), 90);
        EXPECT_EQ(SectorRadius(lights, 2, 1), 60);
    }
    {
        // Apart, or next to each other: both at 60.
        const tLightEntry lights[] = {Sector(0, 10), Sector(100, 190)};
        EXPECT_EQ(SectorRadius(lights, 2, 0), 60);
        EXPECT_EQ(SectorRadius(lights, 2, 1), 60);
    }
}

TEST(LightTexts, TheListHolds501) {
    // The list outlives a single test, so entries queued elsewhere would spoil the count below.
    ResetPointDrawing();
    const tFakeAttributes attributes =
        tFakeAttributes().Text(kAttrAbrchr, "Fl(2)R.10s.15m.12M.long");
    // One more than the list takes. Positions are derived from the index so that an entry can be
    // recognised later.
    for (int32_t i = 0; i < 502; ++i) QueueLightText(attributes, i, 2 * i);
    EXPECT_EQ(LightTextCount(), 501);
    EXPECT_STREQ(LightTextAt(0).text, "Fl(2)R.10s.15m.12M.l");  // cut to 20
    // The last slot still holds the entry of index 500, so the surplus one was dropped and did not
    // overwrite it.
    EXPECT_EQ(LightTextAt(500).x, 500);
    EXPECT_EQ(LightTextAt(500).y, 1000);
    QueueLightText(tFakeAttributes(), 0, 0);  // nothing to queue
    EXPECT_EQ(LightTextCount(), 501);
    // Leaves the list empty for whichever test runs next in the same process.
    ResetPointDrawing();
    EXPECT_EQ(LightTextCount(), 0);
}

// Every image the tables can return exists in its set, with a hot spot inside the image.
TEST(SymbolManifest, EveryImageTheTablesReturnExists) {
    // A set, because the sweeps return the same pairs over and over and one look at each picture
    // is enough.
    std::set<std::pair<uint8_t, uint8_t>> seen;
    auto check = [&](const tPointSymbol& s) {
        // An answer of no symbol is valid but has no picture to look up.
        if (s.image == kNoSymbol) return;
        seen.insert({s.set, s.image});
    };
    // Kinds with rows of their own in the presentation test; the other kinds are reached by the
    // loop over groups below.
    const uint8_t kinds[] = {16, 28, 32, 48, 64, 84, 92, 104, 124, 128, 136, 148, 176};
    const uint8_t classes[] = {0,   3,   19,  27,  35,  57,  76,  92,  94,  100, 107, 108, 117,
                               123, 126, 128, 129, 130, 131, 154, 158, 159, 201, 213, 255};
    const int32_t codes[] = {kAttrCATCTR, kAttrFUNCTN, kAttrCATLMK, kAttrCATPRA,
                             kAttrCATSIL, kAttrNATSUR, kAttrCATMOR, kAttrWATLEV,
                             kAttrCATSLC, kAttrTRAFIC, kAttrCATWRK, kAttrCatroa};
    for (const double scale : {kLarge, kSmall}) {
        for (const uint8_t detail : {F, S}) {
            // The default table of every group.
            for (int32_t kind = 0; kind < 256; kind += 4) {
                // The kind steps by 4 because the group is the kind divided by 4. The counter is
                // wider than a byte, since a byte would wrap from 252 to 0 and never reach the
                // end.
                tPointResult result;
                // The braces fill the query in the order kind, class, scale, detail, layer value.
                // The cast is needed because braces refuse a narrowing conversion.
                PresentPoint({static_cast<uint8_t>(kind), 3, scale, detail, 0}, tFakeAttributes(),
                             &result);
                check(result.symbol);
            }
            for (const uint8_t kind : kinds) {
                for (const uint8_t cls : classes) {
                    for (const int32_t code : codes) {
                        for (int32_t v = 0; v < 40; ++v) {
                            tFakeAttributes attributes{{code, {v}}};
                            // Shape and colour of a mooring count only with category 7, so that is
                            // fixed and v is split between them: 26 gives shape 6 and colours 4
                            // and 5.
                            if (code == kAttrCATMOR) {
                                attributes = {{kAttrCATMOR, {7}},
                                              {kAttrBOYSHP, {v % 10}},
                                              {kAttrCOLOUR, {v / 10 * 2, v / 10 + 3}}};
                            }
                            // Pairs a landmark category with a function. The pairs are sampled,
                            // not crossed: category 7 meets functions 7 and 28 only.
                            if (code == kAttrFUNCTN)
                                attributes = {{kAttrCATLMK, {v % 21}}, {kAttrFUNCTN, {v}}};
                            if (code == kAttrTRAFIC) {
                                attributes = {{kAttrTRAFIC, {v % 6}}};
                                // Has to follow the assignment, which replaces the whole object
                                // and would drop the real again. The bearings run up to 663, so
                                // whole turns are covered too.
                                attributes.Real(kAttrORIENT, v * 17.0);
                            }
                            tPointResult result;
                            // The layer value is 208 so that class 201 reaches its catroa symbols.
                            PresentPoint({kind, cls, scale, detail, 208}, attributes, &result);
                            check(result.symbol);
                        }
                    }
                }
            }
        }
    }
    const uint8_t colours[] = {0, 1, 2, 3, 4, 6, 11};
    for (int32_t cls = 0; cls < 256; ++cls) {
        // Classes whose symbol depends on colours, shapes or categories get the full sweep; for
        // the others the breaks below stop after the first value of each inner loop. A class that
        // starts to depend on an attribute has to be added here, or it is tried with zeros only.
        const bool many = (cls >= 5 && cls <= 16) || cls == 40 || cls == 143 || cls == 112;
        for (const double scale : {kLarge, kSmall}) {
            for (const uint8_t detail : {F, S}) {
                for (int32_t n = 0; n <= 3; ++n) {
                    for (const uint8_t c0 : colours) {
                        for (const uint8_t c1 : colours) {
                            for (int32_t v = 0; v < 40; ++v) {
                                tAidEntry aid;
                                aid.colourCount = n;
                                // The third colour repeats the first, which gives patterns such as
                                // 2, 6, 2; n decides how many of the three count.
                                aid.colours[0] = aid.colours[2] = c0;
                                aid.colours[1] = c1;
                                aid.bcnshp = aid.boyshp = static_cast<uint8_t>(v % 10);
                                aid.catcam = static_cast<uint8_t>(v % 6);
                                aid.topshp = static_cast<uint8_t>(v);
                                aid.catras = static_cast<uint8_t>(v % 4);
                                check(AidSymbolFor(aid, static_cast<uint8_t>(cls), detail, scale));
                                if (!many) break;
                            }
                            if (!many) break;
                        }
                        if (!many) break;
                    }
                }
            }
        }
    }
    for (const bool onAid : {false, true}) {
        for (int32_t colour = 0; colour < 14; ++colour) {
            for (int32_t catlit = 0; catlit < 20; ++catlit) {
                for (const uint8_t detail : {F, S}) {
                    tLightEntry light;
                    light.colours[0] = static_cast<uint8_t>(colour);
                    // The count stays 1 even for colour 0, so a stored zero is tried here, unlike
                    // in the flare table.
                    light.colourCount = 1;
                    light.catlit[0] = static_cast<uint8_t>(catlit);
                    light.catlitCount = 1;
                    check(LightFlareFor(onAid, light, detail));
                }
            }
        }
    }
    // Negative bearings and two whole turns each way are included. Half degrees are exact in
    // binary, so the sum does not drift and the limits at multiples of 22.5 are hit exactly.
    for (int32_t trafic = 0; trafic < 6; ++trafic)
        for (double orient = -720; orient <= 720; orient += 0.5)
            check(SymbolOf(26, TrafficArrowFor(trafic, orient)));
    // Lies between the half-degree steps of the sweep; less a turn it is 295.35.
    check(SymbolOf(26, TrafficArrowFor(3, 655.35)));

    // Has to come before RegisteredSymbolSet is read below; the sweeps above only gather numbers
    // and need no pictures.
    RegisterBuiltInRasterData();
    // With nothing gathered, the loop below would pass without checking a single image.
    ASSERT_FALSE(seen.empty());
    for (const auto& [set, image] : seen) {
        // The casts make the numbers print as digits; a byte would be streamed as a character.
        SCOPED_TRACE(testing::Message() << "set " << int(set) << " image " << int(image));
        tBuiltInSymbolSet s;
        // Stops the test on failure, since the sizes in s are used from here on.
        ASSERT_TRUE(BuiltInSymbolSetOf(set, &s));
        EXPECT_LT(image, s.images);
        const tRasterSymbolSet& registered = RegisteredSymbolSet(set);
        // Compares addresses, so registering must hand on the built-in data itself and not a copy.
        EXPECT_EQ(registered.data, BuiltInSymbolData(set));
        EXPECT_EQ(registered.width, s.width);
        EXPECT_EQ(registered.height, s.height);
        const tSymbolHotSpot hot = BuiltInHotSpot(set, image);
        EXPECT_LT(hot.dx, s.width);
        EXPECT_LT(hot.dy, s.height);
        // A picture is drawn: some pixel is not the key.
        const uint8_t* image0 =
            BuiltInSymbolData(set) + static_cast<size_t>(image) * s.bytesPerImage;
        // A byte holds two pixels and 0x77 is the key in both halves, so any other byte has at
        // least one drawn pixel. The search ends at the first one.
        bool inked = false;
        for (int32_t i = 0; i < s.bytesPerImage && !inked; ++i) inked = image0[i] != 0x77;
        EXPECT_TRUE(inked);
    }
    // Every set holds the images the layouts name, every pixel a nibble of 0 to 15 but for the
    // row padding, which is the key.
    for (const uint8_t set : {20, 22, 23, 24, 25, 26, 27}) {
        SCOPED_TRACE(int{set});
        tBuiltInSymbolSet s;
        ASSERT_TRUE(BuiltInSymbolSetOf(set, &s));
        EXPECT_EQ(s.bytesPerRow * s.height, s.bytesPerImage);
        // With two pixels to a byte, an odd width needs half a byte more: 15 pixels take 8 bytes.
        EXPECT_GE(s.bytesPerRow * 2, s.width);
        EXPECT_EQ(SymbolSetImages(set), s.images);
    }
    // Images count from 0, so 84 is the last one in set 20, the retro-reflector of the aid table.
    // In set 27 the last is 64, the small light vessel.
    EXPECT_EQ(SymbolSetImages(20), 85);
    EXPECT_EQ(SymbolSetImages(27), 65);
    // A set number that is not in the list above reports no images.
    EXPECT_EQ(SymbolSetImages(21), 0);
}

}  // namespace
