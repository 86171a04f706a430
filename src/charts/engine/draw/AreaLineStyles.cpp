// The group, outline, fill and line tables and the kind rules of area and line objects.
#include "charts/engine/draw/AreaLineStyles.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "charts/engine/objects/ChartObjectWalk.h"
#include "charts/engine/s57/S57Attributes.h"

namespace {

// S-57 attribute codes the rules read.
constexpr int32_t kCATACH = 7;
constexpr int32_t kCATLND = 37;
constexpr int32_t kCATMPA = 40;
constexpr int32_t kCATREA = 52;
constexpr int32_t kRESTRN = 120;
constexpr int32_t kVALDCO = 138;
constexpr int32_t kCatroa = 158;

// Class codes.
constexpr uint8_t kCBLOHD = 25;
constexpr uint8_t kCBLSUB = 26;
constexpr uint8_t kCONVYR = 30;
constexpr uint8_t kDEPARE = 41;
constexpr uint8_t kDEPCNT = 42;
constexpr uint8_t kDRGARE = 46;
constexpr uint8_t kLNDRGN = 77;
constexpr uint8_t kPIPOHD = 103;
constexpr uint8_t kRESARE = 120;
constexpr uint8_t kSPLARE = 137;
constexpr uint8_t kTSEZNE = 146;
constexpr uint8_t kRoaedg = 208;

// Depths at or above this value count as not given.
constexpr int32_t kAbsentDepth = 0x7FFFFFFE;
constexpr double kFeetFactor = 3.280839895013123;
// The factor the engine applies to depths of unit kind 4.
constexpr double kFathomFactor = 1.7946850065616797;

// What a presentation group draws by default: its mode and its indexes into the outline and fill
// rules, -1 where it has none.
struct tGroupRow {
    uint8_t mode;
    int8_t outline;
    int8_t fill;
};

// Built at compile time and indexed by group. Every row starts as drawing nothing, and only the
// groups listed below are changed.
struct tGroupTable {
    tGroupRow rows[kPresentationGroups];
    constexpr tGroupTable() : rows{} {
        for (auto& r : rows) r = {kAreaNothing, -1, -1};
        // The only group with both an outline and a fill; it uses outline 1 and fill 0, which the
        // lists below leave out.
        rows[3] = {kAreaFillOutline, 1, 0};
        // Pairs of group and outline index: {6, 2} gives group 6 outline 2, which _OutlineVariant
        // turns into variant 15.
        const int8_t outlines[][2] = {{2, 0},   {6, 2},   {12, 3},  {20, 4},  {21, 5},  {23, 6},
                                      {24, 7},  {25, 8},  {29, 9},  {31, 10}, {32, 11}, {36, 12},
                                      {37, 13}, {39, 14}, {40, 15}, {42, 16}, {44, 17}, {45, 18}};
        for (const auto& o : outlines) rows[o[0]] = {kAreaOutline, o[1], -1};
        // Pairs of group and fill index, which _TableFill turns into a fill.
        const int8_t fills[][2] = {{5, 1},   {8, 2},   {9, 3},   {10, 4},  {11, 5},
                                   {14, 6},  {15, 7},  {16, 8},  {17, 9},  {18, 10},
                                   {26, 11}, {33, 12}, {34, 13}, {41, 14}, {43, 15}};
        for (const auto& f : fills) rows[f[0]] = {kAreaFill, -1, f[1]};
    }
};
constexpr tGroupTable kGroups;

uint8_t _OutlineVariant(int32_t index) {
    switch (index) {
        case 0:
        case 13: return 0;
        case 5:
        case 6:
        case 10: return 2;
        case 2: return 15;
        default: return 4;
    }
}

// The colour 0 here is provisional: AreaStyleFor sets it from the kind before the fill is added.
tAreaFill _TableFill(int32_t index) {
    if (index == 0) return {0, 3, 0};
    if (index == 4 || index == 5 || index == 8 || index == 10) return {0, 1, 0};
    return {0, 1, kSolidVariant};
}

bool _In(uint8_t v, std::initializer_list<uint8_t> list) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Fills beyond the limit are dropped without notice, so the order of the calls decides which ones
// are kept.
void _AddFill(tChartAreaStyle* out, tAreaFill fill) {
    if (out->fillCount < kMaxAreaFills) out->fills[out->fillCount++] = fill;
}

// Each listed value of the attribute adds a patterned fill {0, 3, variant}.
void _ListRule(const tStyleAttributes& attributes, int32_t code,
               std::initializer_list<std::pair<int32_t, uint8_t>> variants, tChartAreaStyle* out) {
    // Fills follow the order of the object's values, not that of the table: restriction values 7
    // and 1 give variant 5 and then 3. Values without a table entry add nothing.
    int32_t values[kMaxListValues];
    const int32_t n = attributes.Values(code, values, kMaxListValues);
    for (int32_t i = 0; i < n; ++i) {
        for (const auto& [value, variant] : variants) {
            if (values[i] == value) _AddFill(out, {0, 3, variant});
        }
    }
}

void _RestrnRule(const tStyleAttributes& a, tChartAreaStyle* out) {
    _ListRule(a, kRESTRN, {{1, 3}, {3, 6}, {7, 5}, {11, 4}}, out);
}

void _CatachRule(const tStyleAttributes& a, tChartAreaStyle* out) {
    _ListRule(a, kCATACH, {{1, 0}, {4, 7}, {5, 1}, {6, 2}}, out);
}

// Truncates towards zero: 100 becomes 328 for unit kind 2 and 179 for kind 4. Other unit kinds
// keep the value.
int32_t _Converted(int32_t tenths, int32_t unitKind) {
    if (unitKind == 2) return static_cast<int32_t>(tenths * kFeetFactor);
    if (unitKind == 4) return static_cast<int32_t>(tenths * kFathomFactor);
    return tenths;
}

// Adjusts the first fill by the object's depth range: shallower areas get a colour, and deep water
// may lose its fill. It therefore has to run after the table fill was added; details 2 and 3 keep
// that fill as it is.
void _ShadeDepth(uint8_t detail, const tAreaKind& kind, tChartAreaStyle* out) {
    if (out->fillCount == 0 || detail == 2 || detail == 3) return;
    // The limits are compared with converted depths, so they count in the object's display unit.
    const int32_t safety = detail == 1 ? 219 : 95;
    const int32_t deep = detail == 1 ? 320 : 164;
    const bool has1 = kind.depth1 < kAbsentDepth;
    const bool has2 = kind.depth2 < kAbsentDepth;
    const int32_t d1 = has1 ? _Converted(kind.depth1, kind.unitKind) : 0;
    const int32_t d2 = has2 ? _Converted(kind.depth2, kind.unitKind) : 0;
    // This colour also stands when the first depth is missing, whether or not the second is given.
    int32_t colour = 14;
    bool deepWater = false;
    if (has1 && !has2) {
        // With only the first depth known, anything above zero counts as deep.
        deepWater = d1 > 0;
    } else if (has1 && has2) {
        if (d2 <= 0) {
            colour = 2;
        } else {
            // At detail 1 a range from 300 to 400 passes 219 but not 320, so it keeps colour 14;
            // from 330 on it counts as deep.
            deepWater = d1 > safety && d1 > deep;
        }
    }
    if (!deepWater) {
        out->fills[0].colour = static_cast<uint8_t>(colour);
    } else if (out->fills[0].colour == 15) {
        // Deep water is left unfilled only if its fill had colour 15, which kind 38 gets from the
        // table step. Other colours stay as they were.
        out->fillCount = 0;
    }
}

}  // namespace

int32_t tChartObjectAttributes::Values(int32_t code, int32_t* values, int32_t max) const {
    tS57AttributeValue value;
    if (S57FindAttribute(S57ObjectViewOf(mObject, mHandle), &value, code) != kChartSuccess)
        return 0;
    if (value.kind == kS57ByteList) {
        // Limits the count to the caller's room and to the value's own byte array; a negative
        // count gives no values.
        const int32_t n = std::clamp(value.count, 0, std::min(max, kS57MaxValueBytes));
        for (int32_t i = 0; i < n; ++i) values[i] = value.bytes[i];
        return n;
    }
    // A single number is passed on as a list of one, so the rules need not tell the two apart.
    // Other value types give no values.
    if (value.kind == kS57Enum || value.kind == kS57Unsigned || value.kind == kS57Signed) {
        if (max < 1) return 0;
        values[0] = value.integer;
        return 1;
    }
    return 0;
}

// Also true for value types that Values returns nothing for, as only the lookup counts.
bool tChartObjectAttributes::Present(int32_t code) const {
    tS57AttributeValue value;
    return S57FindAttribute(S57ObjectViewOf(mObject, mHandle), &value, code) == kChartSuccess;
}

uint8_t GroupAreaMode(int32_t group) {
    return group >= 0 && group < kPresentationGroups ? kGroups.rows[group].mode : uint8_t{kAreaNothing};
}

// Variant 8 means that the group draws no line; LineStyleFor stops on it. Groups out of range and
// from 45 up get it as well.
uint8_t GroupLineVariant(int32_t group) {
    if (group < 0 || group >= kPresentationGroups || group >= 45) return 8;
    switch (group) {
        case 0:
        case 1:
        case 4:
        case 13:
        case 19:
        case 35: return 8;
        case 21:
        case 23:
        case 31: return 2;
        case 11: return 3;
        case 6:
        case 12:
        case 25:
        case 27:
        case 39:
        case 44: return 4;
        default: return 0;
    }
}

// Works in three steps that must keep their order: the group table gives the default outline and
// fill, the rules for kind and class change them, and the mode is derived from what is left.
void AreaStyleFor(uint8_t detail, uint8_t classCode, const tAreaKind& kind,
                  const tStyleAttributes& attributes, tChartAreaStyle* out) {
    *out = tChartAreaStyle{};
    // Four consecutive kinds share a group: 36 to 39 all give group 9. The rules further down test
    // the full kind.
    const tGroupRow& row = kGroups.rows[kind.kind >> 2];
    if (row.outline >= 0) {
        out->outlineCount = 1;
        const bool xorOutline = kind.kind == 10;
        out->outline = {static_cast<uint8_t>(xorOutline ? 15 : 0), _OutlineVariant(row.outline), 1,
                        static_cast<uint8_t>(xorOutline ? 24 : 0)};
    }
    if (row.fill >= 0) {
        tAreaFill fill = _TableFill(row.fill);
        // Colour 15 also matters later, as _ShadeDepth removes deep-water fills by it.
        fill.colour = _In(kind.kind, {22, 34, 38, 42, 66, 132, 174}) ? 15 : 0;
        _AddFill(out, fill);
    }
    switch (kind.kind) {
        case 14:
            // This class swaps the table fill for its own pattern and keeps the outline of group
            // 3. Its pattern goes in first, so restriction patterns cannot crowd it out.
            if (classCode == kSPLARE) {
                out->fillCount = 0;
                _AddFill(out, {0, 3, 10});
                _RestrnRule(attributes, out);
            } else {
                // Other classes keep the table fill and add patterns on top, restrictions before
                // categories.
                _RestrnRule(attributes, out);
                _CatachRule(attributes, out);
            }
            break;
        case 38:
            // Group 9 has no outline of its own, so this class gets one here. It remains when
            // shading removes the fill.
            if (classCode == kDRGARE) {
                out->outlineCount = 1;
                out->outline = {0, 4, 1, 0};
            }
            _ShadeDepth(detail, kind, out);
            break;
        case 58:
            // Group 14 has a fill and no outline, so without the fill this kind draws nothing.
            out->fillCount = 0;
            break;
        case 82:
            out->fillCount = 0;
            // Group 20 brings only an outline; all patterns come from the object's attributes.
            _RestrnRule(attributes, out);
            _ListRule(attributes, kCATMPA, {{3, 11}, {4, 7}, {5, 8}}, out);
            break;
        case 118:
            if (classCode == kRESARE) {
                _RestrnRule(attributes, out);
                _ListRule(attributes, kCATREA,
                          {{4, 9}, {5, 9}, {6, 9}, {7, 9}, {22, 9}, {23, 9}, {9, 7}, {14, 8}}, out);
            }
            break;
        case 150:
            if (classCode == kTSEZNE) {
                // This class draws a single fill in place of the outline of group 37.
                out->outlineCount = 0;
                out->fillCount = 0;
                _AddFill(out, {0, 1, 5});
            }
            break;
        case 162:
            if (classCode == kLNDRGN) {
                // The outline goes for every object of this class, and a fill comes only with
                // category value 11. Without that value nothing is drawn.
                out->outlineCount = 0;
                out->fillCount = 0;
                int32_t values[kMaxListValues];
                const int32_t n = attributes.Values(kCATLND, values, kMaxListValues);
                for (int32_t i = 0; i < n; ++i) {
                    if (values[i] == 11) _AddFill(out, {8, 1, kSolidVariant});
                }
            }
            break;
        default:
            break;
    }
    // Taken from the counts because the rules may have changed them, so the mode can differ from
    // GroupAreaMode: group 9 is a fill group, yet a kind 38 area in deep water can end as
    // kAreaNothing.
    const bool outline = out->outlineCount > 0, fills = out->fillCount > 0;
    out->mode = static_cast<uint8_t>(outline && fills ? kAreaFillOutline
                : outline        ? kAreaOutline
                : fills          ? kAreaFill
                                 : kAreaNothing);
}

// The class is asked first, and the classes listed here never reach the group rule. An empty
// result means that no line is drawn.
void LineStyleFor(uint8_t classCode, uint8_t kind, const tStyleAttributes& attributes,
                  tLineStyles* out) {
    *out = tLineStyles{};
    auto add = [out](tChartLineStyle style) {
        if (out->count < 2) out->styles[out->count++] = style;
    };
    switch (classCode) {
        case kCBLOHD:
        case kCONVYR:
            add({0, 0, 1, 0});
            return;
        case kCBLSUB:
            add({7, 15, 1, 0});
            return;
        case kDEPARE:
        case kDEPCNT:
            // Without this attribute the two depth classes draw no line at all.
            if (attributes.Present(kVALDCO)) add({8, 0, 1, 0});
            return;
        case kPIPOHD:
            add({7, 0, 1, 0});
            return;
        case kRoaedg: {
            int32_t value = 0;
            // A missing value is treated as 0 and takes the default single line.
            if (attributes.Values(kCatroa, &value, 1) == 0) value = 0;
            switch (value) {
                // Values 1 to 4 use both slots, and the order of the add calls is the order the
                // caller receives.
                case 1: add({15, 0, 4, 0}); add({7, 0, 1, 0}); break;
                case 2: add({15, 0, 3, 0}); add({7, 0, 1, 0}); break;
                case 3: add({15, 0, 2, 0}); add({15, 0, 1, 0}); break;
                case 4: add({15, 0, 2, 0}); add({7, 0, 1, 0}); break;
                default: add({15, 0, 1, 0}); break;
            }
            return;
        }
        default:
            break;
    }
    const uint8_t variant = GroupLineVariant(kind >> 2);
    if (variant == 8) return;
    // Colour and variant are chosen separately: kind 28 is in group 7, which has variant 0, and
    // its place in this list gives colour 15. Kind 9 also gets 24 in the last field, as the
    // outline of area kind 10 does.
    const bool white = _In(kind, {9, 20, 28, 33, 41, 65, 72, 109, 113, 121, 132});
    add({static_cast<uint8_t>(white ? 15 : 0), variant, 1, static_cast<uint8_t>(kind == 9 ? 24 : 0)});
}
