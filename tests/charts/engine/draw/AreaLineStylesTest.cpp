/*
 * Checks which fills, outlines and strokes the chart engine chooses for an area or a line. An area
 * is decided by preset, class, kind, depths and attributes, a line by class, kind and attributes.
 * The tests hand these over directly, with tFakeAttributes in the place of a chart object's
 * attributes, and mostly copy the result into vectors that are compared whole. In those
 * comparisons the order counts, and so does an extra entry.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "charts/engine/draw/AreaLineStyles.h"

namespace {

// Attributes given as lists of values by code.
class tFakeAttributes : public tStyleAttributes {
public:
    tFakeAttributes(std::map<int32_t, std::vector<int32_t>> values = {}) : mValues(std::move(values)) {}
    // Copies at most max values and returns the number copied, not the number held. A code that is
    // not in the map gives 0 and leaves the output alone.
    int32_t Values(int32_t code, int32_t* values, int32_t max) const override {
        const auto it = mValues.find(code);
        if (it == mValues.end()) return 0;
        int32_t n = 0;
        for (int32_t v : it->second) {
            if (n < max) values[n++] = v;
        }
        return n;
    }
    // True for a code with an empty list too, where Values returns 0.
    bool Present(int32_t code) const override { return mValues.count(code) != 0; }

private:
    std::map<int32_t, std::vector<int32_t>> mValues;
};

// Marks a depth as not given, which differs from 0: the depths 0 and 0 give the drying colour 2,
// but 0 and kAbsent give colour 14.
constexpr int32_t kAbsent = 0x7FFFFFFE;
constexpr int32_t kRESTRN = 120;
constexpr int32_t kCATACH = 7;
constexpr int32_t kCATREA = 52;
constexpr int32_t kCATMPA = 40;
constexpr int32_t kCATLND = 37;
constexpr int32_t kVALDCO = 138;
constexpr int32_t kCatroa = 158;

struct tFillText {
    int32_t colour, pattern, variant;
    bool operator==(const tFillText&) const = default;
};

std::vector<tFillText> Fills(const tChartAreaStyle& style) {
    std::vector<tFillText> fills;
    // Entries from fillCount on are not part of the result and are not looked at.
    for (int32_t i = 0; i < style.fillCount; ++i)
        fills.push_back({style.fills[i].colour, style.fills[i].pattern, style.fills[i].variant});
    return fills;
}

TEST(AreaStyle, DepthAreasAreShadedByPreset) {
    // Depths are brought to one scale before they are judged, and the first one decides: 20 in
    // unit 2 becomes 65, which is not above 164, so the area is shallow although 100 becomes 328.
    // Deep water has no fill in presets 0 and 1.
    struct {
        int32_t detail, depth1, depth2, unit;
        std::vector<tFillText> fills;
    } const cases[] = {
        {0, 0, 0, 3, {{2, 1, 99}}},          // drying
        {0, 50, 100, 3, {{14, 1, 99}}},      // shallow
        {0, 200, 300, 3, {}},                // deep water of colour 15: no fill
        {2, 0, 0, 3, {{15, 1, 99}}},         // preset 2 keeps the table colour
        {3, 50, 100, 3, {{15, 1, 99}}},
        {1, 200, 300, 3, {{14, 1, 99}}},     // preset 1: deep only above 320
        {1, 330, 400, 3, {}},
        {0, kAbsent, kAbsent, 3, {{14, 1, 99}}},
        {0, 10, kAbsent, 3, {}},             // DRVAL1 alone above 0: deep
        {0, 0, kAbsent, 3, {{14, 1, 99}}},
        {0, 20, 100, 2, {{14, 1, 99}}},      // unit kind 2: 20 x 3.28 = 65
        {0, 60, 100, 2, {}},                 // 196: deep
        {0, 100, 200, 4, {}},                // fathoms: 179 and 358 tenths, deep
        {0, 90, 200, 4, {{14, 1, 99}}},      // 161 is not above 164
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.detail << " " << c.depth1 << "/" << c.depth2);
        tChartAreaStyle style;
        // Class 41 and kind 38 stay fixed, so only preset, depths and unit can change the result.
        AreaStyleFor(static_cast<uint8_t>(c.detail), 41, {38, c.depth1, c.depth2, c.unit},
                     tFakeAttributes(), &style);
        EXPECT_EQ(Fills(style), c.fills);
        EXPECT_EQ(style.mode, c.fills.empty() ? kAreaNothing : kAreaFill);
    }
}

TEST(AreaStyle, KindRules) {
    // Attribute values add fills of pattern 3, those of RESTRN first. For kind 14 and class 4,
    // variant 0 leads, RESTRN 1 and 7 add 3 and 5, and CATACH 4 adds 7. Not every value adds one:
    // five of CATREA give four fills. The class counts too, as kind 118 with class 5 gets just the
    // outline.
    struct {
        uint8_t kind;
        uint8_t cls;
        std::map<int32_t, std::vector<int32_t>> attributes;
        uint8_t mode;
        std::vector<tFillText> fills;
    } const cases[] = {
        // Group 3: the 105 x 105 pattern and a dashed outline, then RESTRN and CATACH.
        {14, 4, {{kRESTRN, {1, 7}}, {kCATACH, {4}}}, kAreaFillOutline,
         {{0, 3, 0}, {0, 3, 3}, {0, 3, 5}, {0, 3, 7}}},
        {14, 137, {{kRESTRN, {11}}, {kCATACH, {1}}}, kAreaFillOutline, {{0, 3, 10}, {0, 3, 4}}},
        {58, 1, {}, kAreaNothing, {}},
        {82, 1, {{kRESTRN, {3}}, {kCATMPA, {3, 4, 5, 6}}}, kAreaFillOutline,
         {{0, 3, 6}, {0, 3, 11}, {0, 3, 7}, {0, 3, 8}}},
        {118, 120, {{kRESTRN, {1, 7}}}, kAreaFillOutline, {{0, 3, 3}, {0, 3, 5}}},
        {118, 120, {{kCATREA, {4, 9, 14, 22, 1}}}, kAreaFillOutline,
         {{0, 3, 9}, {0, 3, 7}, {0, 3, 8}, {0, 3, 9}}},
        {118, 5, {{kRESTRN, {1}}}, kAreaOutline, {}},
        {150, 146, {}, kAreaFill, {{0, 1, 5}}},
        {162, 77, {{kCATLND, {11}}}, kAreaFill, {{8, 1, 99}}},
        {162, 77, {}, kAreaNothing, {}},
        {22, 1, {}, kAreaFill, {{15, 1, 99}}},  // group 5, a white fill
        {0, 1, {}, kAreaNothing, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.kind} << " class " << int{c.cls});
        tChartAreaStyle style;
        AreaStyleFor(0, c.cls, {c.kind, 0, 0, 0}, tFakeAttributes(c.attributes), &style);
        EXPECT_EQ(style.mode, c.mode);
        EXPECT_EQ(Fills(style), c.fills);
    }
}

TEST(AreaStyle, OutlinesComeFromTheOutlineTable) {
    // One object goes through all four calls, so each has to replace what the one before left:
    // variant 4 from the first must become 0 in the second.
    tChartAreaStyle style;
    AreaStyleFor(0, 46, {38, 0, 0, 3}, tFakeAttributes(), &style);  // dredged area
    ASSERT_EQ(style.outlineCount, 1);
    EXPECT_EQ(style.outline.variant, 4);
    EXPECT_EQ(style.outline.colour, 0);
    AreaStyleFor(0, 1, {10, 0, 0, 0}, tFakeAttributes(), &style);  // group 2, XOR in white
    EXPECT_EQ(style.outline.colour, 15);
    EXPECT_EQ(style.outline.op, 24);
    EXPECT_EQ(style.outline.variant, 0);
    AreaStyleFor(0, 1, {84, 0, 0, 0}, tFakeAttributes(), &style);  // group 21: outline 5 dotted
    EXPECT_EQ(style.outline.variant, 2);
    AreaStyleFor(0, 1, {48, 0, 0, 0}, tFakeAttributes(), &style);  // group 12: outline 3 dashes
    EXPECT_EQ(style.outline.variant, 4);
}

struct tStyleText {
    // In the rows below, variant 2 is dotted, 3 has short dashes and 4 has dashes.
    int32_t colour, variant, width, op;
    bool operator==(const tStyleText&) const = default;
};

TEST(LineStyle, ByClassThenByGroup) {
    // A rule for the class comes before the kind: kind 9 gives class 1 a white XOR line, but class
    // 41 gets none. For class 208 the value of kCatroa sets the strokes, the wider one first: 1
    // gives widths 4 and 1, while 5 gives the same single stroke as no value.
    struct {
        uint8_t cls;
        uint8_t kind;
        std::map<int32_t, std::vector<int32_t>> attributes;
        std::vector<tStyleText> styles;
    } const cases[] = {
        {25, 5, {}, {{0, 0, 1, 0}}},
        {30, 5, {}, {{0, 0, 1, 0}}},
        {26, 5, {}, {{7, 15, 1, 0}}},
        {42, 5, {{kVALDCO, {10}}}, {{8, 0, 1, 0}}},
        {42, 5, {}, {}},
        {41, 9, {}, {}},
        {103, 5, {}, {{7, 0, 1, 0}}},
        {208, 5, {}, {{15, 0, 1, 0}}},
        {208, 5, {{kCatroa, {1}}}, {{15, 0, 4, 0}, {7, 0, 1, 0}}},
        {208, 5, {{kCatroa, {2}}}, {{15, 0, 3, 0}, {7, 0, 1, 0}}},
        {208, 5, {{kCatroa, {3}}}, {{15, 0, 2, 0}, {15, 0, 1, 0}}},
        {208, 5, {{kCatroa, {4}}}, {{15, 0, 2, 0}, {7, 0, 1, 0}}},
        {208, 5, {{kCatroa, {5}}}, {{15, 0, 1, 0}}},
        {1, 9, {}, {{15, 0, 1, 24}}},   // group 2, kind 9: white XOR
        {1, 45, {}, {{0, 3, 1, 0}}},    // group 11 short dashes
        {1, 85, {}, {{0, 2, 1, 0}}},    // group 21 dotted
        {1, 24, {}, {{0, 4, 1, 0}}},    // group 6 dashes
        {1, 77, {}, {}},                // group 19
        {1, 53, {}, {}},                // group 13
        {1, 181, {}, {}},               // group 45 and above
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << int{c.cls} << " kind " << int{c.kind});
        tLineStyles styles;
        LineStyleFor(c.cls, c.kind, tFakeAttributes(c.attributes), &styles);
        std::vector<tStyleText> got;
        // A count of 0 is a valid answer: got stays empty and has to match an empty list.
        for (int32_t i = 0; i < styles.count; ++i)
            got.push_back({styles.styles[i].colour, styles.styles[i].variant, styles.styles[i].width,
                           styles.styles[i].op});
        EXPECT_EQ(got, c.styles);
    }
}

}  // namespace
