// The images of the built-in symbol sets. Regular images (aids to navigation by shape, colours
// and topmark, landmarks made of plain figures, traffic arrows, rocks) are drawn by program onto
// a canvas; the irregular ones come from the text art. Canvases count rows from the top; the
// registry stores rows bottom up, two pixels a byte with the first in the high nibble.
#include "charts/engine/raster/SymbolPictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "charts/engine/raster/art/SymbolArt.h"

namespace {

using P = tAidPicture;

// Pixel values of the S-57 colours on the grey display, never the key 7.
constexpr uint8_t kInk = 0;
constexpr uint8_t kWhite = 15;
constexpr uint8_t kRedGrey = 4;
constexpr uint8_t kGreenGrey = 10;
constexpr uint8_t kYellowGrey = 13;
constexpr uint8_t kMidGrey = 11;

// These are colour codes for _Grey to translate, not pixel values: kYellow is code 6, while the
// pixel it becomes is kYellowGrey, 13. Passing a code straight to a canvas would paint the wrong
// grey.
constexpr uint8_t kNoColour = 0;
constexpr uint8_t kBlack = 2;
constexpr uint8_t kRed = 3;
constexpr uint8_t kGreen = 4;
constexpr uint8_t kYellow = 6;
constexpr uint8_t kWhiteColour = 1;

// None of the table's values is 7, so a translated colour cannot vanish as transparent. Codes from
// 14 up fall back to the middle grey instead of reading past the table.
uint8_t _Grey(uint8_t colour) {
    static constexpr uint8_t kGreys[14] = {kWhite, kWhite, kInk, kRedGrey, kGreenGrey, 5,
                                           kYellowGrey, 8, 6, 12, 3, 11, 2, 14};
    return colour < 14 ? kGreys[colour] : kMidGrey;
}

// The columns are set number, width, height, bytes per image, bytes per row and image count. Bytes
// per image must equal bytes per row times height, as in 16 * 33 = 528 for set 22, and a row is
// padded to a multiple of four bytes. The largest set number must stay last, because tBuiltData
// takes its size from it.
constexpr tBuiltInSymbolSet kSets[] = {
    {20, 32, 28, 448, 16, kSet20Images}, {22, 29, 33, 528, 16, 52}, {23, 14, 12, 96, 8, 8},
    {24, 18, 18, 216, 12, 8},            {25, 28, 21, 336, 16, 9},  {26, 30, 29, 464, 16, 26},
    {27, 24, 15, 180, 12, kSet27Images},
};

// A picture being drawn, one byte a pixel, that starts out wholly transparent. The drawing
// functions paint on it in order, later strokes covering earlier ones, and Store packs the result
// at the end. Pixel (x, y) has its centre at (x + 0.5, y + 0.5), which is why many coordinates
// below end in a half.
class tCanvas {
public:
    tCanvas(int32_t w, int32_t h) : mW(w), mH(h), mPixels(static_cast<size_t>(w * h), kSymbolKey) {}
    int32_t W() const { return mW; }
    int32_t H() const { return mH; }
    uint8_t At(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < mW && y < mH ? mPixels[y * mW + x] : kSymbolKey;
    }
    void Put(int32_t x, int32_t y, uint8_t c) {
        // Pixels off the canvas are dropped silently, so figures may run over the border without a
        // check of their own.
        if (x >= 0 && y >= 0 && x < mW && y < mH) mPixels[y * mW + x] = c;
    }
    // Fills the pixels whose centres the shape holds with the colour fill gives, then outlines
    // them: a held pixel with a neighbour outside the shape becomes ink.
    template <typename tInside, typename tFill>
    void Shape(tInside inside, tFill fill, bool outline = true) {
        // Positions off the canvas count as outside, so a shape cut by the border gets an ink edge
        // there too.
        auto held = [&](int32_t x, int32_t y) {
            return x >= 0 && y >= 0 && x < mW && y < mH && inside(x + 0.5, y + 0.5);
        };
        for (int32_t y = 0; y < mH; ++y) {
            for (int32_t x = 0; x < mW; ++x) {
                if (!held(x, y)) continue;
                // Just the four direct neighbours count; a gap at a corner makes no edge. The test
                // asks the shape and not the pixels, so painting during the scan does not disturb
                // it. A shape one or two pixels wide becomes all ink and never shows its fill.
                const bool edge = !held(x - 1, y) || !held(x + 1, y) || !held(x, y - 1) ||
                                  !held(x, y + 1);
                Put(x, y, outline && edge ? kInk : fill(x + 0.5, y + 0.5));
            }
        }
    }
    // Fills without an outline. It serves thin rings and dots, which an outline would turn to ink
    // whatever their colour.
    template <typename tInside>
    void Solid(tInside inside, uint8_t colour) {
        Shape(inside, [colour](double, double) { return colour; }, false);
    }
    void Line(double x0, double y0, double x1, double y1, uint8_t c, double width = 1) {
        const double len = std::hypot(x1 - x0, y1 - y0);
        // Two samples per pixel of length leave no holes. The minimum of 1 keeps a line without
        // length from dividing by zero and still paints its point.
        const int32_t steps = std::max(1, static_cast<int32_t>(len * 2));
        for (int32_t i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            const double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
            // The width is spread across the line's shorter axis: 2 gives offsets -0.5 and 0.5, 3
            // gives -1, 0 and 1. At x 14.0 a width of 2 therefore covers columns 13 and 14. The
            // small addend keeps rounding from losing the last offset.
            for (double d = -(width - 1) / 2; d <= (width - 1) / 2 + 1e-9; d += 1)
                Put(static_cast<int32_t>(std::floor(x + (std::fabs(x1 - x0) < std::fabs(y1 - y0) ? d : 0))),
                    static_cast<int32_t>(std::floor(y + (std::fabs(x1 - x0) < std::fabs(y1 - y0) ? 0 : d))),
                    c);
        }
    }
    void Art(const char* const* rows, uint8_t flare = kInk) {
        for (int32_t y = 0; y < mH; ++y) {
            // The art must supply a string for every canvas row, top row first. A string may be
            // shorter than the canvas is wide, and the pixels after its end stay as they were.
            for (int32_t x = 0; x < mW && rows[y][x] != '\0'; ++x) {
                switch (rows[y][x]) {
                    case '#': Put(x, y, kInk); break;
                    case 'o': Put(x, y, kWhite); break;
                    case 'x': Put(x, y, kRedGrey); break;
                    case '+': Put(x, y, kMidGrey); break;
                    // The one letter whose colour the caller picks, so that a single drawing
                    // serves flares of different colours.
                    case 'f': Put(x, y, flare); break;
                    // Any other character leaves the pixel alone, so art can be laid over an
                    // existing picture.
                    default: break;
                }
            }
        }
    }
    // Writes the image in the registry's layout.
    void Store(uint8_t* out, int32_t bytesPerRow) const {
        // The output must have room for bytesPerRow times the height. Output row 0 takes the
        // canvas's bottom row.
        for (int32_t j = 0; j < mH; ++j) {
            const int32_t y = mH - 1 - j;
            uint8_t* row = out + j * bytesPerRow;
            for (int32_t x = 0; x < mW; ++x) {
                const uint8_t v = mPixels[y * mW + x];
                // An even column replaces the high nibble and an odd one the low nibble, the other
                // half of the byte being kept. This is the reverse of the nibble order that Ink
                // reads from the fonts.
                row[x / 2] = static_cast<uint8_t>(x % 2 == 0 ? (row[x / 2] & 0x0F) | v << 4
                                                             : (row[x / 2] & 0xF0) | v);
            }
            // The padding is filled with the transparent key, as a zero there would be ink. For a
            // width of 29 in 16 bytes these are pixels 29 to 31.
            for (int32_t x = mW; x < bytesPerRow * 2; ++x) {
                row[x / 2] = static_cast<uint8_t>(x % 2 == 0 ? (row[x / 2] & 0x0F) | kSymbolKey << 4
                                                             : (row[x / 2] & 0xF0) | kSymbolKey);
            }
        }
    }

private:
    int32_t mW;
    int32_t mH;
    // Row by row from the top, mW * mH values; the constructor fixes the size.
    std::vector<uint8_t> mPixels;
};

// ---- Aids to navigation (sets 20 and 27) ----------------------------------------------------

enum class tBody : uint8_t {
    // No body, for a topmark that stands alone. A body added to this list needs its outline in
    // _InBody and its matching height in _BodyTop.
    kNone,
    kConical,
    kCan,
    kSpherical,
    kPillar,
    kSpar,
    kBarrel,
    kSuper,
    kStake,
    kWithy,
    kTower,
    kLattice,
    kPile,
    kCairn,
    kBuoyant,
    kFloat,
    kVessel,
};

enum class tTop : uint8_t {
    kNone,
    kConeUp,
    kConeDown,
    kConesUp,
    kConesDown,
    kPointToPoint,
    kBaseToBase,
    kSphere,
    kSpheres,
    kCylinder,
    kXShape,
    kCross,
    kBoard,
    kRhombus,
    kTriangleUp,
    kTriangleDown,
    kSquare,
};

// The recipe for one aid: a body with its colour bands, a topmark and perhaps a ring. _AidDrawing
// fills it by position, so the order of the members matters, and the members it leaves out take
// the defaults here.
struct tAidDrawing {
    tBody body = tBody::kNone;
    // Colour codes from the top band to the bottom one; entries beyond count are not read.
    uint8_t colours[3] = {};
    // With 0 the body is filled white.
    int32_t count = 0;
    tTop top = tTop::kNone;
    uint8_t topColour = kBlack;
    bool ring = false;  // a mooring ring on top
};

// Maps a picture to its recipe. Bands are listed from the top, so the north beacon is black over
// yellow and the south beacon yellow over black. A topmark named without a colour is black.
tAidDrawing _AidDrawing(P picture) {
    switch (picture) {
        case P::kBeaconCardinal: return {tBody::kStake, {kBlack, kYellow}, 2};
        case P::kBeaconNorth: return {tBody::kStake, {kBlack, kYellow}, 2, tTop::kConesUp};
        case P::kBeaconEast: return {tBody::kStake, {kBlack, kYellow, kBlack}, 3, tTop::kBaseToBase};
        case P::kBeaconSouth: return {tBody::kStake, {kYellow, kBlack}, 2, tTop::kConesDown};
        case P::kBeaconWest:
            return {tBody::kStake, {kYellow, kBlack, kYellow}, 3, tTop::kPointToPoint};
        case P::kBeaconIsolated: return {tBody::kTower, {kBlack, kRed, kBlack}, 3, tTop::kSpheres};
        case P::kBeaconSafeWater: return {tBody::kTower, {kRed, kWhiteColour}, 2, tTop::kSphere, kRed};
        case P::kBeaconSpecial: return {tBody::kTower, {kYellow}, 1, tTop::kXShape, kYellow};
        case P::kBeaconPort: return {tBody::kStake, {kRed}, 1, tTop::kCylinder, kRed};
        case P::kBeaconStarboard: return {tBody::kStake, {kGreen}, 1, tTop::kConeUp, kGreen};
        case P::kBeaconStake: return {tBody::kStake};
        case P::kBeaconWithy: return {tBody::kWithy};
        case P::kBeaconTower: return {tBody::kTower};
        case P::kBeaconLattice: return {tBody::kLattice};
        case P::kBeaconPile: return {tBody::kPile};
        case P::kBeaconCairn: return {tBody::kCairn};
        case P::kBeaconBuoyant: return {tBody::kBuoyant};
        case P::kBeaconTowerPort: return {tBody::kTower, {kRed}, 1, tTop::kCylinder, kRed};
        case P::kBeaconTowerStarboard: return {tBody::kTower, {kGreen}, 1, tTop::kConeUp, kGreen};
        case P::kBuoyConical: return {tBody::kConical};
        case P::kBuoyCan: return {tBody::kCan};
        case P::kBuoySpherical: return {tBody::kSpherical};
        case P::kBuoyPillar: return {tBody::kPillar};
        case P::kBuoySpar: return {tBody::kSpar};
        case P::kBuoyBarrel: return {tBody::kBarrel};
        case P::kBuoySuper: return {tBody::kSuper};
        case P::kBuoyCardinal: return {tBody::kPillar, {kBlack, kYellow}, 2};
        case P::kBuoyNorth: return {tBody::kPillar, {kBlack, kYellow}, 2, tTop::kConesUp};
        case P::kBuoyEast:
            return {tBody::kPillar, {kBlack, kYellow, kBlack}, 3, tTop::kBaseToBase};
        case P::kBuoySouth: return {tBody::kPillar, {kYellow, kBlack}, 2, tTop::kConesDown};
        case P::kBuoyWest:
            return {tBody::kPillar, {kYellow, kBlack, kYellow}, 3, tTop::kPointToPoint};
        case P::kBuoyIsolated: return {tBody::kPillar, {kBlack, kRed, kBlack}, 3, tTop::kSpheres};
        case P::kBuoySafeWater:
            return {tBody::kSpherical, {kRed, kWhiteColour}, 2, tTop::kSphere, kRed};
        case P::kBuoySpecial: return {tBody::kPillar, {kYellow}, 1, tTop::kXShape, kYellow};
        case P::kBuoyInstallation: return {tBody::kSuper, {kYellow}, 1};
        case P::kBuoyPortCan: return {tBody::kCan, {kRed}, 1};
        case P::kBuoyStarboardCone: return {tBody::kConical, {kGreen}, 1};
        case P::kBuoyPortPillar: return {tBody::kPillar, {kRed}, 1, tTop::kCylinder, kRed};
        case P::kBuoyStarboardPillar: return {tBody::kPillar, {kGreen}, 1, tTop::kConeUp, kGreen};
        case P::kBuoyPortSpar: return {tBody::kSpar, {kRed}, 1, tTop::kCylinder, kRed};
        case P::kBuoyStarboardSpar: return {tBody::kSpar, {kGreen}, 1, tTop::kConeUp, kGreen};
        case P::kBuoyPreferredPort: return {tBody::kCan, {kRed, kGreen, kRed}, 3};
        case P::kBuoyPreferredStarboard: return {tBody::kConical, {kGreen, kRed, kGreen}, 3};
        case P::kMooringBarrelLight: return {tBody::kBarrel, {kRed}, 1, tTop::kNone, kBlack, true};
        case P::kMooringBarrelDark: return {tBody::kBarrel, {kBlack}, 1, tTop::kNone, kBlack, true};
        case P::kMooringCanBlack: return {tBody::kCan, {kBlack}, 1, tTop::kNone, kBlack, true};
        case P::kMooringCanLight: return {tBody::kCan, {kRed}, 1, tTop::kNone, kBlack, true};
        case P::kMooringCanGreen: return {tBody::kCan, {kGreen}, 1, tTop::kNone, kBlack, true};
        case P::kMooringSuper: return {tBody::kSuper, {kRed}, 1, tTop::kNone, kBlack, true};
        case P::kMooringFacility: return {tBody::kSpherical, {}, 0, tTop::kNone, kBlack, true};
        case P::kMooringSimple: return {tBody::kBarrel, {}, 0, tTop::kNone, kBlack, true};
        // The topmarks on their own: without a body, _DrawAid puts them at the height they would
        // have on a stake.
        case P::kTopConeUp: return {tBody::kNone, {}, 0, tTop::kConeUp};
        case P::kTopConeDown: return {tBody::kNone, {}, 0, tTop::kConeDown};
        case P::kTopConesUp: return {tBody::kNone, {}, 0, tTop::kConesUp};
        case P::kTopConesDown: return {tBody::kNone, {}, 0, tTop::kConesDown};
        case P::kTopConesPointToPoint: return {tBody::kNone, {}, 0, tTop::kPointToPoint};
        case P::kTopConesBaseToBase: return {tBody::kNone, {}, 0, tTop::kBaseToBase};
        case P::kTopSphere: return {tBody::kNone, {}, 0, tTop::kSphere};
        case P::kTopSpheres: return {tBody::kNone, {}, 0, tTop::kSpheres};
        case P::kTopCylinder: return {tBody::kNone, {}, 0, tTop::kCylinder};
        case P::kTopXShape: return {tBody::kNone, {}, 0, tTop::kXShape};
        case P::kTopCross: return {tBody::kNone, {}, 0, tTop::kCross};
        case P::kTopBoard: return {tBody::kNone, {}, 0, tTop::kBoard};
        case P::kTopRhombus: return {tBody::kNone, {}, 0, tTop::kRhombus};
        case P::kTopConeUpRed: return {tBody::kNone, {}, 0, tTop::kConeUp, kRed};
        case P::kTopConeUpGreen: return {tBody::kNone, {}, 0, tTop::kConeUp, kGreen};
        case P::kTopCylinderRed: return {tBody::kNone, {}, 0, tTop::kCylinder, kRed};
        case P::kTopCylinderGreen: return {tBody::kNone, {}, 0, tTop::kCylinder, kGreen};
        case P::kTopXShapeYellow: return {tBody::kNone, {}, 0, tTop::kXShape, kYellow};
        case P::kTopOther: return {tBody::kNone, {}, 0, tTop::kSquare};
        case P::kLightFloat: return {tBody::kFloat, {kRed}, 1};
        case P::kLightVessel: return {tBody::kVessel, {kRed}, 1};
        case P::kCairnLandmark: return {tBody::kCairn};
        case P::kDaymark: return {tBody::kStake, {}, 0, tTop::kBoard, kWhiteColour};
        case P::kDaymarkTriangleUp: return {tBody::kStake, {}, 0, tTop::kTriangleUp, kWhiteColour};
        case P::kDaymarkTriangleDown:
            return {tBody::kStake, {}, 0, tTop::kTriangleDown, kWhiteColour};
        // An unlisted picture has neither body nor topmark, and _DrawAid then paints just the
        // position mark.
        default: return {};
    }
}

// A body's half width and height (in pixels) relative to the canvas, and its outline.
struct tBodyFrame {
    // Canvas coordinates, so base is the lower and larger y. The height is a unit rather than a
    // limit: a stake reaches 1.3 times as high.
    double cx, base, halfWidth, height;
};

// Tells whether a point is in the body, with u running from -1 to 1 across the frame and v
// upwards. Several bodies are the union of a foot and a shaft, which Shape outlines as one figure.
bool _InBody(tBody body, const tBodyFrame& f, double x, double y) {
    const double u = (x - f.cx) / f.halfWidth;
    const double v = (f.base - y) / f.height;  // 0 at the base, 1 at the body's top
    if (v < 0) return false;
    // Keeps shafts at least 0.9 pixels to each side on small canvases. With a half width of 4.8
    // this is 0.1875, and a stake at 1.5 times that holds three columns: two become outline and
    // the middle one is left to show the colour.
    const double thin = std::max(0.16, 0.9 / f.halfWidth);
    switch (body) {
        // The half width falls from 1 at the base to 0.05 at the tip, so the point does not
        // disappear between pixel centres.
        case tBody::kConical: return v <= 1 && std::fabs(u) <= 0.95 * (1 - v) + 0.05;
        case tBody::kCan: return v <= 0.9 && std::fabs(u) <= 0.75;
        // The centre lies on the base line and points below it were refused above, so a dome
        // remains, reaching v = sqrt(0.85 / 1.1), about 0.88.
        case tBody::kSpherical: return u * u + v * v * 1.1 <= 0.85;
        case tBody::kPillar:
            return (v <= 0.2 && std::fabs(u) <= 0.9) || (v <= 1.15 && std::fabs(u) <= 0.55 - 0.25 * v);
        case tBody::kSpar: return (v <= 0.15 && std::fabs(u) <= 0.6) || (v <= 1.25 && std::fabs(u) <= thin * 1.6);
        // An ellipse centred at v 0.35 with a half height of about 0.35, so it rests on the base
        // and ends near 0.7.
        case tBody::kBarrel: return u * u / 0.8 + (v - 0.35) * (v - 0.35) / 0.12 <= 1;
        case tBody::kSuper:
            return (v <= 0.4 && std::fabs(u) <= 1.0) || (v <= 0.9 && std::fabs(u) <= thin * 1.5);
        case tBody::kStake: return v <= 1.3 && std::fabs(u) <= thin * 1.5;
        case tBody::kWithy: return v <= 1.3 && std::fabs(u) <= thin;
        case tBody::kTower: return v <= 1.25 && std::fabs(u) <= 0.6 - 0.25 * v;
        case tBody::kLattice: return v <= 1.25 && std::fabs(u) <= 0.7 - 0.35 * v;
        case tBody::kPile: return v <= 1.1 && std::fabs(u) <= 0.35;
        case tBody::kCairn: return v <= 0.7 && std::fabs(u) <= 0.9 * (1 - v / 0.7) + 0.1;
        case tBody::kBuoyant:
            return (v <= 0.3 && u * u + (v - 0.15) * (v - 0.15) * 8 <= 0.5) ||
                   (v <= 1.25 && std::fabs(u) <= thin * 1.5);
        case tBody::kFloat:
            return (v <= 0.35 && std::fabs(u) <= 1 - v) || (v <= 1.0 && std::fabs(u) <= thin * 1.5);
        case tBody::kVessel:
            return (v <= 0.35 && std::fabs(u) <= 1.1 - v) || (v <= 1.0 && std::fabs(u) <= thin * 1.5) ||
                   (v > 0.8 && v <= 1.0 && std::fabs(u) <= 0.3);
        default: return false;
    }
}

// The height above the base that a body reaches, relative to its frame height.
double _BodyTop(tBody body) {
    // These values have to follow the v limits in _InBody. _DrawAid spreads the colour bands over
    // this height and stands the ring and topmark on it, so a mismatch would shift the bands and
    // leave a gap or an overlap.
    switch (body) {
        case tBody::kConical: return 1.0;
        case tBody::kCan: return 0.9;
        case tBody::kSpherical: return 0.88;
        case tBody::kPillar: return 1.15;
        case tBody::kSpar:
        case tBody::kTower:
        case tBody::kLattice:
        case tBody::kBuoyant: return 1.25;
        case tBody::kBarrel: return 0.7;
        case tBody::kSuper: return 0.9;
        case tBody::kStake:
        case tBody::kWithy: return 1.3;
        case tBody::kPile: return 1.1;
        case tBody::kCairn: return 0.7;
        case tBody::kFloat:
        case tBody::kVessel: return 1.0;
        default: return 0.55;
    }
}

// Tests a point against the topmark in its own box, which lets one set of formulas serve both
// canvas sizes.
bool _InTop(tTop top, double u, double w) {
    // u across (-1 to 1), w up (0 to 1) in the topmark's box.
    if (w < 0 || w > 1 || std::fabs(u) > 1) return false;
    const double au = std::fabs(u);
    switch (top) {
        case tTop::kConeUp:
        // Full width at the bottom of the box and a point at its top; the next pair is the same
        // upside down.
        case tTop::kTriangleUp: return au <= 1 - w;
        case tTop::kConeDown:
        case tTop::kTriangleDown: return au <= w;
        // Two cones, one in each half of the box, both with the point up. At w 0.25 and again at
        // 0.75 the half width is 0.5.
        case tTop::kConesUp: return w < 0.5 ? au <= 1 - 2 * w : au <= 1 - 2 * (w - 0.5);
        case tTop::kConesDown: return w < 0.5 ? au <= 2 * w : au <= 2 * (w - 0.5);
        // The addend leaves a narrow waist where the points meet, at w 0.5, so the two cones stay
        // joined.
        case tTop::kPointToPoint: return au <= std::fabs(2 * w - 1) + 0.05;
        case tTop::kBaseToBase: return au <= 1 - std::fabs(2 * w - 1);
        case tTop::kSphere: return u * u + (2 * w - 1) * (2 * w - 1) <= 0.8;
        case tTop::kSpheres: {
            // a is zero at w 0.25 and b at w 0.75, the centres of the two balls. Each reaches
            // about 0.23 up and down, which leaves a slight gap between them.
            const double a = 4 * w - 1, b = 4 * w - 3;
            return u * u * 0.25 + a * a * 0.25 <= 0.22 || u * u * 0.25 + b * b * 0.25 <= 0.22;
        }
        case tTop::kCylinder: return au <= 0.6 && w <= 0.95;
        // Two diagonal strokes, u = 2w - 1 and its mirror image, 0.35 to either side.
        case tTop::kXShape: return std::fabs(u - (2 * w - 1)) < 0.35 || std::fabs(u + (2 * w - 1)) < 0.35;
        // The horizontal bar sits at w 0.62, a little above the middle.
        case tTop::kCross: return au < 0.22 || std::fabs(w - 0.62) < 0.14;
        case tTop::kBoard: return au <= 0.85 && w >= 0.1 && w <= 0.9;
        case tTop::kRhombus: return au <= 0.7 * (1 - std::fabs(2 * w - 1));
        case tTop::kSquare: return au <= 0.5 && w >= 0.2 && w <= 0.8;
        default: return false;
    }
}

// Paints from the bottom up: body, extras of the body, ring, topmark and last the position mark.
// All sizes come from the canvas, so the same code serves 32 by 28 and 24 by 15 pixels.
void _DrawAid(tCanvas& c, P picture) {
    const tAidDrawing d = _AidDrawing(picture);
    const double w = c.W(), h = c.H();
    // The position: a small circle at the bottom centre.
    const double cx = std::floor(w / 2) + 0.5;
    const double base = h - 2;
    const double topBox = std::max(4.0, std::round(h * 0.28));
    // The height is chosen so that the tallest body, at 1.3, leaves room for the topmark. On 28
    // rows the base is 26 and the topmark box 8, so the height is 17 / 1.3 and a stake ends at y
    // 9, with the box from 8 up to 0.
    const tBodyFrame frame{cx, base, w * 0.2, (h - topBox - 3) / 1.3};
    double bodyTop = base;
    if (d.body != tBody::kNone) {
        auto band = [&](double, double y) -> uint8_t {
            // This also protects the clamp below, whose upper limit would be -1 for a count of 0.
            if (d.count == 0) return kWhite;
            const double top = base - _BodyTop(d.body) * frame.height;
            // The share of the way down the body picks the band. For a stake from y 9 to 26 with
            // two colours, y 15.5 gives 0.76 and so band 0, y 20.5 gives 1.35 and so band 1. The
            // clamp holds points at the very ends in range.
            const int32_t i = std::clamp(static_cast<int32_t>((y - top) / (base - top) * d.count), 0,
                                         d.count - 1);
            return _Grey(d.colours[i]);
        };
        c.Shape([&](double x, double y) { return _InBody(d.body, frame, x, y); }, band);
        bodyTop = base - _BodyTop(d.body) * frame.height;
        if (d.body == tBody::kLattice) {
            // Two crossed braces over the tower's white fill.
            c.Line(cx - frame.halfWidth * 0.6, base, cx + frame.halfWidth * 0.3, bodyTop + 1, kInk);
            c.Line(cx + frame.halfWidth * 0.6, base, cx - frame.halfWidth * 0.3, bodyTop + 1, kInk);
        }
        if (d.body == tBody::kWithy) {
            // Two twigs spreading from just below the top to 3 pixels on either side.
            c.Line(cx, bodyTop + 2, cx - 3, bodyTop - 1, kInk);
            c.Line(cx, bodyTop + 2, cx + 3, bodyTop - 1, kInk);
        }
        if (d.body == tBody::kFloat || d.body == tBody::kVessel) {
            // The light at the masthead.
            c.Solid([&](double x, double y) { return std::hypot(x - cx, y - bodyTop) <= 1.6; },
                    kInk);
        }
    } else {
        // A topmark alone sits where it sits on a beacon's stake, at the top of the image.
        bodyTop = base - (h - topBox - 3);
    }
    if (d.ring) {
        // The inside is filled with the transparent key, so the ring is open and also wipes out
        // what the body painted there.
        c.Shape([&](double x, double y) { return std::hypot(x - cx, y - (bodyTop - 2)) <= 2.2; },
                [](double, double) { return kSymbolKey; });
    }
    if (d.top != tTop::kNone) {
        const double boxBottom = bodyTop - 1;
        // For the tallest body the box just reaches the top row; the limit keeps rounding from
        // pushing it above the canvas.
        const double boxTop = std::max(0.0, boxBottom - topBox);
        // The narrower of two limits, one from the width and one from the box height: 4.8 pixels
        // on the large canvas, 2.4 on the small one.
        const double half = std::min(w * 0.17, topBox * 0.6);
        // A short stalk joins the body to the topmark, which is painted over its upper end.
        c.Line(cx - 0.5, bodyTop, cx - 0.5, boxBottom, kInk);
        c.Shape(
            [&](double x, double y) {
                return _InTop(d.top, (x - cx) / half, (boxBottom - y) / (boxBottom - boxTop));
            },
            [&](double, double) { return _Grey(d.topColour); });
    }
    // The position mark.
    c.Put(static_cast<int32_t>(cx) - 1, static_cast<int32_t>(h) - 1, kInk);
    c.Put(static_cast<int32_t>(cx), static_cast<int32_t>(h) - 1, kInk);
    c.Put(static_cast<int32_t>(cx) + 1, static_cast<int32_t>(h) - 1, kInk);
}

// The others of set 20: radar, radio, fog signal, reflectors and transponders, drawn about the
// position at the bottom centre.
void _DrawSignal(tCanvas& c, P picture) {
    // The same axis and base line as in _DrawAid, so both kinds of picture share one hot spot.
    const double cx = std::floor(c.W() / 2.0) + 0.5, base = c.H() - 2;
    auto ring = [&](double r, double y0) {
        // Points within 0.6 of the radius give a closed line about one pixel wide.
        c.Solid([&](double x, double y) { return std::fabs(std::hypot(x - cx, y - y0) - r) < 0.6; },
                kInk);
    };
    switch (picture) {
        case P::kRadarStation:
            ring(8, base - 9);
            ring(4, base - 9);
            c.Solid([&](double x, double y) { return std::hypot(x - cx, y - (base - 9)) <= 1.5; },
                    kInk);
            break;
        case P::kRadioStation:
            ring(9, base - 10);
            c.Line(cx, base, cx, base - 20, kInk);
            c.Line(cx - 4, base, cx, base - 12, kInk);
            c.Line(cx + 4, base, cx, base - 12, kInk);
            break;
        case P::kFogSignal:
            // Four arcs, with radii 5, 9, 13 and 17, spreading from the position.
            for (double r = 5; r <= 17; r += 4) {
                c.Solid(
                    [&](double x, double y) {
                        // The y difference is reversed so that angles grow upwards. The range from
                        // 0.5 to 1.6 radians runs from about 29 degrees above the right to just
                        // past the vertical.
                        const double a = std::atan2(base - y, x - cx);
                        return std::fabs(std::hypot(x - cx, y - base) - r) < 0.6 && a > 0.5 &&
                               a < 1.6;
                    },
                    kInk);
            }
            break;
        case P::kRadarReflector:
            c.Line(cx - 6, base - 14, cx + 6, base - 2, kInk);
            c.Line(cx + 6, base - 14, cx - 6, base - 2, kInk);
            c.Line(cx, base - 16, cx, base, kInk);
            break;
        case P::kTransponder:
            ring(9, base - 9);
            for (int32_t k = 0; k < 4; ++k) {
                // The diagonals at 45, 135, 225 and 315 degrees; the short strokes start one pixel
                // outside the ring.
                const double a = k * std::numbers::pi / 2 + std::numbers::pi / 4;
                c.Line(cx + 10 * std::cos(a), base - 9 - 10 * std::sin(a), cx + 13 * std::cos(a),
                       base - 9 - 13 * std::sin(a), kInk, 2);
            }
            break;
        case P::kRetroReflector:
            c.Shape([&](double x, double y) { return std::fabs(x - cx) <= 4 && y >= base - 9 && y <= base; },
                    [](double, double) { return kWhite; });
            c.Line(cx - 3, base - 8, cx + 3, base - 1, kInk);
            break;
        default: break;
    }
    c.Put(static_cast<int32_t>(cx), c.H() - 1, kInk);
}

void _DrawAidSet(tCanvas& c, const tAidPicture* pictures, int32_t index) {
    // The index is not checked; _Built keeps it below the image count of the set.
    const P picture = pictures[index];
    switch (picture) {
        // An empty place in the set stays a wholly transparent image.
        case P::kNone: return;
        case P::kRadarStation:
        case P::kRadioStation:
        case P::kFogSignal:
        case P::kRadarReflector:
        case P::kTransponder:
        case P::kRetroReflector: _DrawSignal(c, picture); return;
        default: _DrawAid(c, picture); return;
    }
}

// ---- Landmarks and default symbols (set 22) -------------------------------------------------

enum class tGlyph : uint8_t {
    // This type and the tGlyph of RasterText.cpp do not clash, as both live in unnamed namespaces.
    // The switch in _DrawGlyph has no default, so a value without a case would give an empty
    // image.
    kPositionCircle,
    kControlTriangle,
    kBuilding,
    kCoastguard,
    kChurch,
    kChimney,
    kDot,
    kCairn,
    kTriangleOutline,
    kPole,
    kCircleDot,
    kDish,
    kSquareOutline,
    kFlagstaff,
    kFlareStack,
    kFort,
    kFishTrap,
    kLatticeTower,
    kDiamondOutline,
    kPlus,
    kTriangleUp,
    kMonumentCircle,
    kTriangleDown,
    kMarineFarm,
    kQuarry,
    kObelisk,
    kRing,
    kSmallSquare,
    kMinaret,
    kRadioMast,
    kMast,
    kControlTriangleOutline,
    kDoubleCircle,
    kPilot,
    kHalfCircle,
    kRescue,
    kStar,
    kSignalStation,
    kSmallTriangle,
    kSmallCircle,
    kIndustry,
    kTemple,
    kTank,
    kCylinderTank,
    kControlTriangleFilled,
    kRadioTower,
    kTower,
    kElevator,
    kWindMotor,
    kWindmill,
};

// The position in the list is the image number, so the order is part of the set's contract. The 52
// entries must match the count in kSets; two figures occur twice, kRing at 26 and 49 and
// kSmallSquare at 27 and 35. A missing entry at the end would silently become kPositionCircle.
constexpr tGlyph kSet22Glyphs[52] = {
    tGlyph::kPositionCircle, tGlyph::kControlTriangle, tGlyph::kBuilding, tGlyph::kCoastguard,
    tGlyph::kChurch, tGlyph::kChimney, tGlyph::kDot, tGlyph::kCairn, tGlyph::kTriangleOutline,
    tGlyph::kPole, tGlyph::kCircleDot, tGlyph::kDish, tGlyph::kSquareOutline, tGlyph::kFlagstaff,
    tGlyph::kFlareStack, tGlyph::kFort, tGlyph::kFishTrap, tGlyph::kLatticeTower,
    tGlyph::kDiamondOutline, tGlyph::kPlus, tGlyph::kTriangleUp, tGlyph::kMonumentCircle,
    tGlyph::kTriangleDown, tGlyph::kMarineFarm, tGlyph::kQuarry, tGlyph::kObelisk, tGlyph::kRing,
    tGlyph::kSmallSquare, tGlyph::kMinaret, tGlyph::kRadioMast, tGlyph::kMast,
    tGlyph::kControlTriangleOutline, tGlyph::kDoubleCircle, tGlyph::kPilot, tGlyph::kHalfCircle,
    tGlyph::kSmallSquare, tGlyph::kRescue, tGlyph::kStar, tGlyph::kSignalStation,
    tGlyph::kSmallTriangle, tGlyph::kSmallCircle, tGlyph::kIndustry, tGlyph::kTemple,
    tGlyph::kTank, tGlyph::kCylinderTank, tGlyph::kControlTriangleFilled, tGlyph::kRadioTower,
    tGlyph::kTower, tGlyph::kElevator, tGlyph::kRing, tGlyph::kWindMotor, tGlyph::kWindmill,
};

// Draws one figure of set 22 with fixed pixel measures for its canvas of 29 by 33. The small
// helpers below hold the repeated shapes, and parts painted later cover earlier ones.
void _DrawGlyph(tCanvas& c, tGlyph glyph) {
    // The position is the canvas's centre (14.5, 16.5) in pixel centres.
    const double cx = 14.5, cy = 16.5;
    auto disc = [&](double x0, double y0, double r, uint8_t colour) {
        c.Solid([&](double x, double y) { return std::hypot(x - x0, y - y0) <= r; }, colour);
    };
    // A line about one pixel wide that leaves its inside untouched, unlike outlined, which fills
    // it.
    auto circle = [&](double x0, double y0, double r) {
        c.Solid([&](double x, double y) { return std::fabs(std::hypot(x - x0, y - y0) - r) < 0.6; },
                kInk);
    };
    auto outlined = [&](auto inside, uint8_t fill) {
        c.Shape(inside, [fill](double, double) { return fill; });
    };
    auto triangle = [&](double size, bool up, uint8_t fill) {
        outlined(
            [&](double x, double y) {
                // v is 0 at the flat side and 1 at the point, whichever way the triangle faces.
                // Size 14 gives 14 pixels of height and 8.4 to each side at the flat end.
                const double v = up ? (cy + size * 0.5 - y) / size : (y - (cy - size * 0.5)) / size;
                return v >= 0 && v <= 1 && std::fabs(x - cx) <= size * 0.6 * (1 - v);
            },
            fill);
    };
    switch (glyph) {
        case tGlyph::kPositionCircle:
            circle(cx, cy, 4);
            disc(cx, cy, 1, kInk);
            break;
        case tGlyph::kControlTriangle:
        case tGlyph::kControlTriangleOutline:
        case tGlyph::kControlTriangleFilled:
            triangle(14, true, glyph == tGlyph::kControlTriangleFilled ? kInk : kWhite);
            // The dot goes on after the triangle and is grey in the filled form, where ink would
            // not show.
            disc(cx, cy + 1, 1.2, glyph == tGlyph::kControlTriangle ? kInk : kMidGrey);
            break;
        case tGlyph::kBuilding:
            // Both limits are included, so 6 and 5 to each side make 13 by 11 pixels.
            outlined([&](double x, double y) { return std::fabs(x - cx) <= 6 && std::fabs(y - cy) <= 5; },
                     kInk);
            break;
        case tGlyph::kCoastguard:
            outlined([&](double x, double y) { return std::fabs(x - cx) <= 7 && y >= cy - 3 && y <= cy + 6; },
                     kWhite);
            c.Line(cx, cy - 3, cx, cy - 12, kInk);
            outlined([&](double x, double y) { return x >= cx && x <= cx + 6 && y >= cy - 12 && y <= cy - 8; },
                     kRedGrey);
            break;
        case tGlyph::kChurch: c.Art(symbol_art::kChurch); break;
        case tGlyph::kChimney: c.Art(symbol_art::kChimney); break;
        case tGlyph::kMinaret: c.Art(symbol_art::kMinaret); break;
        case tGlyph::kWindmill: c.Art(symbol_art::kWindmill); break;
        case tGlyph::kDot: disc(cx, cy, 2, kInk); break;
        case tGlyph::kCairn:
            outlined(
                [&](double x, double y) {
                    // The half width grows by 0.9 a row from the point at cy - 6 to 9 at the foot.
                    return y <= cy + 4 && y >= cy - 6 && std::fabs(x - cx) <= (y - (cy - 6)) * 0.9;
                },
                kMidGrey);
            break;
        case tGlyph::kTriangleOutline: triangle(12, true, kWhite); break;
        case tGlyph::kPole:
            // cx - 0.5 is the border between two columns, so a width of 2 lands on columns 13 and
            // 14.
            c.Line(cx - 0.5, cy + 6, cx - 0.5, cy - 8, kInk, 2);
            c.Line(cx - 5, cy - 8, cx + 4, cy - 8, kInk, 2);
            break;
        case tGlyph::kCircleDot:
            circle(cx, cy, 6);
            disc(cx, cy, 1.5, kInk);
            break;
        case tGlyph::kDish:
            c.Solid([&](double x, double y) {
                // The lower half of a circle centred 10 above the position. Its lowest point is at
                // cy - 2, where the support begins.
                return std::fabs(std::hypot(x - cx, y - (cy - 10)) - 8) < 0.7 && y > cy - 10; }, kInk);
            c.Line(cx - 0.5, cy - 2, cx - 0.5, cy + 6, kInk, 2);
            c.Line(cx - 5, cy + 6, cx + 4, cy + 6, kInk);
            break;
        case tGlyph::kSquareOutline:
            outlined([&](double x, double y) { return std::fabs(x - cx) <= 6 && std::fabs(y - cy) <= 6; },
                     kWhite);
            break;
        case tGlyph::kFlagstaff:
            c.Line(cx - 0.5, cy + 7, cx - 0.5, cy - 10, kInk);
            outlined([&](double x, double y) { return x >= cx && x <= cx + 8 && y >= cy - 10 && y <= cy - 4; },
                     kMidGrey);
            disc(cx, cy + 7, 1.5, kInk);
            break;
        case tGlyph::kFlareStack:
            c.Line(cx - 0.5, cy + 8, cx - 0.5, cy - 4, kInk, 3);
            outlined([&](double x, double y) {
                // v runs from 0 at the stack's mouth to 1 nine pixels higher. The sine makes the
                // flame 4 to each side in the middle and half a pixel at both ends.
                const double v = (cy - 4 - y) / 9;
                return v >= 0 && v <= 1 && std::fabs(x - cx) <= 3.5 * std::sin(v * std::numbers::pi) + 0.5; },
                kYellowGrey);
            break;
        case tGlyph::kFort:
            outlined([&](double x, double y) {
                const bool wall = std::fabs(x - cx) <= 8 && y >= cy - 4 && y <= cy + 6;
                const bool merlon = std::fabs(x - cx) <= 8 && y >= cy - 7 && y < cy - 4 &&
                                    static_cast<int32_t>(x - cx + 8) % 4 < 2;
                return wall || merlon; }, kWhite);
            break;
        case tGlyph::kFishTrap:
            circle(cx, cy, 7);
            c.Line(cx - 5, cy - 5, cx + 5, cy + 5, kInk);
            c.Line(cx + 5, cy - 5, cx - 5, cy + 5, kInk);
            break;
        case tGlyph::kLatticeTower:
        case tGlyph::kRadioTower:
            c.Line(cx - 6, cy + 9, cx, cy - 10, kInk);
            c.Line(cx + 6, cy + 9, cx, cy - 10, kInk);
            c.Line(cx - 4, cy + 3, cx + 3, cy - 3, kInk);
            c.Line(cx + 4, cy + 3, cx - 3, cy - 3, kInk);
            // The radio tower is the lattice tower with a circle round its top.
            if (glyph == tGlyph::kRadioTower) {
                circle(cx, cy - 10, 4);
            }
            break;
        case tGlyph::kDiamondOutline:
            outlined([&](double x, double y) { return std::fabs(x - cx) + std::fabs(y - cy) <= 7; }, kWhite);
            break;
        case tGlyph::kPlus:
            c.Line(cx - 6, cy - 0.5, cx + 6, cy - 0.5, kInk, 2);
            c.Line(cx - 0.5, cy - 6, cx - 0.5, cy + 6, kInk, 2);
            break;
        case tGlyph::kTriangleUp: triangle(12, true, kInk); break;
        case tGlyph::kTriangleDown: triangle(12, false, kInk); break;
        case tGlyph::kMonumentCircle:
            // Largest disc first: white and ink then cover the middle in turn and leave a ring
            // with a dot. Any other order would hide the smaller discs.
            disc(cx, cy, 5, kInk);
            disc(cx, cy, 3, kWhite);
            disc(cx, cy, 1, kInk);
            break;
        case tGlyph::kMarineFarm:
            outlined([&](double x, double y) { return std::fabs(x - cx) <= 9 && std::fabs(y - cy) <= 6; },
                     kWhite);
            // Three waves, at cy - 3, cy and cy + 3. The steps are exact in binary, so the last
            // one is not lost.
            for (double y = cy - 3; y <= cy + 3; y += 3)
                c.Solid([&](double px, double py) {
                    // Each wave swings one pixel up and down and repeats about every 5 pixels.
                    return std::fabs(px - cx) <= 6 && std::fabs(py - (y + std::sin((px - cx) * 1.2))) < 0.6; },
                        kInk);
            break;
        case tGlyph::kQuarry:
            c.Line(cx - 7, cy - 7, cx + 7, cy + 7, kInk, 2);
            c.Line(cx + 7, cy - 7, cx - 7, cy + 7, kInk, 2);
            break;
        case tGlyph::kObelisk:
            outlined([&](double x, double y) {
                const double v = (cy + 8 - y) / 18;
                return v >= 0 && v <= 1 && std::fabs(x - cx) <= 3.5 * (1 - v) + 0.5; }, kWhite);
            c.Line(cx - 6, cy + 8, cx + 5, cy + 8, kInk);
            break;
        case tGlyph::kRing: circle(cx, cy, 5); break;
        case tGlyph::kSmallSquare:
            outlined([&](double x, double y) { return std::fabs(x - cx) <= 3 && std::fabs(y - cy) <= 3; },
                     kInk);
            break;
        case tGlyph::kRadioMast:
        case tGlyph::kMast:
            c.Line(cx - 0.5, cy + 9, cx - 0.5, cy - 11, kInk);
            c.Line(cx - 6, cy + 9, cx, cy - 4, kInk);
            c.Line(cx + 6, cy + 9, cx, cy - 4, kInk);
            if (glyph == tGlyph::kRadioMast) {
                c.Solid([&](double x, double y) {
                    const double r = std::hypot(x - cx, y - (cy - 11));
                    // The last condition keeps the half above the mast's top, so the waves appear
                    // to leave it upwards.
                    return (std::fabs(r - 4) < 0.6 || std::fabs(r - 7) < 0.6) && y < cy - 11; }, kInk);
            }
            break;
        case tGlyph::kDoubleCircle:
            circle(cx, cy, 7);
            circle(cx, cy, 4);
            break;
        case tGlyph::kPilot:
            // The factor 1.6 narrows the diamond to about 5.6 to each side while it is 9 high
            // above and below.
            outlined([&](double x, double y) { return std::fabs(x - cx) * 1.6 + std::fabs(y - cy) <= 9; },
                     kRedGrey);
            break;
        case tGlyph::kHalfCircle:
            // The flat side is on top, because y grows downwards and the lower half is kept.
            outlined([&](double x, double y) { return y >= cy - 1 && std::hypot(x - cx, y - (cy - 1)) <= 7; },
                     kMidGrey);
            break;
        case tGlyph::kRescue:
            outlined([&](double x, double y) { return std::fabs(x - cx) <= 7 && std::fabs(y - cy) <= 7; },
                     kWhite);
            c.Line(cx - 5, cy - 0.5, cx + 5, cy - 0.5, kRedGrey, 3);
            c.Line(cx - 0.5, cy - 5, cx - 0.5, cy + 5, kRedGrey, 3);
            break;
        case tGlyph::kStar:
            c.Solid([&](double x, double y) {
                const double a = std::atan2(y - cy, x - cx), r = std::hypot(x - cx, y - cy);
                // The cosine of 2.5 times the angle reaches full size at five angles 72 degrees
                // apart, so the radius swings between 3 and 7 with five points, one of them to the
                // right. The cube makes the points slender.
                return r <= 3 + 4 * std::pow(std::fabs(std::cos(2.5 * a)), 3); }, kInk);
            break;
        case tGlyph::kSignalStation:
            circle(cx, cy + 3, 5);
            c.Line(cx - 0.5, cy - 2, cx - 0.5, cy - 11, kInk);
            outlined([&](double x, double y) { return x >= cx && x <= cx + 6 && y >= cy - 11 && y <= cy - 7; },
                     kInk);
            break;
        case tGlyph::kSmallTriangle: triangle(7, true, kInk); break;
        case tGlyph::kSmallCircle: disc(cx, cy, 3, kInk); break;
        case tGlyph::kIndustry:
            outlined([&](double x, double y) {
                // Hall and chimney are one shape, so no outline is drawn where they meet.
                return (std::fabs(x - cx) <= 8 && y >= cy - 2 && y <= cy + 6) ||
                       (x >= cx + 3 && x <= cx + 6 && y >= cy - 9 && y <= cy + 6); }, kWhite);
            break;
        case tGlyph::kTemple:
            outlined([&](double x, double y) {
                return (std::fabs(x - cx) <= 6 && y >= cy - 2 && y <= cy + 6) ||
                       (y >= cy - 8 && y < cy - 2 && std::fabs(x - cx) <= 9 - (cy - 2 - y)); }, kWhite);
            break;
        case tGlyph::kTank:
            disc(cx, cy, 6, kInk);
            disc(cx, cy, 4, kMidGrey);
            break;
        case tGlyph::kCylinderTank:
            outlined([&](double x, double y) {
                return std::fabs(x - cx) <= 6 && y >= cy - 6 && y <= cy + 6; }, kMidGrey);
            c.Solid([&](double x, double y) {
                // Dividing by 6 and 2 turns the ellipse into a unit circle, drawn on the tank's
                // upper edge as its lid.
                return std::fabs(std::hypot((x - cx) / 6, (y - (cy - 6)) / 2) - 1) < 0.15; }, kInk);
            break;
        case tGlyph::kTower:
            outlined([&](double x, double y) {
                const double v = (cy + 9 - y) / 18;
                return v >= 0 && v <= 1 && std::fabs(x - cx) <= 5 - 2.5 * v; }, kWhite);
            disc(cx, cy + 3, 1.2, kInk);
            break;
        case tGlyph::kElevator:
            outlined([&](double x, double y) { return std::fabs(x - cx) <= 4 && y >= cy - 10 && y <= cy + 8; },
                     kWhite);
            c.Line(cx - 4, cy - 3, cx + 4, cy - 3, kInk);
            break;
        case tGlyph::kWindMotor:
            c.Line(cx - 0.5, cy + 9, cx - 0.5, cy - 3, kInk);
            for (int32_t k = 0; k < 3; ++k) {
                // Blades at 90, 210 and 330 degrees; the minus below turns the upward angle into
                // the canvas's downward y.
                const double a = std::numbers::pi / 2 + k * 2 * std::numbers::pi / 3;
                c.Line(cx, cy - 3, cx + 9 * std::cos(a), cy - 3 - 9 * std::sin(a), kInk, 2);
            }
            break;
    }
}

// ---- Traffic arrows (set 26) ----------------------------------------------------------------

void _DrawArrow(tCanvas& c, double bearing, bool both) {
    // The middle of the canvas of 30 by 29 pixels.
    const double cx = 15, cy = 14.5;
    const double a = bearing * std::numbers::pi / 180;
    // The bearing runs clockwise from the top: 0 gives (0, -1) and 90 gives (1, 0).
    const double dx = std::sin(a), dy = -std::cos(a);  // canvas y runs down
    const double len = 12;
    const double tipX = cx + dx * len, tipY = cy + dy * len;
    const double tailX = cx - dx * len, tailY = cy - dy * len;
    c.Line(tailX, tailY, tipX, tipY, kInk, 2);
    auto head = [&](double x, double y, double ux, double uy) {
        // The direction turned by a right angle, along which the bars of the head are laid.
        const double px = -uy, py = ux;
        // The head is a stack of bars from the tip backwards, up to 3.6 to each side after 6
        // pixels. Half steps close the holes that whole steps could leave on slanted arrows.
        for (double s = 0; s <= 6; s += 0.5) {
            const double bx = x - ux * s, by = y - uy * s;
            c.Line(bx + px * s * 0.6, by + py * s * 0.6, bx - px * s * 0.6, by - py * s * 0.6, kInk);
        }
    };
    head(tipX, tipY, dx, dy);
    if (both) head(tailX, tailY, -dx, -dy);
}

void _DrawTrafficSet(tCanvas& c, int32_t index) {
    const double cx = 15, cy = 14.5;
    // Both of these images are a plain circle; 25 adds the strokes of a letter R inside it.
    if (index == 0 || index == 25) {
        c.Solid([&](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - 9) < 0.7; },
                kInk);
        if (index == 25) {
            c.Line(cx - 4, cy + 5, cx - 4, cy - 5, kInk, 2);
            c.Line(cx - 4, cy - 5, cx + 2, cy - 5, kInk);
            c.Line(cx + 2, cy - 5, cx + 4, cy - 3, kInk);
            c.Line(cx + 4, cy - 3, cx + 2, cy, kInk);
            c.Line(cx - 4, cy, cx + 2, cy, kInk);
            c.Line(cx, cy, cx + 4, cy + 5, kInk);
        }
        return;
    }
    if (index <= 16) {
        // Images 1 to 16 point from 11.25 to 348.75 degrees in steps of 22.5, each in the middle
        // of its sector.
        _DrawArrow(c, (index - 1) * 22.5 + 11.25, false);
    } else {
        // Images 17 to 24 cover 11.25 to 168.75 degrees. Eight are enough, because an arrow with
        // two heads looks the same after half a turn.
        _DrawArrow(c, (index - 17) * 22.5 + 11.25, true);
    }
}

// ---- Rocks, wrecks and obstructions (sets 25 and 23) -----------------------------------------

void _DrawDanger(tCanvas& c, int32_t index, bool large) {
    // The middle falls between two columns here, as both widths, 28 and 14, are even.
    const double cx = c.W() / 2.0, cy = c.H() / 2.0;
    const double r = large ? 8 : 4.5;
    auto dotted = [&](double radius) {
        c.Solid(
            [&](double x, double y) {
                const double d = std::hypot(x - cx, y - cy);
                const double a = std::atan2(y - cy, x - cx);
                // The angle is cut into pieces of 0.6 radians, the first half of each inked, which
                // gives about ten dots. The added two turns make it positive, since fmod keeps the
                // sign and negative angles would all pass the test.
                return std::fabs(d - radius) < 0.6 && std::fmod(a + 4 * std::numbers::pi, 0.6) < 0.3;
            },
            kInk);
    };
    // Index meaning by set: 25 large: 0 obstruction, 1 point of interest wreck, 2 to 5 rocks by
    // water level, 6 to 8 wrecks; 23 small: 0 obstruction, 1 to 4 rocks, 5 to 7 wrecks.
    const int32_t meaning = large ? index : (index == 0 ? 0 : index + 1);
    switch (meaning) {
        case 0:
            dotted(r);
            c.Solid([&](double x, double y) { return std::hypot(x - cx, y - cy) <= r * 0.25; }, kInk);
            break;
        case 1:
            c.Solid([&](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r) < 0.7; },
                    kInk);
            c.Line(cx - r * 0.7, cy, cx + r * 0.7, cy, kInk);
            c.Line(cx, cy - r * 0.5, cx, cy + r * 0.5, kInk);
            break;
        case 2:  // a rock of unknown level: a plus in a dotted circle
            dotted(r);
            c.Line(cx - r * 0.6, cy, cx + r * 0.6, cy, kInk);
            c.Line(cx, cy - r * 0.6, cx, cy + r * 0.6, kInk);
            break;
        case 3:  // always under water: a plus
            c.Line(cx - r, cy, cx + r, cy, kInk, large ? 2 : 1);
            c.Line(cx, cy - r, cx, cy + r, kInk, large ? 2 : 1);
            break;
        case 4:  // covers and uncovers: an asterisk
            // Four lines through the centre, 45 degrees apart, make the eight arms.
            for (int32_t k = 0; k < 4; ++k) {
                const double a = k * std::numbers::pi / 4;
                c.Line(cx - r * std::cos(a), cy - r * std::sin(a), cx + r * std::cos(a),
                       cy + r * std::sin(a), kInk);
            }
            break;
        case 5:  // awash: a plus with dots in the quarters
            c.Line(cx - r, cy, cx + r, cy, kInk);
            c.Line(cx, cy - r, cx, cy + r, kInk);
            for (int32_t k = 0; k < 4; ++k) {
                const double a = k * std::numbers::pi / 2 + std::numbers::pi / 4;
                c.Put(static_cast<int32_t>(cx + r * 0.55 * std::cos(a)),
                      static_cast<int32_t>(cy + r * 0.55 * std::sin(a)), kInk);
            }
            break;
        case 6:  // a wreck: a hull line crossed by three masts
        case 7:  // a dangerous wreck: the same inside a dotted line
            c.Line(cx - r * 1.3, cy, cx + r * 1.3, cy, kInk, large ? 2 : 1);
            // The limit is a little above 0.6 because the repeated addition may not land on it
            // exactly; the third mast would then be missing.
            for (double k = -0.6; k <= 0.61; k += 0.6)
                c.Line(cx + r * k, cy - r * 0.6, cx + r * k, cy + r * 0.6, kInk);
            if (meaning == 7) {
                c.Solid([&](double x, double y) {
                    // Squeezing x by 1.5 makes an ellipse 12 pixels to each side on the large
                    // canvas and 6.75 on the small one, which fits both.
                    const double d = std::hypot((x - cx) / 1.5, y - cy);
                    // One diagonal in three is inked, which breaks the ellipse into dots.
                    return std::fabs(d - r) < 0.6 && static_cast<int32_t>(x + y) % 3 == 0; }, kInk);
            }
            break;
        // Each canvas height needs its own art, because Art reads as many rows as the canvas has.
        case 8: c.Art(large ? symbol_art::kWreckHull : symbol_art::kWreckHullSmall); break;
        default: break;
    }
}

// ---- Light flares (set 24) ---------------------------------------------------------------------

void _DrawFlare(tCanvas& c, int32_t index) {
    // Images that differ in colour alone share one drawing and pass the colour for its variable
    // pixels.
    switch (index) {
        case 0: c.Art(symbol_art::kFloodlight, kYellowGrey); break;
        case 1: c.Art(symbol_art::kFlareOnAid, kRedGrey); break;
        case 2: c.Art(symbol_art::kFlareOnAid, kGreenGrey); break;
        case 3: c.Art(symbol_art::kFlare, kRedGrey); break;
        case 4: c.Art(symbol_art::kFlare, kGreenGrey); break;
        case 5: c.Art(symbol_art::kStripLight, kYellowGrey); break;
        case 6: c.Art(symbol_art::kFlareSmall, kRedGrey); break;
        case 7: c.Art(symbol_art::kFlareSmall, kGreenGrey); break;
        default: break;
    }
}

struct tBuiltData {
    // Indexed by the set number itself. The last set is 27, so there are 28 vectors, and those of
    // numbers without a set stay empty.
    std::vector<uint8_t> data[kSets[std::size(kSets) - 1].set + 1];
};

const tBuiltData& _Built() {
    // All sets are drawn together on the first request and kept until the program ends. The
    // language makes other threads wait for that first build, and afterwards nothing changes the
    // data, so pointers into it stay valid.
    static const tBuiltData built = [] {
        tBuiltData b;
        for (const tBuiltInSymbolSet& s : kSets) {
            std::vector<uint8_t>& out = b.data[s.set];
            // Sized once for all images of the set, so the addresses handed to Store below do not
            // move.
            out.assign(static_cast<size_t>(s.bytesPerImage) * s.images, 0);
            for (int32_t i = 0; i < s.images; ++i) {
                // A new canvas for each image, so nothing of the previous picture remains.
                tCanvas c(s.width, s.height);
                switch (s.set) {
                    case 20: _DrawAidSet(c, kSet20Pictures, i); break;
                    case 27: _DrawAidSet(c, kSet27Pictures, i); break;
                    case 22: _DrawGlyph(c, kSet22Glyphs[i]); break;
                    case 23: _DrawDanger(c, i, false); break;
                    case 25: _DrawDanger(c, i, true); break;
                    case 24: _DrawFlare(c, i); break;
                    case 26: _DrawTrafficSet(c, i); break;
                    default: break;
                }
                // Image i starts at i times the image size: image 2 of set 23 begins at byte 192.
                c.Store(out.data() + static_cast<size_t>(i) * s.bytesPerImage, s.bytesPerRow);
            }
        }
        return b;
    }();
    return built;
}

}  // namespace

// The result is written for a known set alone; otherwise out keeps what it held.
bool BuiltInSymbolSetOf(uint8_t set, tBuiltInSymbolSet* out) {
    for (const tBuiltInSymbolSet& s : kSets) {
        if (s.set == set) {
            *out = s;
            return true;
        }
    }
    return false;
}

// Gives the pixel of an image that is laid on the chart position, with y counted from the bottom
// row as in the stored data. It must agree with where the drawing functions put the position. An
// unknown set or image number gets a default value.
tSymbolHotSpot BuiltInHotSpot(uint8_t set, uint8_t image) {
    tBuiltInSymbolSet s;
    if (!BuiltInSymbolSetOf(set, &s) || image >= s.images) return {};
    switch (set) {
        case 20:
        // The middle of the position mark in the last canvas row, which is stored as row 0.
        case 27: return {static_cast<uint8_t>(s.width / 2), 0};  // the position at the base
        case 24:
            // A flare's tail; a light on an aid sits above the aid's body.
            if (image == 0 || image == 5) return {8, 2};
            // The flare's tail is at the left edge, one row above the bottom.
            return {0, 1};
        default:  // the centre
            // For set 22 this is (14, 16), the pixel whose centre is the (14.5, 16.5) used by
            // _DrawGlyph.
            return {static_cast<uint8_t>(s.width / 2), static_cast<uint8_t>(s.height / 2)};
    }
}

const uint8_t* BuiltInSymbolData(uint8_t set) {
    tBuiltInSymbolSet s;
    // The check also guards the array access below, as set numbers above 27 would lie outside it.
    if (!BuiltInSymbolSetOf(set, &s)) return nullptr;
    // Points to the first image; the others follow at the set's image size. The static data owns
    // the memory, so the caller must not free it. The first call for any set pays for drawing all
    // of them.
    return _Built().data[set].data();
}
