// The presentation of point objects of a cell-indexed chart: which image of which built-in symbol
// set a point object gets, and its text, from its object kind, class code, attributes, the view
// scale and the detail of the symbol set; the symbols of aids to navigation and light flares, the
// split of soundings into figures and the alignment of object texts.
#pragma once

#include <cstdint>

#include "charts/engine/ChartStatus.h"
#include "charts/engine/draw/AreaLineStyles.h"
#include "charts/engine/s57/S57Attributes.h"

inline constexpr uint8_t kNoSymbol = 255;
inline constexpr uint8_t kDetailSimplified = 1;
inline constexpr uint8_t kDetailFull = 2;
// Lists and texts of one group of point objects.
inline constexpr int32_t kMaxGroupAids = 30;
inline constexpr int32_t kMaxGroupLights = 30;
inline constexpr int32_t kMaxPointText = 1024;

// Attribute codes the point rules read.
inline constexpr int32_t kAttrBCNSHP = 1;
inline constexpr int32_t kAttrBOYSHP = 2;
inline constexpr int32_t kAttrCATCAM = 11;
inline constexpr int32_t kAttrCATCTR = 19;
inline constexpr int32_t kAttrCATLIT = 35;
inline constexpr int32_t kAttrCATLMK = 36;
inline constexpr int32_t kAttrCATMOR = 39;
inline constexpr int32_t kAttrCATPRA = 48;
inline constexpr int32_t kAttrCATRAS = 51;
inline constexpr int32_t kAttrCATSIL = 59;
inline constexpr int32_t kAttrCATSLC = 62;
inline constexpr int32_t kAttrCATWRK = 70;
inline constexpr int32_t kAttrCOLOUR = 72;
inline constexpr int32_t kAttrCOMCHA = 74;
inline constexpr int32_t kAttrFUNCTN = 89;
inline constexpr int32_t kAttrLITVIS = 102;
inline constexpr int32_t kAttrMARSYS = 103;
inline constexpr int32_t kAttrNATSUR = 108;
inline constexpr int32_t kAttrOBJNAM = 109;
inline constexpr int32_t kAttrORIENT = 110;
inline constexpr int32_t kAttrSECTR1 = 122;
inline constexpr int32_t kAttrSECTR2 = 123;
inline constexpr int32_t kAttrTOPSHP = 135;
inline constexpr int32_t kAttrTRAFIC = 136;
inline constexpr int32_t kAttrWATLEV = 151;
inline constexpr int32_t kAttrAbrchr = 152;
inline constexpr int32_t kAttrCatroa = 158;
inline constexpr int32_t kAttrDspcnt = 164;

// What the point rules read of an object beyond lists and enumerations.
class tPointAttributes : public tStyleAttributes {
public:
    // A real value (ORIENT, SECTR1, SECTR2): the reader's status; value set on success.
    virtual tChartStatus Real(int32_t code, double* value) const = 0;
    // A text (by its text reference) into buffer, at most max - 1 bytes and a zero; false when
    // the object has none.
    virtual bool Text(int32_t code, char* buffer, int32_t max) const = 0;
    // The display-level list; false when the object has none.
    virtual bool Levels(tS57AttributeValue* value) const = 0;
};

// A symbol: the set, the image (kNoSymbol: none) and its hot spot.
struct tPointSymbol {
    uint8_t set = 22;
    uint8_t image = kNoSymbol;
    uint8_t dx = 0;
    uint8_t dy = 0;
    // The 32-bit symbol code: set, image, then 1 and 1.
    uint32_t Code() const { return set | uint32_t{image} << 8 | 1u << 16 | 1u << 24; }
};

struct tPointResult {
    tPointSymbol symbol;
    char text[kMaxPointText] = {};
};

// One aid to navigation of a group (absent values 255).
struct tAidEntry {
    uint8_t classCode = 0;
    uint8_t colours[kMaxListValues] = {};
    int32_t colourCount = 0;
    uint8_t catras = 255;
    uint8_t topshp = 255;
    uint8_t marsys = 255;
    uint8_t boyshp = 255;
    uint8_t bcnshp = 255;
    uint8_t catcam = 255;
};

// One light of a group; sectors -1 when absent.
struct tLightEntry {
    uint8_t colours[kMaxListValues] = {};
    int32_t colourCount = 0;
    uint8_t catlit[kMaxListValues] = {};
    int32_t catlitCount = 0;
    uint8_t litvis[kMaxListValues] = {};
    int32_t litvisCount = 0;
    double sector1 = -1;
    double sector2 = -1;
    bool sectored = false;
};

// The inputs of a presentation besides the object's attributes.
struct tPointQuery {
    uint8_t kind = 0;
    uint8_t classCode = 0;
    double scale = 0;  // the view scale: 2 or finer is large
    uint8_t detail = kDetailFull;
    int32_t layerValue2 = 0;  // the layer's second 32-bit value
};

bool LargeScale(double scale);
// The hot spot of an image of a built-in set.
tPointSymbol SymbolOf(uint8_t set, uint8_t image);
// The number of images of a built-in set (0 for other sets).
int32_t SymbolSetImages(uint8_t set);

// Reads an aid or a light entry from the object's attributes.
tAidEntry AidEntryOf(uint8_t classCode, const tPointAttributes& attributes);
tLightEntry LightEntryOf(const tPointAttributes& attributes, bool sectors);

// The symbol and text of a point object of any kind but 88 (aids and lights, which need the
// group's lists: see the point layer) and 140 (soundings).
void PresentPoint(const tPointQuery& query, const tPointAttributes& attributes, tPointResult* out);

tPointSymbol AidSymbolFor(const tAidEntry& aid, uint8_t classCode, uint8_t detail, double scale);
tPointSymbol LightFlareFor(bool onAid, const tLightEntry& light, uint8_t detail);
// The arrow of a traffic call-in point (set 26) for TRAFIC and ORIENT in degrees.
uint8_t TrafficArrowFor(int32_t trafic, double orient);

// Sounding figures: stored unit kind (3 feet, 4 fathoms, else metres) to shown unit (2 feet,
// 3 fathoms, else metres).
inline constexpr int32_t kSoundingNoTenth = 1;
inline constexpr int32_t kSoundingDrying = 2;
void SoundingDigits(double depth, int32_t storedUnit, int32_t shownUnit, int32_t* whole,
                    int32_t* tenth, int32_t* flags);

// Moves a text anchor by the placement code for a text of chars characters in a font of the
// given maximum width, height and third metric.
void TextAlignOffset(int32_t code, int32_t chars, int32_t maxWidth, int32_t height, int32_t metric,
                     int32_t* x, int32_t* y);
