// The point presentation tables: kinds, landmarks, aids to navigation, light flares, traffic
// arrows, sounding figures and text alignment.
#include "charts/engine/draw/PointSymbols.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "charts/engine/raster/SymbolPictures.h"

namespace {

using P = tAidPicture;

// Class codes.
constexpr uint8_t kBCNCAR = 5;
constexpr uint8_t kBCNISD = 6;
constexpr uint8_t kBCNLAT = 7;
constexpr uint8_t kBCNSAW = 8;
constexpr uint8_t kBCNSPP = 9;
// The beacon codes 5 to 9 and the buoy codes 11 to 16 are tested as ranges, in the table rows and
// in the code, so a class added inside a range is treated as one of them.
constexpr uint8_t kBOYCAR = 11;
constexpr uint8_t kBOYINB = 12;
constexpr uint8_t kBOYISD = 13;
constexpr uint8_t kBOYLAT = 14;
constexpr uint8_t kBOYSAW = 15;
constexpr uint8_t kBOYSPP = 16;
constexpr uint8_t kBUISGL = 19;
constexpr uint8_t kCGUSTA = 27;
constexpr uint8_t kCTRPNT = 35;
constexpr uint8_t kDAYMAR = 40;
constexpr uint8_t kFOGSIG = 56;
constexpr uint8_t kFORSTC = 57;
constexpr uint8_t kLITFLT = 72;
constexpr uint8_t kLITVES = 73;
constexpr uint8_t kLNDMRK = 76;
constexpr uint8_t kMARCUL = 92;
constexpr uint8_t kMORFAC = 94;
constexpr uint8_t kPILBOP = 100;
constexpr uint8_t kPRDARE = 107;
constexpr uint8_t kPYLONS = 108;
constexpr uint8_t kRADLNE = 109;
constexpr uint8_t kRADRFL = 110;
constexpr uint8_t kRADSTA = 112;
constexpr uint8_t kRDOCAL = 117;
constexpr uint8_t kRDOSTA = 118;
constexpr uint8_t kRETRFL = 121;
constexpr uint8_t kRSCSTA = 123;
constexpr uint8_t kRTPBCN = 124;
constexpr uint8_t kSBDARE = 126;
constexpr uint8_t kSILTNK = 128;
constexpr uint8_t kSISTAT = 129;
constexpr uint8_t kSISTAW = 130;
constexpr uint8_t kSLCONS = 131;
constexpr uint8_t kTOPMAR = 143;
constexpr uint8_t kWEDKLP = 158;
constexpr uint8_t kWRECKS = 159;
constexpr uint8_t kAnnota = 201;
constexpr uint8_t kRoaedg = 208;
constexpr uint8_t kPoiwrk = 213;

// Colours.
constexpr uint8_t kBlack = 2;
// Compared directly with the values of the COLOUR attribute.
constexpr uint8_t kRed = 3;
constexpr uint8_t kGreen = 4;
constexpr uint8_t kYellow = 6;

// Negative, so it cannot equal an attribute held in a byte. A colour count of 0 is different: it
// demands an aid without colours.
constexpr int8_t kAny = -1;

// The default symbol of a presentation group (set 22).
struct tDefaultTable {
    // Indexed by the layer kind divided by 4, so kind 60 reads group 15 and gets image 20.
    uint8_t image[kPresentationGroups];
    constexpr tDefaultTable() : image{} {
        // Every group is filled first, because rows below use 0 as an image number and a group
        // left at 0 would show that image instead of none.
        for (auto& i : image) i = kNoSymbol;
        const uint8_t rows[][2] = {{3, 0},   {4, 10},  {5, 2},   {7, 8},   {8, 9},   {12, 16},
                                   {13, 10}, {15, 20}, {16, 21}, {17, 22}, {18, 10}, {20, 18},
                                   {21, 37}, {22, 17}, {23, 0},  {24, 32}, {26, 10}, {28, 10},
                                   {31, 1},  {32, 38}, {33, 10}, {34, 27}, {36, 49}, {37, 25},
                                   {38, 10}, {40, 8},  {41, 10}, {42, 19}, {43, 12}};
        for (const auto& r : rows) image[r[0]] = r[1];
    }
};
constexpr tDefaultTable kDefaults;

// One row of the aid decision table; the first row that matches decides. kAny matches anything;
// a colour count matches the aid's first up to three colours exactly.
struct tAidRow {
    // Both ends of the class range are included.
    uint8_t classLow;
    uint8_t classHigh;
    int8_t colourCount;
    uint8_t colours[3];
    // Wide enough for kAny as well as the byte values 0 to 255 it is compared with.
    int16_t shape;  // BCNSHP of beacons, BOYSHP of the others
    int16_t catcam;
    int16_t topshp;
    int8_t detail;  // kAny, or the detail the row is for
    P picture;
};

// The order of the rows below matters: a narrow row must stand before the general one for the same
// classes. A red lateral buoy of shape 4 meets the pillar row before the plain red row, which
// would otherwise make it a can.
constexpr int8_t F = kDetailFull;
constexpr int8_t S = kDetailSimplified;

// clang-format off
constexpr tAidRow kAidRows[] = {
    // Simplified detail: beacons as stakes, buoys by their main colour.
    {5, 9, kAny, {}, kAny, kAny, kAny, S, P::kBeaconStake},
    {11, 16, 1, {kRed}, kAny, kAny, kAny, S, P::kBuoyPortCan},
    {11, 16, 1, {kGreen}, kAny, kAny, kAny, S, P::kBuoyStarboardCone},
    {11, 16, kAny, {}, kAny, kAny, kAny, S, P::kBuoyPillar},
    // Cardinal beacons.
    {kBCNCAR, kBCNCAR, 2, {kBlack, kYellow}, kAny, kAny, kAny, F, P::kBeaconNorth},
    {kBCNCAR, kBCNCAR, 2, {kYellow, kBlack}, kAny, kAny, kAny, F, P::kBeaconSouth},
    {kBCNCAR, kBCNCAR, 3, {kBlack, kYellow, kBlack}, kAny, kAny, kAny, F, P::kBeaconEast},
    {kBCNCAR, kBCNCAR, 3, {kYellow, kBlack, kYellow}, kAny, kAny, kAny, F, P::kBeaconWest},
    {kBCNCAR, kBCNCAR, 0, {}, 1, kAny, kAny, F, P::kBeaconStake},
    {kBCNCAR, kBCNCAR, 0, {}, 3, kAny, kAny, F, P::kBeaconTower},
    {kBCNCAR, kBCNCAR, kAny, {}, kAny, 1, kAny, F, P::kBeaconNorth},
    {kBCNCAR, kBCNCAR, kAny, {}, kAny, 2, kAny, F, P::kBeaconEast},
    {kBCNCAR, kBCNCAR, kAny, {}, kAny, 3, kAny, F, P::kBeaconSouth},
    {kBCNCAR, kBCNCAR, kAny, {}, kAny, 4, kAny, F, P::kBeaconWest},
    {kBCNCAR, kBCNCAR, kAny, {}, kAny, kAny, kAny, F, P::kBeaconCardinal},
    // Isolated danger, lateral, safe water and special beacons.
    {kBCNISD, kBCNISD, kAny, {}, kAny, kAny, kAny, F, P::kBeaconIsolated},
    {kBCNLAT, kBCNLAT, 1, {kRed}, 3, kAny, kAny, F, P::kBeaconTowerPort},
    {kBCNLAT, kBCNLAT, 1, {kGreen}, 3, kAny, kAny, F, P::kBeaconTowerStarboard},
    {kBCNLAT, kBCNLAT, 1, {kRed}, kAny, kAny, kAny, F, P::kBeaconPort},
    {kBCNLAT, kBCNLAT, 1, {kGreen}, kAny, kAny, kAny, F, P::kBeaconStarboard},
    {kBCNSAW, kBCNSAW, kAny, {}, kAny, kAny, kAny, F, P::kBeaconSafeWater},
    {kBCNSPP, kBCNSPP, 1, {kYellow}, kAny, kAny, kAny, F, P::kBeaconSpecial},
    // Beacons by shape.
    {5, 9, kAny, {}, 1, kAny, kAny, F, P::kBeaconStake},
    {5, 9, kAny, {}, 2, kAny, kAny, F, P::kBeaconWithy},
    {5, 9, kAny, {}, 3, kAny, kAny, F, P::kBeaconTower},
    {5, 9, kAny, {}, 4, kAny, kAny, F, P::kBeaconLattice},
    {5, 9, kAny, {}, 5, kAny, kAny, F, P::kBeaconPile},
    {5, 9, kAny, {}, 6, kAny, kAny, F, P::kBeaconCairn},
    {5, 9, kAny, {}, 7, kAny, kAny, F, P::kBeaconBuoyant},
    {5, 9, kAny, {}, kAny, kAny, kAny, F, P::kBeaconStake},
    // Cardinal buoys.
    {kBOYCAR, kBOYCAR, 2, {kBlack, kYellow}, kAny, kAny, kAny, F, P::kBuoyNorth},
    {kBOYCAR, kBOYCAR, 2, {kYellow, kBlack}, kAny, kAny, kAny, F, P::kBuoySouth},
    {kBOYCAR, kBOYCAR, 3, {kBlack, kYellow, kBlack}, kAny, kAny, kAny, F, P::kBuoyEast},
    {kBOYCAR, kBOYCAR, 3, {kYellow, kBlack, kYellow}, kAny, kAny, kAny, F, P::kBuoyWest},
    {kBOYCAR, kBOYCAR, kAny, {}, kAny, 1, kAny, F, P::kBuoyNorth},
    {kBOYCAR, kBOYCAR, kAny, {}, kAny, 2, kAny, F, P::kBuoyEast},
    {kBOYCAR, kBOYCAR, kAny, {}, kAny, 3, kAny, F, P::kBuoySouth},
    {kBOYCAR, kBOYCAR, kAny, {}, kAny, 4, kAny, F, P::kBuoyWest},
    {kBOYCAR, kBOYCAR, kAny, {}, kAny, kAny, kAny, F, P::kBuoyCardinal},
    // Lateral buoys by red or green and shape.
    {kBOYLAT, kBOYLAT, 3, {kRed, kGreen, kRed}, kAny, kAny, kAny, F, P::kBuoyPreferredPort},
    {kBOYLAT, kBOYLAT, 3, {kGreen, kRed, kGreen}, kAny, kAny, kAny, F, P::kBuoyPreferredStarboard},
    {kBOYLAT, kBOYLAT, 1, {kRed}, 4, kAny, kAny, F, P::kBuoyPortPillar},
    {kBOYLAT, kBOYLAT, 1, {kRed}, 5, kAny, kAny, F, P::kBuoyPortSpar},
    {kBOYLAT, kBOYLAT, 1, {kRed}, kAny, kAny, kAny, F, P::kBuoyPortCan},
    {kBOYLAT, kBOYLAT, 1, {kGreen}, 4, kAny, kAny, F, P::kBuoyStarboardPillar},
    {kBOYLAT, kBOYLAT, 1, {kGreen}, 5, kAny, kAny, F, P::kBuoyStarboardSpar},
    {kBOYLAT, kBOYLAT, 1, {kGreen}, kAny, kAny, kAny, F, P::kBuoyStarboardCone},
    // Installation, isolated danger, safe water and special buoys.
    {kBOYINB, kBOYINB, kAny, {}, kAny, kAny, kAny, F, P::kBuoyInstallation},
    {kBOYISD, kBOYISD, kAny, {}, kAny, kAny, kAny, F, P::kBuoyIsolated},
    {kBOYSAW, kBOYSAW, kAny, {}, kAny, kAny, kAny, F, P::kBuoySafeWater},
    {kBOYSPP, kBOYSPP, 1, {kYellow}, kAny, kAny, kAny, F, P::kBuoySpecial},
    // Buoys by shape.
    {11, 16, kAny, {}, 1, kAny, kAny, F, P::kBuoyConical},
    {11, 16, kAny, {}, 2, kAny, kAny, F, P::kBuoyCan},
    {11, 16, kAny, {}, 3, kAny, kAny, F, P::kBuoySpherical},
    {11, 16, kAny, {}, 5, kAny, kAny, F, P::kBuoySpar},
    {11, 16, kAny, {}, 6, kAny, kAny, F, P::kBuoyBarrel},
    {11, 16, kAny, {}, 7, kAny, kAny, F, P::kBuoySuper},
    {11, 16, kAny, {}, kAny, kAny, kAny, F, P::kBuoyPillar},
    // Topmarks by shape and first colour.
    {kTOPMAR, kTOPMAR, kAny, {kRed}, kAny, kAny, 1, kAny, P::kTopConeUpRed},
    {kTOPMAR, kTOPMAR, kAny, {kGreen}, kAny, kAny, 1, kAny, P::kTopConeUpGreen},
    {kTOPMAR, kTOPMAR, kAny, {kRed}, kAny, kAny, 5, kAny, P::kTopCylinderRed},
    {kTOPMAR, kTOPMAR, kAny, {kGreen}, kAny, kAny, 5, kAny, P::kTopCylinderGreen},
    {kTOPMAR, kTOPMAR, kAny, {kYellow}, kAny, kAny, 7, kAny, P::kTopXShapeYellow},
    {kTOPMAR, kTOPMAR, kAny, {}, kAny, kAny, 1, kAny, P::kTopConeUp},
    {kTOPMAR, kTOPMAR, kAny, {}, kAny, kAny, 2, kAny, P::kTopConeDown},
    {kTOPMAR, kTOPMAR, kAny, {}, kAny, kAny, 3, kAny, P::kTopSphere},
    {kTOPMAR, kTOPMAR, kAny, {}, kAny, kAny, 4, kAny, P::kTopSpheres},
    {kTOPMAR, kTOPMAR, kAny, {}, kAny, kAny, 5, kAny, P::kTopCylinder},
    {kTOPMAR, kTOPMAR, kAny, {}, kAny, kAny, 6, kAny, P::kTopBoard},
    {kTOPMAR, kTOPMAR, kAny, {}, kAny, kAny, 7, kAny, P::kTopXShape},
    {kTOPMAR, kTOPMAR, kAny, {}, kAny, kAny, 8, kAny, P::kTopCross},
    {kTOPMAR, kTOPMAR, kAny, {}, kAny, kAny, 10, kAny, P::kTopConesPointToPoint},
    {kTOPMAR, kTOPMAR, kAny, {}, kAny, kAny, 11, kAny, P::kTopConesBaseToBase},
    {kTOPMAR, kTOPMAR, kAny, {}, kAny, kAny, 12, kAny, P::kTopRhombus},
    {kTOPMAR, kTOPMAR, kAny, {}, kAny, kAny, 13, kAny, P::kTopConesUp},
    {kTOPMAR, kTOPMAR, kAny, {}, kAny, kAny, 14, kAny, P::kTopConesDown},
    {kTOPMAR, kTOPMAR, kAny, {}, kAny, kAny, kAny, kAny, P::kTopOther},
    // Daymarks, signals, floats, vessels, radar and radio.
    {kDAYMAR, kDAYMAR, kAny, {}, kAny, kAny, 24, kAny, P::kDaymarkTriangleUp},
    {kDAYMAR, kDAYMAR, kAny, {}, kAny, kAny, 25, kAny, P::kDaymarkTriangleDown},
    {kDAYMAR, kDAYMAR, kAny, {}, kAny, kAny, kAny, kAny, P::kDaymark},
    {kFOGSIG, kFOGSIG, kAny, {}, kAny, kAny, kAny, kAny, P::kFogSignal},
    {kLITFLT, kLITFLT, kAny, {}, kAny, kAny, kAny, kAny, P::kLightFloat},
    {kLITVES, kLITVES, kAny, {}, kAny, kAny, kAny, kAny, P::kLightVessel},
    {kRADRFL, kRADRFL, kAny, {}, kAny, kAny, kAny, kAny, P::kRadarReflector},
    {kRDOSTA, kRDOSTA, kAny, {}, kAny, kAny, kAny, kAny, P::kRadioStation},
    {kRETRFL, kRETRFL, kAny, {}, kAny, kAny, kAny, kAny, P::kRetroReflector},
    {kRTPBCN, kRTPBCN, kAny, {}, kAny, kAny, kAny, kAny, P::kTransponder},
};
// clang-format on

// Where a topmark picture is missing from the small set, the uncoloured or general one stands.
P _SmallFallback(P picture) {
    // AidSymbolFor asks for this once the chosen set has no image for the picture. A picture
    // without a case of its own becomes kTopOther, whatever its class.
    switch (picture) {
        case P::kTopConeUpRed:
        case P::kTopConeUpGreen: return P::kTopConeUp;
        case P::kTopCylinderRed:
        case P::kTopCylinderGreen: return P::kTopCylinder;
        case P::kTopXShapeYellow: return P::kTopXShape;
        default: return P::kTopOther;
    }
}

// Every condition of the row has to hold, and a kAny field is passed over.
bool _RowMatches(const tAidRow& row, const tAidEntry& aid, uint8_t classCode, uint8_t detail) {
    if (classCode < row.classLow || classCode > row.classHigh) return false;
    // Any detail other than full counts as simplified.
    if (row.detail != kAny && row.detail != (detail == kDetailFull ? F : S)) return false;
    // Colours past the third are ignored, so an aid in black, yellow, black, yellow matches the
    // row for black, yellow, black.
    const int32_t n = std::min(aid.colourCount, 3);
    if (row.colourCount != kAny) {
        if (n != row.colourCount) return false;
        for (int32_t i = 0; i < n; ++i)
            if (aid.colours[i] != row.colours[i]) return false;
    } else if (row.colours[0] != 0 && (n == 0 || aid.colours[0] != row.colours[0])) {
        return false;  // a first colour alone
    }
    const bool beacon = classCode >= kBCNCAR && classCode <= kBCNSPP;
    // Beacons and the other classes keep their shape in different attributes whose numbers
    // overlap, so the class decides which one the row's shape is compared with.
    const uint8_t shape = beacon ? aid.bcnshp : aid.boyshp;
    if (row.shape != kAny && row.shape != shape) return false;
    // An attribute that could not be read is 255, a value no row asks for, so such an aid passes
    // just the rows with kAny here.
    if (row.catcam != kAny && row.catcam != aid.catcam) return false;
    if (row.topshp != kAny && row.topshp != aid.topshp) return false;
    return true;
}

// The first value of the attribute, or -1 when there is none. Callers rely on the sign to tell a
// missing value from 0.
int32_t _First(const tStyleAttributes& attributes, int32_t code) {
    int32_t value = 0;
    return attributes.Values(code, &value, 1) == 1 ? value : -1;
}

// Keeps 0 to 254 and turns everything else, missing values included, into 255, so 255 cannot be
// mistaken for a real value.
uint8_t _Enum(const tStyleAttributes& attributes, int32_t code) {
    const int32_t v = _First(attributes, code);
    return v < 0 || v > 254 ? uint8_t{255} : static_cast<uint8_t>(v);
}

// The out array must hold kMaxListValues entries. The returned count is clamped, so it can serve
// as a loop bound over that array.
int32_t _List(const tStyleAttributes& attributes, int32_t code, uint8_t* out) {
    int32_t values[kMaxListValues];
    const int32_t n = std::clamp(attributes.Values(code, values, kMaxListValues), 0, kMaxListValues);
    for (int32_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(values[i]);
    return n;
}

// Cuts the text to kMaxPointText - 1 bytes to leave room for the terminator.
void _SetText(tPointResult* out, const char* text) {
    const size_t n = std::min<size_t>(std::strlen(text), kMaxPointText - 1);
    std::memcpy(out->text, text, n);
    out->text[n] = '\0';
}

// Returns an image of the caller's set, choosing by class, then category, then function. A missing
// function is -1 and falls in none of the ranges. For kLNDMRK of category 17, function 20 gives 4,
// function 30 gives 46 and no function gives 47.
uint8_t _Landmark(uint8_t classCode, const tStyleAttributes& attributes, uint8_t* set) {
    const int32_t functn = _First(attributes, kAttrFUNCTN);
    const bool church = functn == 20 || functn == 21;
    switch (classCode) {
        case kBUISGL:
            if (church) return 4;
            if (functn >= 22 && functn <= 25) return 42;
            if (functn == 26 || functn == 27) return 28;
            if (functn == 35) return 43;
            return 2;
        case kFORSTC: return 15;
        case kLNDMRK:
            switch (_First(attributes, kAttrCATLMK)) {
                case 1: *set = 20; return 74;
                // The one landmark taken from another set, so the set must change together with
                // the image.
                case 2: return 7;
                case 3: return 5;
                case 4: return 11;
                case 5: return 14;
                case 6: return 13;
                case 7: return functn >= 29 && functn <= 31 ? 29 : 30;
                case 9:
                case 10:
                case 12:
                case 13: return 25;
                // In this category and in 17 and 20 the church function overrides the image of the
                // category.
                case 15: return church ? 4 : 21;
                case 17:
                    if (church) return 4;
                    return functn >= 29 && functn <= 31 ? 46 : 47;
                case 18: return 51;
                case 19: return 50;
                case 20:
                    if (church) return 4;
                    return functn == 26 || functn == 27 ? 28 : 21;
                default: return 21;
            }
        case kPRDARE:
            switch (_First(attributes, kAttrCATPRA)) {
                case 1:
                case 2: return 24;
                case 5: return 13;
                case 8: return 43;
                case 9: return 50;
                default: return 41;
            }
        case kSILTNK:
            switch (_First(attributes, kAttrCATSIL)) {
                case 2: return 44;
                case 3: return 47;
                case 4: return 48;
                default: return 43;
            }
        // The same image that simplified detail shows for this whole kind.
        default: return 21;
    }
}

// Null for a missing or unlisted value, in which case the caller leaves the text empty.
const char* _SeabedText(int32_t natsur) {
    switch (natsur) {
        case 1: return "M";
        case 2: return "Cy";
        case 3: return "Si";
        case 4: return "S";
        case 5: return "St";
        case 6: return "G";
        case 7: return "P";
        case 8: return "Cb";
        case 9:
        case 11:
        case 18: return "R";
        case 14: return "Co";
        case 17: return "Sh";
        default: return nullptr;
    }
}

// Starts from the general picture and replaces it when shape and first colour are a known pair.
// Shape 6 in colour 3 gives the light barrel, while shape 7 in colour 2 stays general. Further
// colours are not looked at.
uint8_t _Mooring(const tStyleAttributes& attributes, bool large) {
    const int32_t boyshp = _First(attributes, kAttrBOYSHP);
    const int32_t colour = _First(attributes, kAttrCOLOUR);
    P picture = P::kMooringFacility;
    if (boyshp == 2) {
        if (colour == 2) picture = P::kMooringCanBlack;
        if (colour == 3 || colour == 6) picture = P::kMooringCanLight;
        if (colour == 4 || colour == 7 || colour == 8) picture = P::kMooringCanGreen;
    } else if (boyshp == 6) {
        if (colour == 2 || colour == 4 || colour == 7 || colour == 8)
            picture = P::kMooringBarrelDark;
        if (colour == 3 || colour == 6) picture = P::kMooringBarrelLight;
    } else if (boyshp == 7 && (colour == 3 || colour == 6)) {
        picture = P::kMooringSuper;
    }
    return AidPictureIndex(large, picture);
}

}  // namespace

// The limit itself is large, and so is 0, which DrawPointLayer uses when the scale cannot be read.
bool LargeScale(double scale) { return scale <= 2; }

tPointSymbol SymbolOf(uint8_t set, uint8_t image) {
    tPointSymbol s;
    s.set = set;
    s.image = image;
    // Without an image there is no hot spot to look up, and the offsets keep their defaults.
    if (image != kNoSymbol) {
        const tSymbolHotSpot h = BuiltInHotSpot(set, image);
        s.dx = h.dx;
        s.dy = h.dy;
    }
    return s;
}

// 0 means the set is not built in, which _DrawSymbol takes as no known bound rather than as an
// empty set.
int32_t SymbolSetImages(uint8_t set) {
    tBuiltInSymbolSet s;
    return BuiltInSymbolSetOf(set, &s) ? s.images : 0;
}

// Reads all that the decision table compares in one go, so matching the rows needs no further
// attribute access.
tAidEntry AidEntryOf(uint8_t classCode, const tPointAttributes& attributes) {
    tAidEntry aid;
    aid.classCode = classCode;
    aid.colourCount = _List(attributes, kAttrCOLOUR, aid.colours);
    aid.catras = _Enum(attributes, kAttrCATRAS);
    aid.topshp = _Enum(attributes, kAttrTOPSHP);
    aid.marsys = _Enum(attributes, kAttrMARSYS);
    aid.boyshp = _Enum(attributes, kAttrBOYSHP);
    aid.bcnshp = _Enum(attributes, kAttrBCNSHP);
    aid.catcam = _Enum(attributes, kAttrCATCAM);
    return aid;
}

tLightEntry LightEntryOf(const tPointAttributes& attributes, bool sectors) {
    tLightEntry light;
    light.colourCount = _List(attributes, kAttrCOLOUR, light.colours);
    light.catlitCount = _List(attributes, kAttrCATLIT, light.catlit);
    light.litvisCount = _List(attributes, kAttrLITVIS, light.litvis);
    // With sectors off the limits are not read at all, so the light keeps its default limits and
    // sector flag.
    if (sectors) {
        double value = 0;
        const tChartStatus s1 = attributes.Real(kAttrSECTR1, &value);
        // The same variable serves both reads. Testing the status keeps a failed second read from
        // storing the first limit as the second.
        if (s1 == kChartSuccess) light.sector1 = value;
        const tChartStatus s2 = attributes.Real(kAttrSECTR2, &value);
        if (s2 == kChartSuccess) light.sector2 = value;
        // One limit is enough, and a limit that is present with an unknown value counts too, so
        // such a light still reaches DrawLightSectors.
        light.sectored = s1 == kChartSuccess || s2 == kChartSuccess || s1 == kS57UnknownValue ||
                         s2 == kS57UnknownValue;
    }
    return light;
}

// Two radar classes are settled before the table; for the others the first matching row names a
// picture, and scale and class decide which set it comes from. A class without a matching row gets
// no symbol.
tPointSymbol AidSymbolFor(const tAidEntry& aid, uint8_t classCode, uint8_t detail, double scale) {
    const bool large = LargeScale(scale);
    if (classCode == kRADLNE) return SymbolOf(22, kNoSymbol);
    if (classCode == kRADSTA) {
        // These stations use the large pictures at any scale; other categories fall back to an
        // image of the general set.
        if (aid.catras == 1) return SymbolOf(20, AidPictureIndex(true, P::kRadarStation));
        if (aid.catras == 2) return SymbolOf(20, AidPictureIndex(true, P::kRadioStation));
        return SymbolOf(22, 10);
    }
    for (const tAidRow& row : kAidRows) {
        if (!_RowMatches(row, aid, classCode, detail)) continue;
        // Beacons, buoys, floats, vessels and topmarks follow the scale; the rest are large.
        const bool scaled = (classCode >= kBCNCAR && classCode <= kBCNSPP) ||
                            (classCode >= kBOYCAR && classCode <= kBOYSPP) ||
                            classCode == kLITFLT || classCode == kLITVES || classCode == kTOPMAR;
        // A beacon at scale 5 takes set 27 and at scale 2 set 20, while a fog signal takes set 20
        // at both.
        const bool inLarge = !scaled || large;
        uint8_t image = AidPictureIndex(inLarge, row.picture);
        // The fallback is looked up in the same set, so image and set number still belong
        // together.
        if (image == kNoSymbol) image = AidPictureIndex(inLarge, _SmallFallback(row.picture));
        return SymbolOf(inLarge ? 20 : 27, image);
    }
    return SymbolOf(22, kNoSymbol);
}

// Only the first colour and first category count, and the order of the tests decides. In full
// detail a red light on an aid gives 1 whatever its category; alone, category 8 gives 0, and a
// plain red light gives 3, or 6 when simplified. A light without colours is not warm.
tPointSymbol LightFlareFor(bool onAid, const tLightEntry& light, uint8_t detail) {
    const uint8_t colour = light.colourCount > 0 ? light.colours[0] : 0;
    const uint8_t catlit = light.catlitCount > 0 ? light.catlit[0] : 0;
    const bool warm = colour == kRed || colour == kYellow;
    uint8_t image;
    if (detail == kDetailFull && onAid) {
        image = warm ? 1 : 2;
    } else if (catlit == 8 || catlit == 11) {
        image = 0;
    } else if (catlit == 9) {
        image = 5;
    } else if (detail == kDetailFull) {
        image = warm ? 3 : 4;
    } else {
        image = warm ? 6 : 7;
    }
    return SymbolOf(24, image);
}

uint8_t TrafficArrowFor(int32_t trafic, double orient) {
    // Bearings are reduced by whole turns first: a stored value reaches 655.33 degrees.
    double o = std::isfinite(orient) ? std::fmod(orient, 360.0) : 0.0;
    if (o < 0) o += 360;
    // Adding 360 to a tiny negative bearing can round to exactly 360, which would give step 16;
    // the minimum keeps it on the last arrow.
    if (trafic == 3) return static_cast<uint8_t>(1 + std::min(15, static_cast<int32_t>(o / 22.5)));
    if (trafic == 4) {
        // A two-way arrow looks the same turned by half a circle, so 200 degrees folds to 20 and
        // gives 17.
        const double folded = o >= 180 ? o - 180 : o;
        return static_cast<uint8_t>(17 + std::min(7, static_cast<int32_t>(folded / 22.5)));
    }
    return 0;
}

// Each case picks an image, and a set where it is not 22; the symbol with its hot spot is built
// once at the end. An image left at kNoSymbol means no symbol, though a text may still be filled
// in. Aids and lights do not come this way from the point layers, since _Present handles them
// itself.
void PresentPoint(const tPointQuery& query, const tPointAttributes& attributes, tPointResult* out) {
    *out = tPointResult{};
    const bool full = query.detail == kDetailFull;
    const bool large = LargeScale(query.scale);
    const uint8_t cls = query.classCode;
    uint8_t set = 22;
    uint8_t image = kNoSymbol;
    switch (query.kind) {
        case 16:
            // Read before the class is looked at, so an object without a symbol still carries its
            // name.
            attributes.Text(kAttrOBJNAM, out->text, kMaxPointText);
            if (cls == kAnnota) {
                // An annotation gets a symbol only in a layer with this value, and then only for
                // the road categories listed; otherwise it is text alone.
                if (query.layerValue2 == kRoaedg) {
                    switch (_First(attributes, kAttrCatroa)) {
                        case 1: image = 40; break;
                        case 2: image = 39; break;
                        case 3: image = 35; break;
                        case 5: image = 6; break;
                        default: break;
                    }
                }
            } else {
                image = 10;
            }
            break;
        case 28: {
            const int32_t catctr = _First(attributes, kAttrCATCTR);
            // Without a category nothing is drawn, even in simplified detail where the image does
            // not depend on it.
            if (catctr < 0) break;
            if (full && cls == kCTRPNT) {
                // Entry 0 is a filler so that the category can index directly: category 3 gives
                // 17. The range test below keeps larger categories off the table.
                static constexpr uint8_t kByCatctr[] = {kNoSymbol, 45, 31, 17, 1};
                image = catctr >= 1 && catctr <= 4 ? kByCatctr[catctr] : kNoSymbol;
            } else {
                image = 8;
            }
            break;
        }
        case 32: image = full && cls == kPYLONS ? 17 : 9; break;
        case 48: image = full && cls == kMARCUL ? 23 : 16; break;
        // _Landmark may change the set as well as return the image, so both have to be taken from
        // the same call.
        case 64: image = full ? _Landmark(cls, attributes, &set) : 21; break;
        case 84: {
            const int32_t natsur = _First(attributes, kAttrNATSUR);
            // The seabed class shows a text and no symbol. A kWEDKLP object without a surface
            // value shows "Wd"; with one it gets image 40 like the other classes.
            if (cls == kSBDARE) {
                if (const char* text = _SeabedText(natsur)) _SetText(out, text);
            } else if (cls == kWEDKLP && natsur < 0) {
                _SetText(out, "Wd");
            } else if (natsur >= 0) {
                image = 40;
            }
            break;
        }
        case 92:
            set = large ? 25 : 23;
            image = 0;
            break;
        case 104:
            // Classes other than kMORFAC keep set 22, so this test comes before the set is
            // switched.
            if (cls != kMORFAC) {
                image = 10;
                break;
            }
            set = large ? 20 : 27;
            if (!full) {
                image = AidPictureIndex(large, P::kMooringSimple);
            } else if (_First(attributes, kAttrCATMOR) == 7) {
                image = _Mooring(attributes, large);
            } else {
                image = AidPictureIndex(large, P::kMooringFacility);
            }
            break;
        case 124: {
            set = large ? 25 : 23;
            // In the small set these pictures sit one number lower, so image and set must be
            // chosen by the same flag. Level 4 gives 4 in set 25 or 3 in set 23; a missing level
            // takes the default.
            switch (_First(attributes, kAttrWATLEV)) {
                case 3: image = large ? 3 : 2; break;
                case 4: image = large ? 4 : 3; break;
                case 5: image = large ? 5 : 4; break;
                default: image = large ? 2 : 1; break;
            }
            break;
        }
        case 128:
            if (full) {
                switch (cls) {
                    case kCGUSTA: image = 3; break;
                    case kPILBOP: image = 33; break;
                    case kRSCSTA: image = 36; break;
                    case kSISTAT:
                    case kSISTAW: image = 38; break;
                    default: image = 17; break;
                }
            } else {
                image = cls == kPILBOP ? 33 : 38;
            }
            break;
        case 136:
            if (cls == kSLCONS) {
                // Any other category, or none, leaves the construction without a symbol.
                if (_First(attributes, kAttrCATSLC) == 12) image = 34;
            } else {
                image = 27;
            }
            break;
        case 148:
            set = 26;
            if (cls == kRDOCAL) {
                double orient = 0;
                // An orientation that cannot be read counts as 0, so one-way traffic then shows
                // image 1.
                if (attributes.Real(kAttrORIENT, &orient) != kChartSuccess) orient = 0;
                image = TrafficArrowFor(_First(attributes, kAttrTRAFIC), orient);
            } else {
                image = 25;
            }
            // Applies to both branches above, so a channel text can accompany an arrow as well as
            // the plain symbol.
            attributes.Text(kAttrCOMCHA, out->text, kMaxPointText);
            break;
        case 176:
            if (cls == kWRECKS) {
                set = large ? 25 : 23;
                // Numbered one lower in the small set, as for kind 124: category 5 gives 8 in set
                // 25 or 7 in set 23.
                switch (_First(attributes, kAttrCATWRK)) {
                    case 2: image = large ? 7 : 6; break;
                    case 5: image = large ? 8 : 7; break;
                    default: image = large ? 6 : 5; break;
                }
            } else if (cls == kPoiwrk) {
                // This picture comes from set 25 at any scale, unlike the wrecks above.
                set = 25;
                image = 1;
            }
            break;
        default: {
            // Kinds without a case of their own share the default table; kind 96 is group 24 and
            // shows image 32. The group must stay below kPresentationGroups.
            const int32_t group = query.kind >> 2;
            image = kDefaults.image[group];
            break;
        }
    }
    out->symbol = SymbolOf(set, image);
}

// Splits the size of the depth into whole units and a tenth and puts the sign in the flags. The
// tenth is cut, not rounded: 12.39 metres shown in metres gives 12 and 3. A depth of 10 metres
// shown in feet is 32.808 and gives 32 and 8.
void SoundingDigits(double depth, int32_t storedUnit, int32_t shownUnit, int32_t* whole,
                    int32_t* tenth, int32_t* flags) {
    enum { kMetres, kFeet, kFathoms };
    // The two unit numberings differ: feet are 3 as a stored unit but 2 as a shown one, and 3 as a
    // shown unit means fathoms. Both are mapped to one enum before being compared.
    const int32_t from = storedUnit == 3 ? kFeet : storedUnit == 4 ? kFathoms : kMetres;
    const int32_t to = shownUnit == 2 ? kFeet : shownUnit == 3 ? kFathoms : kMetres;
    double magnitude = std::fabs(depth);
    // Conversion goes through metres, so feet to fathoms takes two steps. Equal units skip it and
    // keep the stored value unchanged.
    if (from != to) {
        if (from == kFeet) magnitude *= 0.3048000000012192;
        if (from == kFathoms) magnitude *= 1.8280867578532185;
        if (to == kFeet) magnitude *= 3.280839895;
        if (to == kFathoms) magnitude *= 0.54701999;
    }
    // Depth codes end well inside these bounds; the clamp keeps the integers defined.
    const double scaled = std::min(magnitude * 1000 + 0.5, 2e12);
    // A NaN passes through the minimum and becomes 0 here. An infinite depth is cut to 2e12 above,
    // which gives a whole part of 2000000000 and still fits 32 bits.
    const int64_t m = std::isfinite(scaled) ? static_cast<int64_t>(scaled) : 0;
    *whole = static_cast<int32_t>(std::min<int64_t>(m / 1000, INT32_MAX));
    *tenth = static_cast<int32_t>((m % 1000) / 100);
    // The same depth of 30 metres in metres, feet and fathoms, in the order of the enum that
    // indexes it.
    static constexpr double kThresholds[] = {30, 98.42519685, 16.4105997};
    const double shown = depth < 0 ? -magnitude : magnitude;
    *flags = 0;
    if (depth < 0) *flags |= kSoundingDrying;
    // The tenth itself stays in *tenth, so callers must check the flag: 31.4 metres gives tenth 4
    // with the flag set. The comparison is signed, so a drying height of 40.5 keeps its tenth.
    if (*tenth == 0 || shown > kThresholds[to]) *flags |= kSoundingNoTenth;
}

// Moves the anchor so that the text lies around it as the code asks. Codes 0 to 11 form rows of
// three: the remainder by 3 shifts left by nothing, half or all of the width, and the row sets the
// vertical shift. Code 4 with 5 characters of width 8, height 12 and metric 2 moves x by -20 and y
// by -7.
void TextAlignOffset(int32_t code, int32_t chars, int32_t maxWidth, int32_t height, int32_t metric,
                     int32_t* x, int32_t* y) {
    // Taken from the widest character, so in a proportional font the real text may be narrower and
    // sit off the exact centre or edge.
    const int32_t w = chars * maxWidth;
    const int32_t h = height;
    const int32_t m = metric;
    const int32_t middle = (h - m) / 2 + m;
    switch (code) {
        case 0: *y -= h; break;
        case 1: *x -= w / 2, *y -= h; break;
        case 2: *x -= w, *y -= h; break;
        case 3: *y -= middle; break;
        case 4: *x -= w / 2, *y -= middle; break;
        case 5: *x -= w, *y -= middle; break;
        case 7: *x -= w / 2; break;
        case 8: *x -= w; break;
        case 9: *y -= m; break;
        case 10: *x -= w / 2, *y -= m; break;
        case 11: *x -= w, *y -= m; break;
        // Code 6 ends here too: it needs no shift in either direction, and unknown codes are
        // treated the same way.
        default: break;
    }
}
