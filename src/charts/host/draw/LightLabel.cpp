/*
 * Reads a navigation-aid text into a mark, its colours and a light, and picks the symbol that
 * shows them. The parser samples the raster to learn whether the text lies on land, then moves one
 * pointer past an optional digit and bracket, the mark, the rhythm and a group to the light's
 * colour. Its last steps correct the earlier ones, turning a bare light into a light mark and
 * dropping or converting marks on land. The symbol choice reads only the finished parse.
 */
#include "charts/host/draw/LightLabel.h"

#include <cctype>

namespace {

constexpr int32_t kBlack = 0;
constexpr int32_t kWhite = 1;
constexpr int32_t kRed = 5;
constexpr int32_t kGreen = 6;
constexpr int32_t kOrange = 14;
constexpr int32_t kYellow = 15;
constexpr int32_t kRaconColour = 7;

// Length of word when the text at p begins with it (case ignored), else 0.
int32_t _Prefix(const char* p, const char* word) {
    int32_t n = 0;
    while (word[n] != '\0') {
        // Only the text is folded to upper case, so word must already be upper case. The text's
        // terminator never matches, which stops the read there.
        if (std::toupper(static_cast<unsigned char>(p[n])) != word[n]) return 0;
        ++n;
    }
    return n;
}

const char* _SkipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// Skips a "(" group up to and including its ")" (or to the text's end).
const char* _SkipGroup(const char* p) {
    if (*p != '(') return p;
    while (*p != '\0' && *p != ')') ++p;
    return *p == ')' ? p + 1 : p;
}

// One text prefix and the mark it gives. With consumes set, the characters up to the end of the
// prefix are counted in mConsumed; otherwise the parse passes them but the count stays 0.
struct tMarkRow {
    const char* prefix;
    int32_t kind;
    int32_t colours[3];
    bool consumes;
};

// First match wins; "MO" (kind -1 here) is handled apart.
constexpr tMarkRow kMarks[] = {
    {"!", kMarkDanger, {kBlack, -1, -1}, true},
    {"MB", kMarkMooringBuoy, {kBlack, -1, -1}, true},
    {"TANK", kMarkTank, {kBlack, -1, -1}, false},
    {"MO", -1, {}, false},
    {"ROT", kMarkLight, {kBlack, -1, -1}, false},
    {"RACON", kMarkRacon, {kRaconColour, -1, -1}, false},
    {"G", kMarkSingleColour, {kGreen, -1, -1}, true},
    {"R LTS", kMarkRangeLights, {kBlack, -1, -1}, false},
    {"R TR", kMarkRangeLights, {kBlack, -1, -1}, false},
    {"LFL", kMarkBanded, {kRed, kWhite, -1}, true},
    {"OR", kMarkSingleColour, {kOrange, -1, -1}, true},
    {"RW", kMarkBanded, {kRed, kWhite, -1}, true},
    {"R", kMarkSingleColour, {kRed, -1, -1}, true},
    {"YBY", kMarkBanded, {kYellow, kBlack, kYellow}, true},
    {"YB", kMarkBanded, {kYellow, kBlack, -1}, true},
    {"YR", kMarkBanded, {kYellow, kRed, -1}, true},
    {"Y", kMarkSingleColour, {kYellow, -1, -1}, true},
    {"BYB", kMarkBanded, {kBlack, kYellow, kBlack}, true},
    {"BRB", kMarkBanded, {kBlack, kYellow, kBlack}, true},
    {"BY", kMarkBanded, {kBlack, kYellow, -1}, true},
    {"BW", kMarkBanded, {kBlack, kWhite, -1}, true},
    {"B", kMarkSingleColour, {kBlack, -1, -1}, true},
    {"LT MARKER", kMarkLight, {kRaconColour, -1, -1}, false},
};

}  // namespace

bool tLightLabelTable::Append(const tLightLabel& label) {
    if (mCount >= kLightLabelCapacity) return false;
    mEntries[mCount++] = label;
    return true;
}

bool LabelOnLand(uint8_t colourByte, int32_t x, int32_t y, const tChartRaster& raster) {
    uint8_t pixel = RasterGetPixel(raster, x, y);
    const int32_t steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // The first pixel that is not 0 decides. If all five are 0 the answer is false, as neither
    // land colour is 0.
    for (int32_t i = 0; i < 4 && pixel == 0; ++i)
        pixel = RasterGetPixel(raster, x + steps[i][0], y + steps[i][1]);
    return pixel == (colourByte != 0 ? 11 : 15);
}

void ParseLightLabel(const tChartRaster& raster, const char* text, int32_t x, int32_t y,
                     tLightLabelParse* out, uint8_t colourByte) {
    *out = tLightLabelParse{};
    // Only the pointer is kept, so the text has to outlive the parse.
    out->mText = text;
    if (text == nullptr) return;
    out->mOnLand = LabelOnLand(colourByte, x, y, raster);
    const char* p = _SkipBlanks(text);
    if (*p >= '0' && *p <= '9') ++p;
    p = _SkipBlanks(p);
    if (*p == '[' || *p == '(') p = _SkipBlanks(p + 1);

    // Rows are tried in table order, so a longer prefix must stand before its own beginning: "YBY"
    // before "YB" before "Y", and "RACON" before "R".
    for (const tMarkRow& row : kMarks) {
        const int32_t n = _Prefix(p, row.prefix);
        if (n == 0) continue;
        if (row.kind < 0) {  // "MO": banded red and white with "(A", the group skipped
            const char* q = _SkipBlanks(p + n);
            bool morse = false;
            if (*q == '(') {
                const char* a = _SkipBlanks(q + 1);
                morse = std::toupper(static_cast<unsigned char>(*a)) == 'A';
            }
            // Without "(A" the kind stays none, and a rhythm found later can still make it a
            // light.
            out->mKind = morse ? kMarkBanded : kMarkNone;
            out->mColours[0] = kRed;
            out->mColours[1] = kWhite;
            p = _SkipGroup(q);
            break;
        }
        out->mKind = row.kind;
        for (int32_t c = 0; c < 3; ++c) out->mColours[c] = row.colours[c];
        // A range light counts as lit and red from the start; a colour letter found later replaces
        // the red.
        if (row.kind == kMarkRangeLights) {
            out->mLight = 1;
            out->mLightColour = kRed;
        }
        // "ROT" is a kMarkLight row as well but black, so the colour is what tells the two apart.
        if (row.kind == kMarkLight && row.colours[0] == kRaconColour) {
            // "LT MARKER": the mark ends where it begins and the parse goes on there.
            out->mConsumed = static_cast<int32_t>(p - text);
            break;
        }
        p += n;
        if (row.consumes) out->mConsumed = static_cast<int32_t>(p - text);
        break;
    }
    p = _SkipBlanks(p);
    if (*p == ']' || *p == ')') {
        // In "[R] FL G" the "[" and "R" make mConsumed 2 and the "]" makes it 3. A mark that
        // consumed nothing leaves the bracket uncounted too.
        if (out->mConsumed > 0) ++out->mConsumed;
        ++p;
    }
    p = _SkipBlanks(p);
    // "FL" has to come before "F", or the "L" would be left where the colour letter is looked for.
    for (const char* rhythm : {"FL", "ISO", "VQ", "OC", "F", "Q"}) {
        if (const int32_t n = _Prefix(p, rhythm); n > 0) {
            out->mLight = 1;
            p += n;
            break;
        }
    }
    p = _SkipBlanks(p);
    p = _SkipGroup(p);
    p = _SkipBlanks(p);
    switch (std::toupper(static_cast<unsigned char>(*p))) {
        case 'W':
            // White counts as a light even without a rhythm; the other letters set the colour and
            // leave mLight as it was.
            out->mLight = 2;
            out->mLightColour = 0;
            break;
        case 'G': out->mLightColour = kGreen; break;
        case 'R': out->mLightColour = kRed; break;
        case 'Y': out->mLightColour = kYellow; break;
        default: break;
    }
    if (out->mKind == kMarkNone && out->mLight > 0) out->mKind = kMarkLight;
    // On land such a mark survives only as its light: "[R] FL G" there ends as a green light,
    // symbol 21 instead of 14, with nothing consumed.
    if (out->mOnLand && (out->mKind == kMarkMooringBuoy || out->mKind == kMarkSingleColour ||
                         out->mKind == kMarkBanded)) {
        if (out->mLight == 0) {
            out->mKind = kMarkNone;
        } else {
            out->mKind = kMarkLight;
            out->mColours[0] = kBlack;
            out->mConsumed = 0;
        }
    }
}

int32_t LightLabelSymbol(const tLightLabelParse& parse) {
    const int32_t* c = parse.mColours;
    switch (parse.mKind) {
        case kMarkDanger: return 15;
        case kMarkMooringBuoy: return 16;
        case kMarkSingleColour:
            switch (c[0]) {
                case kRed: return 14;
                case kGreen: return 12;
                case kOrange: return 13;
                case kYellow: return 11;
                default: return 10;
            }
        case kMarkBanded:
            if (c[0] < 0) return 3;
            // Three-colour marks are settled first, because the pair tests below look at two
            // colours only and would take yellow-black-yellow for yellow-black.
            if (c[2] >= 0) {
                if (c[0] == kYellow && c[1] == kBlack && c[2] == kYellow) return 4;
                if (c[0] == kBlack && c[1] == kYellow && c[2] == kBlack) return 7;
                return 4;
            }
            if (c[0] == kRed && c[1] == kWhite) return 3;
            if (c[0] == kYellow && c[1] == kBlack) return 5;
            if (c[0] == kYellow && c[1] == kRed) return 6;
            if (c[0] == kBlack && c[1] == kYellow) return 8;
            if (c[0] == kBlack && c[1] == kWhite) return 9;
            return 3;
        case kMarkLight:
            switch (parse.mLightColour) {
                // 0 is both the white set by "W" and the initial value, so a light whose text
                // names no colour gets this symbol too.
                case 0: return 20;
                case kGreen: return 21;
                case kRed: return 22;
                case kYellow: return 23;
                default: return 24;
            }
        case kMarkRacon: return 18;
        case kMarkRangeLights: return 19;
        // Reached by kMarkNone and by kMarkTank, which has no case of its own.
        default: return 17;
    }
}
