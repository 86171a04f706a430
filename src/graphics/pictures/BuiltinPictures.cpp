#include "graphics/pictures/BuiltinPictures.h"

#include <array>
#include <cmath>
#include <mutex>

#include "graphics/art/PictureArt.h"
#include "graphics/pictures/PictureCanvas.h"
#include "graphics/pictures/SymbolSet.h"

namespace {

// ---- Pixel values ---------------------------------------------------------------------------

constexpr uint8_t kNone = 255;
// Grey levels. Levels 1 to 3 are left out: in symbols they mean transparent and recoloured.
constexpr uint8_t kBlack = 0, kDark = 4, kGrey = 8, kLight = 11, kWhite = 15;
// Logical colours of the palette pictures: ink (black by day, white at night), paper (the
// reverse) and two greys that stay grey.
constexpr uint8_t kInk = 7, kPaper = 5, kInkDark = 4, kInkLight = 3;

constexpr int32_t _ArtLevel(char c) {
    switch (c) {
        case '.':
            return kNone;
        case '#':
            return kBlack;
        case 'd':
            return kDark;
        case '+':
            return kGrey;
        case ':':
            return kLight;
        case ' ':
            return kWhite;
        default:
            return -1;
    }
}

// ---- The table ------------------------------------------------------------------------------

struct tArt {
    const char* const* rows = nullptr;
    int32_t count = 0;
};

template <size_t N>
constexpr tArt _Art(const char* const (&rows)[N]) {
    return {rows, static_cast<int32_t>(N)};
}

using tDraw = void (*)(tPictureCanvas&);

struct tPictureRow {
    tPictureInfo info;
    tArt art;              // text art, or
    tDraw draw = nullptr;  // drawn by program
};

// ---- Pictures drawn by program ---------------------------------------------------------------

// Small triangles pointing up (rows widening by two pixels each).
void _RowTriangle(tPictureCanvas& c, bool down, uint8_t value) {
    for (int32_t r = 0; r < c.Height(); ++r) {
        const int32_t row = down ? c.Height() - 1 - r : r;
        const int32_t half = r * (c.Width() / 2) / (c.Height() - 1);
        c.FillRect(c.Width() / 2 - half, row, c.Width() / 2 + half, row, value);
    }
}

// Triangles pointing right or left (columns narrowing by two pixels each).
void _ColumnTriangle(tPictureCanvas& c, bool left, uint8_t value) {
    for (int32_t k = 0; k < c.Width(); ++k) {
        const int32_t column = left ? c.Width() - 1 - k : k;
        const int32_t half = (c.Width() - 1 - k) * (c.Height() / 2) / (c.Width() - 1);
        c.FillRect(column, c.Height() / 2 - half, column, c.Height() / 2 + half, value);
    }
}

void _Dot2(tPictureCanvas& c) { c.FillRect(0, 0, 1, 1, kInk); }
void _Dot4(tPictureCanvas& c) { c.Disc(2, 2, 2, kInk); }
void _PageUp(tPictureCanvas& c) { _RowTriangle(c, false, kInk); }
void _PageDown(tPictureCanvas& c) { _RowTriangle(c, true, kInk); }
void _PointRight(tPictureCanvas& c) { _ColumnTriangle(c, false, kInk); }
void _PointLeft(tPictureCanvas& c) { _ColumnTriangle(c, true, kInk); }
void _PointRightDark(tPictureCanvas& c) { _ColumnTriangle(c, false, kInkDark); }
void _PointRightLight(tPictureCanvas& c) { _ColumnTriangle(c, false, kInkLight); }
void _SmallDown(tPictureCanvas& c) { _RowTriangle(c, true, kInk); }

void _ChoiceOff(tPictureCanvas& c) {
    c.Disc(5.5, 5.5, 5.4, kPaper);
    c.Ring(5.5, 5.5, 5.6, 1.3, kInk);
}
void _ChoiceOn(tPictureCanvas& c) {
    _ChoiceOff(c);
    c.Disc(5.5, 5.5, 2.5, kInk);
}

// A tick of two strokes, two pixels thick: down to the right from (x, y), then up.
void _Tick(tPictureCanvas& c, int32_t x, int32_t y, int32_t down, int32_t up, uint8_t value) {
    for (int32_t i = 0; i <= down; ++i) c.FillRect(x + i, y + i, x + i, y + i + 1, value);
    for (int32_t i = 1; i <= up; ++i)
        c.FillRect(x + down + i, y + down - i, x + down + i, y + down - i + 1, value);
}

void _CheckOff(tPictureCanvas& c) {
    c.FillRect(0, 0, 10, 10, kPaper);
    c.Frame(0, 0, 10, 10, kInk);
}
void _CheckOn(tPictureCanvas& c) {
    _CheckOff(c);
    _Tick(c, 2, 4, 2, 4, kInk);
}

void _Tab(tPictureCanvas& c, bool filled) {
    static constexpr tPicturePoint kShape[] = {{0, 0}, {4, 0}, {7, 3}, {7, 9}, {4, 12}, {0, 12}};
    c.Polygon(kShape, 6, kInk);
    if (filled) return;
    static constexpr tPicturePoint kInside[] = {{1, 1},   {3.6, 1},  {6, 3.4},
                                                {6, 8.6}, {3.6, 11}, {1, 11}};
    c.Polygon(kInside, 6, kPaper);
}
void _TabOutline(tPictureCanvas& c) { _Tab(c, false); }
void _TabFilled(tPictureCanvas& c) { _Tab(c, true); }

void _ArrowWithStem(tPictureCanvas& c) {
    for (int32_t r = 0; r < 4; ++r) c.FillRect(3 - r, r, 3 + r, r, kInk);
    c.FillRect(2, 4, 4, 7, kInk);
}

void _CrossHairStar(tPictureCanvas& c) {
    // A four-pointed star on a cross-hair, open at the centre.
    static constexpr tPicturePoint kStar[] = {{7.5, 0},  {8.7, 6.3}, {15, 7.5}, {8.7, 8.7},
                                              {7.5, 15}, {6.3, 8.7}, {0, 7.5},  {6.3, 6.3}};
    c.Polygon(kStar, 8, kInk);
    c.Disc(7.5, 7.5, 1.6, kNone);
    c.Set(7, 7, kInk);
}

void _TriangleUpWide(tPictureCanvas& c) {
    static constexpr tPicturePoint kShape[] = {{5.5, 0}, {11, 7}, {0, 7}};
    c.Polygon(kShape, 3, kInk);
}

void _CornerUpperLeft(tPictureCanvas& c) {
    c.Fill([](double x, double y) { return x + y <= 9.0; }, kInk);
}
void _CornerUpperRight(tPictureCanvas& c) {
    c.Fill([](double x, double y) { return y <= x; }, kInk);
}
void _CornerLowerLeft(tPictureCanvas& c) {
    c.Fill([](double x, double y) { return y >= x; }, kInk);
}
void _CornerLowerRight(tPictureCanvas& c) {
    c.Fill([](double x, double y) { return x + y >= 9.0; }, kInk);
}

void _TriangleLeft(tPictureCanvas& c) {
    static constexpr tPicturePoint kShape[] = {{0, 5.5}, {7, 0}, {7, 11}};
    c.Polygon(kShape, 3, kInk);
}
void _TriangleRight(tPictureCanvas& c) {
    static constexpr tPicturePoint kShape[] = {{7, 5.5}, {0, 0}, {0, 11}};
    c.Polygon(kShape, 3, kInk);
}
void _WideDown(tPictureCanvas& c) {
    static constexpr tPicturePoint kShape[] = {{0, 0}, {17, 0}, {8.5, 10}};
    c.Polygon(kShape, 3, kInk);
}
void _SmallBar(tPictureCanvas& c) {
    c.FillRect(1, 0, 5, 2, kInk);
    c.FillRect(0, 1, 6, 1, kInk);
}

void _SignBox(tPictureCanvas& c, bool plus) {
    c.FillRect(0, 0, 10, 10, kWhite);
    c.Frame(0, 0, 10, 10, kBlack);
    c.FillRect(2, 5, 8, 5, kBlack);
    if (plus) c.FillRect(5, 2, 5, 8, kBlack);
}
void _PlusBox(tPictureCanvas& c) { _SignBox(c, true); }
void _MinusBox(tPictureCanvas& c) { _SignBox(c, false); }

void _BigTick(tPictureCanvas& c) { _Tick(c, 2, 6, 4, 8, kBlack); }
void _EmptyBox(tPictureCanvas& c) {
    c.FillRect(1, 1, 13, 13, kWhite);
    c.Frame(1, 1, 13, 13, kBlack);
    c.FillRect(2, 2, 12, 2, kLight);
    c.FillRect(2, 2, 2, 12, kLight);
}
void _TickedBox(tPictureCanvas& c) {
    _EmptyBox(c);
    _Tick(c, 3, 6, 3, 6, kBlack);
}

void _ArrowHead(tPictureCanvas& c) {
    static constexpr tPicturePoint kShape[] = {{11.5, 1}, {21, 21}, {11.5, 16}, {2, 21}};
    c.Polygon(kShape, 4, kBlack);
    static constexpr tPicturePoint kInside[] = {{11.5, 6}, {17.5, 18.3}, {11.5, 14.2}};
    c.Polygon(kInside, 3, kGrey);
}

// The position arrow: one master pointing up, turned clockwise in steps of 22.5 degrees. It is
// black with its right half grey inside a black edge, so that the heading reads at a glance.
// Its points lie within the picture's inscribed circle, so that no heading cuts it.
constexpr int16_t kPositionArrowSize = 23;
template <int kHeading>
void _PositionArrow(tPictureCanvas& c) {
    static constexpr tPicturePoint kMaster[] = {{0, -11}, {7.3, 8.7}, {0, 4.6}, {-7.3, 8.7}};
    constexpr double kCentre = kPositionArrowSize / 2.0;
    const double angle = kHeading * 22.5 * 3.14159265358979323846 / 180.0;
    const double cs = std::cos(angle), sn = std::sin(angle);
    // A pixel centre turned back into the master's frame.
    auto masterX = [&](double x, double y) { return (x - kCentre) * cs + (y - kCentre) * sn; };
    auto masterY = [&](double x, double y) { return -(x - kCentre) * sn + (y - kCentre) * cs; };
    auto inside = [&](double x, double y) {
        return tPictureCanvas::Inside(kMaster, 4, masterX(x, y), masterY(x, y));
    };
    c.Fill(inside, kBlack);
    c.Fill(
        [&](double x, double y) {
            return masterX(x, y) > 0.4 && inside(x, y) && inside(x - 1, y) && inside(x + 1, y) &&
                   inside(x, y - 1) && inside(x, y + 1);
        },
        kGrey);
}

void _QuarterCircle(tPictureCanvas& c) {
    c.Disc(13.5, 13.5, 13.3, kWhite);
    c.Fill(
        [](double x, double y) {
            const double dx = x - 13.5, dy = y - 13.5;
            return dx * dx + dy * dy <= 13.3 * 13.3 && (dx < 0) == (dy < 0);
        },
        kGrey);
    c.FillRect(13, 1, 13, 25, kBlack);
    c.FillRect(1, 13, 25, 13, kBlack);
    c.Ring(13.5, 13.5, 13.5, 1.4, kBlack);
}

// A four-pointed star of size r about (cx, cy), each point split along its axis into a dark
// and a light half so that it reads as a raised shape; the north point is the darkest.
void _Star(tPictureCanvas& c, double cx, double cy, double r, double waist, bool bold) {
    for (int32_t k = 0; k < 4; ++k) {
        const double a = k * 3.14159265358979323846 / 2;
        const double px = std::sin(a), py = -std::cos(a);  // the point's direction
        const double qx = -py, qy = px;                    // across it
        for (int32_t side = 0; side < 2; ++side) {
            const double s = side ? 1 : -1;
            const tPicturePoint half[] = {
                {cx, cy},
                {cx + px * r, cy + py * r},
                {cx + (px + s * qx) * waist, cy + (py + s * qy) * waist},
            };
            uint8_t value = k == 0 ? kBlack : (side ? kGrey : kDark);
            if (k == 0 && side) value = kDark;
            if (bold && k != 0) value = side ? kDark : kBlack;
            c.Polygon(half, 3, value);
        }
    }
}

void _CompassStar(tPictureCanvas& c) { _Star(c, 6.5, 6.5, 6.6, 2.4, true); }

void _CompassRose(tPictureCanvas& c) {
    const double cx = 23.5, cy = 23.5;
    c.Disc(cx, cy, 23.3, kWhite);
    c.Ring(cx, cy, 23.4, 1.3, kBlack);
    // Ticks every 22.5 degrees, longer on the eight main directions.
    for (int32_t k = 0; k < 16; ++k) {
        const double a = k * 3.14159265358979323846 / 8;
        const double inner = k % 2 ? 20.2 : 18.6;
        for (double t = inner; t <= 22.1; t += 0.25)
            c.Set(static_cast<int32_t>(cx + std::sin(a) * t),
                  static_cast<int32_t>(cy - std::cos(a) * t), kBlack);
    }
    // The diagonal points, then the main points over them.
    for (int32_t k = 0; k < 4; ++k) {
        const double a = (k + 0.5) * 3.14159265358979323846 / 2;
        const double px = std::sin(a), py = -std::cos(a), qx = -py, qy = px;
        const tPicturePoint point[] = {{cx + qx * 2.5, cy + qy * 2.5},
                                       {cx + px * 12, cy + py * 12},
                                       {cx - qx * 2.5, cy - qy * 2.5}};
        c.Polygon(point, 3, kGrey);
    }
    _Star(c, cx, cy, 17.5, 3.6, false);
    c.Disc(cx, cy, 1.6, kWhite);
}

// Moon phases: 0 new, 2 first quarter, 4 full, 6 last quarter; the lit side is white, the dark
// side dark grey, inside a black rim.
template <int kPhase>
void _Moon(tPictureCanvas& c) {
    const double cx = 15.5, cy = 15.5, r = 14.6;
    const double angle = kPhase * 3.14159265358979323846 / 4;
    c.Disc(cx, cy, r, kDark);
    c.Fill(
        [&](double x, double y) {
            const double dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy > r * r) return false;
            const double edge = std::sqrt(r * r - dy * dy);
            // Waxing: lit right of the terminator; waning: lit left of it.
            if (kPhase < 4) return dx > edge * std::cos(angle);
            return dx < edge * std::cos(angle - 3.14159265358979323846);
        },
        kWhite);
    c.Ring(cx, cy, 15.3, 1.3, kBlack);
}

void _CircleHollow(tPictureCanvas& c) { c.Ring(4, 4, 4, 1.4, kBlack); }
void _CircleFilled(tPictureCanvas& c) { c.Disc(4, 4, 4, kBlack); }

void _Triangle8(tPictureCanvas& c, bool left, bool filled) {
    auto at = [&](double x) { return left ? 8 - x : x; };
    const tPicturePoint outer[] = {{at(0.5), 0}, {at(8), 4}, {at(0.5), 8}};
    c.Polygon(outer, 3, kBlack);
    if (filled) return;
    const tPicturePoint inner[] = {{at(1.7), 2.2}, {at(5.4), 4}, {at(1.7), 5.8}};
    c.Polygon(inner, 3, kNone);
}
void _RightHollow(tPictureCanvas& c) { _Triangle8(c, false, false); }
void _RightFilled(tPictureCanvas& c) { _Triangle8(c, false, true); }
void _LeftHollow(tPictureCanvas& c) { _Triangle8(c, true, false); }
void _LeftFilled(tPictureCanvas& c) { _Triangle8(c, true, true); }

// ---- The table, in construction order ---------------------------------------------------------

constexpr tPictureRow _Grey(const char* name, int16_t w, int16_t h, int16_t ui, tArt art) {
    return {{name, w, h, kGreyPicture, ui, -1}, art, nullptr};
}
constexpr tPictureRow _Grey(const char* name, int16_t w, int16_t h, int16_t ui, tDraw draw) {
    return {{name, w, h, kGreyPicture, ui, -1}, {}, draw};
}
constexpr tPictureRow _Palette(const char* name, int16_t w, int16_t h, int16_t ui, tDraw draw) {
    return {{name, w, h, kPalettePicture, ui, -1}, {}, draw};
}
constexpr tPictureRow _Map(const char* name, int16_t w, int16_t h, int16_t item, tArt art) {
    return {{name, w, h, kGreyPicture, -1, item}, art, nullptr};
}

// clang-format off
constexpr tPictureRow kPictures[] = {
    _Palette("check box on",          11, 11,  33, _CheckOn),
    _Palette("check box off",         11, 11,  32, _CheckOff),
    _Palette("choice mark on",        11, 11,  31, _ChoiceOn),
    _Palette("choice mark off",       11, 11,  30, _ChoiceOff),
    _Grey   ("empty box",             15, 15,  54, _EmptyBox),
    _Grey   ("ticked box",            15, 15,  55, _TickedBox),
    _Grey   ("tick",                  15, 15,  53, _BigTick),
    _Grey   ("plus box",              11, 11,  44, _PlusBox),
    _Grey   ("minus box",             11, 11,  45, _MinusBox),
    _Palette("tab filled",             7, 12,  64, _TabFilled),
    _Palette("tab outline",            7, 12,  63, _TabOutline),
    _Palette("small triangle",         3,  2,  65, _SmallDown),
    _Grey   ("position arrow 0",      23, 23, 155, _PositionArrow<0>),
    _Grey   ("position arrow 1",      23, 23, 156, _PositionArrow<1>),
    _Grey   ("position arrow 2",      23, 23, 157, _PositionArrow<2>),
    _Grey   ("position arrow 3",      23, 23, 158, _PositionArrow<3>),
    _Grey   ("position arrow 4",      23, 23, 159, _PositionArrow<4>),
    _Grey   ("position arrow 5",      23, 23, 160, _PositionArrow<5>),
    _Grey   ("position arrow 6",      23, 23, 161, _PositionArrow<6>),
    _Grey   ("position arrow 7",      23, 23, 162, _PositionArrow<7>),
    _Grey   ("position arrow 8",      23, 23, 163, _PositionArrow<8>),
    _Grey   ("position arrow 9",      23, 23, 164, _PositionArrow<9>),
    _Grey   ("position arrow 10",     23, 23, 165, _PositionArrow<10>),
    _Grey   ("position arrow 11",     23, 23, 166, _PositionArrow<11>),
    _Grey   ("position arrow 12",     23, 23, 167, _PositionArrow<12>),
    _Grey   ("position arrow 13",     23, 23, 168, _PositionArrow<13>),
    _Grey   ("position arrow 14",     23, 23, 169, _PositionArrow<14>),
    _Grey   ("position arrow 15",     23, 23, 170, _PositionArrow<15>),
    _Palette("dot",                    2,  2,   0, _Dot2),
    _Palette("big dot",                4,  4,   1, _Dot4),
    _Palette("page up",                7,  4,   8, _PageUp),
    _Palette("page down",              7,  4,   9, _PageDown),
    _Palette("pointer right",          4,  7,  10, _PointRight),
    _Palette("pointer left",           4,  7,  11, _PointLeft),
    _Palette("pointer right dark",     4,  7,  12, _PointRightDark),
    _Palette("pointer right light",    4,  7,  13, _PointRightLight),
    _Palette("wide triangle down",    17, 10, 199, _WideDown),
    _Palette("triangle up",           11,  7, 192, _TriangleUpWide),
    _Palette("corner upper right",     9,  9, 194, _CornerUpperRight),
    _Palette("triangle right",         7, 11, 198, _TriangleRight),
    _Palette("corner lower right",     9,  9, 196, _CornerLowerRight),
    _Palette("corner lower left",      9,  9, 195, _CornerLowerLeft),
    _Palette("triangle left",          7, 11, 197, _TriangleLeft),
    _Palette("corner upper left",      9,  9, 193, _CornerUpperLeft),
    _Palette("arrow with stem",        7,  8, 189, _ArrowWithStem),
    _Palette("small bar",              7,  3, 235, _SmallBar),
    _Palette("cross-hair star",       15, 15, 190, _CrossHairStar),
    _Grey   ("memory card",           24, 32,  73, _Art(kArtCard)),
    _Grey   ("memory card busy",      24, 32,  74, _Art(kArtCardBusy)),
    _Grey   ("card in reader",        24, 32,  75, _Art(kArtCardFlat)),
    _Grey   ("compass star",          13, 13, 216, _CompassStar),
#define WAYPOINT(n, art) _Grey("waypoint " #art, 21, 21, kFirstWaypointSymbol + n, _Art(kArtWaypoint##art))
    WAYPOINT( 0, Default),     WAYPOINT( 1, Dot),          WAYPOINT( 2, Flag),
    WAYPOINT( 3, Home),        WAYPOINT( 4, Anchor),       WAYPOINT( 5, Fish),
    WAYPOINT( 6, Boat),        WAYPOINT( 7, Car),          WAYPOINT( 8, Fuel),
    WAYPOINT( 9, Restaurant),  WAYPOINT(10, Lodging),      WAYPOINT(11, Camping),
    WAYPOINT(12, Tree),        WAYPOINT(13, Summit),       WAYPOINT(14, Church),
    WAYPOINT(15, Hospital),    WAYPOINT(16, Parking),      WAYPOINT(17, Airport),
    WAYPOINT(18, Telephone),   WAYPOINT(19, ManOverboard), WAYPOINT(20, Information),
    WAYPOINT(21, Danger),      WAYPOINT(22, Lighthouse),   WAYPOINT(23, Buoy),
    WAYPOINT(24, Wreck),       WAYPOINT(25, DiveFlag),     WAYPOINT(26, Swimming),
    WAYPOINT(27, Fishing),     WAYPOINT(28, Building),     WAYPOINT(29, Bridge),
    WAYPOINT(30, Triangle),    WAYPOINT(31, Square),       WAYPOINT(32, Circle),
    WAYPOINT(33, Star),        WAYPOINT(34, Target),       WAYPOINT(35, Camera),
    WAYPOINT(36, Picnic),      WAYPOINT(37, Hiking),       WAYPOINT(38, Bicycle),
    WAYPOINT(39, DrinkingWater), WAYPOINT(40, Toilets),    WAYPOINT(41, Hunting),
    WAYPOINT(42, MapPlace),    WAYPOINT(43, RoutePoint),
#undef WAYPOINT
    _Grey   ("badge S",               18, 18, 120, _Art(kArtBadgeS)),
    _Grey   ("badge D",               18, 18, 121, _Art(kArtBadgeD)),
    _Grey   ("badge anchor",          18, 18, 122, _Art(kArtBadgeAnchor)),
    _Grey   ("sun",                   22, 22, 255, _Art(kArtSun)),
    _Grey   ("cloud",                 22, 22, 256, _Art(kArtCloud)),
    _Grey   ("sun and cloud",         22, 22, 257, _Art(kArtSunAndCloud)),
    _Grey   ("rain",                  22, 22, 258, _Art(kArtRain)),
    _Grey   ("snow",                  22, 22, 259, _Art(kArtSnow)),
    _Grey   ("arrow head",            23, 23, 123, _ArrowHead),
    _Grey   ("quartered circle",      27, 27, 191, _QuarterCircle),
    _Grey   ("compass rose",          47, 47, 217, _CompassRose),
    _Grey   ("new moon",              31, 31, 218, _Moon<0>),
    _Grey   ("waxing crescent",       31, 31, 219, _Moon<1>),
    _Grey   ("first quarter",         31, 31, 220, _Moon<2>),
    _Grey   ("waxing gibbous",        31, 31, 221, _Moon<3>),
    _Grey   ("full moon",             31, 31, 222, _Moon<4>),
    _Grey   ("waning gibbous",        31, 31, 223, _Moon<5>),
    _Grey   ("last quarter",          31, 31, 224, _Moon<6>),
    _Grey   ("waning crescent",       31, 31, 225, _Moon<7>),
    _Grey   ("circle hollow",          8,  8, 237, _CircleHollow),
    _Grey   ("circle filled",          8,  8, 238, _CircleFilled),
    _Grey   ("triangle right hollow",  8,  8, 243, _RightHollow),
    _Grey   ("triangle right filled",  8,  8, 244, _RightFilled),
    _Grey   ("triangle left hollow",   8,  8, 249, _LeftHollow),
    _Grey   ("triangle left filled",   8,  8, 250, _LeftFilled),
    // The map icons; the second and third are registered in the other order.
    _Map    ("port",                  21, 21,   0, _Art(kArtMapPort)),
    _Map    ("tide falling",          30, 27,   2, _Art(kArtMapTideFalling)),
    _Map    ("tide rising",           30, 27,   1, _Art(kArtMapTideRising)),
    _Map    ("buoy red and white",    17, 22,   3, _Art(kArtMapBuoyRedWhite)),
    _Map    ("buoy west cardinal",    17, 22,   4, _Art(kArtMapBuoyYellowBlackYellow)),
    _Map    ("buoy south cardinal",   17, 22,   5, _Art(kArtMapBuoyYellowBlack)),
    _Map    ("buoy yellow and red",   17, 22,   6, _Art(kArtMapBuoyYellowRed)),
    _Map    ("buoy east cardinal",    17, 22,   7, _Art(kArtMapBuoyBlackYellowBlack)),
    _Map    ("buoy north cardinal",   17, 22,   8, _Art(kArtMapBuoyBlackYellow)),
    _Map    ("buoy black and white",  17, 22,   9, _Art(kArtMapBuoyBlackWhite)),
    _Map    ("mark black or white",   12, 17,  10, _Art(kArtMapMarkOther)),
    _Map    ("mark yellow",           12, 17,  11, _Art(kArtMapMarkYellow)),
    _Map    ("mark green",            12, 17,  12, _Art(kArtMapMarkGreen)),
    _Map    ("mark orange",           12, 17,  13, _Art(kArtMapMarkOrange)),
    _Map    ("mark red",              12, 17,  14, _Art(kArtMapMarkRed)),
    _Map    ("caution note",           7, 11,  15, _Art(kArtMapExclamation)),
    _Map    ("mooring buoy",          16, 13,  16, _Art(kArtMapMooringBuoy)),
    _Map    ("tank or other mark",     7,  7,  17, _Art(kArtMapTank)),
    _Map    ("racon",                 15, 15,  18, _Art(kArtMapRacon)),
    _Map    ("radio tower",           11, 15,  19, _Art(kArtMapRadioTower)),
    _Map    ("white light",           15, 15,  20, _Art(kArtMapLightWhite)),
    _Map    ("green light",           15, 15,  21, _Art(kArtMapLightGreen)),
    _Map    ("red light",             15, 15,  22, _Art(kArtMapLightRed)),
    _Map    ("yellow light",          15, 15,  23, _Art(kArtMapLightYellow)),
    _Map    ("other light",           15, 15,  24, _Art(kArtMapLightOther)),
    _Map    ("tide station",          13, 16,  25, _Art(kArtMapTideStation)),
    _Map    ("current station",       14, 16,  26, _Art(kArtMapCurrentStation)),
    _Grey   ("warning",               31, 31,  69, _Art(kArtSignWarning)),
    _Grey   ("information",           31, 31,  70, _Art(kArtSignInformation)),
    _Grey   ("prohibition",           31, 31,  71, _Art(kArtSignProhibition)),
    _Grey   ("question",              31, 31,  72, _Art(kArtSignQuestion)),
};

// The map icons' hot spots, by item.
constexpr tScreenPoint kMapHotSpots[kMapIconCount] = {
    {10, 10}, {15, 13}, {15, 13},
    {8, 19}, {8, 19}, {8, 19}, {8, 19}, {8, 19}, {8, 19}, {8, 19},
    {5, 11}, {5, 11}, {5, 11}, {5, 11}, {5, 11},
    {3, 9}, {7, 11}, {3, 3}, {7, 7}, {5, 9},
    {2, 12}, {2, 12}, {2, 12}, {2, 12}, {2, 12},
    {6, 8}, {7, 8},
};

constexpr tWaypointSymbol kWaypointSymbols[] = {
    {10000, "default"},         {10001, "dot"},             {10002, "flag"},
    {10003, "home"},            {10004, "anchor"},          {10005, "fish"},
    {10006, "boat"},            {10007, "car"},             {10008, "fuel"},
    {10009, "restaurant"},      {10010, "lodging"},         {10011, "camping"},
    {10012, "tree, park"},      {10013, "summit"},          {10014, "church"},
    {10015, "hospital"},        {10016, "parking"},         {10017, "airport"},
    {10018, "telephone"},       {10019, "man overboard"},   {10020, "information"},
    {10021, "danger"},          {10022, "lighthouse"},      {10023, "buoy"},
    {10024, "wreck"},           {10025, "dive flag"},       {10026, "swimming"},
    {10027, "fishing spot"},    {10028, "building"},        {10029, "bridge"},
    {10030, "triangle"},        {10031, "square"},          {10032, "circle"},
    {10033, "star"},            {10034, "target"},          {10035, "scenic photo spot"},
    {10036, "picnic"},          {10037, "hiking"},          {10038, "bicycle"},
    {10039, "drinking water"},  {10040, "toilets"},         {10041, "hunting"},
    {10042, "map place"},       {10043, "trail or route point"},
};
// clang-format on

constexpr int32_t kPictureCount = static_cast<int32_t>(std::size(kPictures));
static_assert(std::size(kWaypointSymbols) == 44);

// Every text art has its picture's size and only legend characters.
constexpr bool _ArtValid(const tPictureRow& row) {
    if (!row.art.rows) return true;  // drawn by program
    if (row.art.count != row.info.height) return false;
    for (int32_t y = 0; y < row.art.count; ++y) {
        const char* text = row.art.rows[y];
        int32_t x = 0;
        for (; text[x] != '\0'; ++x)
            if (_ArtLevel(text[x]) < 0) return false;
        if (x != row.info.width) return false;
    }
    return true;
}
constexpr bool _AllArtValid() {
    for (const tPictureRow& row : kPictures)
        if (!_ArtValid(row)) return false;
    return true;
}
static_assert(_AllArtValid(), "a text art does not match its picture's size or legend");

constexpr int32_t _PoolBytes() {
    int32_t bytes = 0;
    for (const tPictureRow& row : kPictures) bytes += row.info.width * row.info.height;
    return bytes;
}

// The pixels of every picture, made once: text art converted, the others drawn.
struct tPictureStore {
    std::array<uint8_t, _PoolBytes()> pool{};
    std::array<tBitmap, kPictureCount> bitmaps;
    std::array<int16_t, kMapIconCount> mapPictures{};

    tPictureStore() {
        int32_t offset = 0;
        for (int32_t i = 0; i < kPictureCount; ++i) {
            const tPictureRow& row = kPictures[i];
            uint8_t* pixels = pool.data() + offset;
            const int32_t w = row.info.width, h = row.info.height;
            if (row.draw) {
                tPictureCanvas canvas(pixels, w, h);
                row.draw(canvas);
            } else {
                for (int32_t y = 0; y < h; ++y)
                    for (int32_t x = 0; x < w; ++x)
                        pixels[y * w + x] = static_cast<uint8_t>(_ArtLevel(row.art.rows[y][x]));
            }
            bitmaps[i] = tBitmap({row.info.width, row.info.height}, pixels);
            if (row.info.mapIcon >= 0) mapPictures[row.info.mapIcon] = static_cast<int16_t>(i);
            offset += w * h;
        }
    }
};

const tPictureStore& _Store() {
    static const tPictureStore store;
    return store;
}

const tBitmap kEmptyBitmap;

int32_t _StoreUi(tPictureKind kind) {
    for (int32_t i = 0; i < kPictureCount; ++i) {
        const tPictureInfo& info = kPictures[i].info;
        if (info.uiSymbol < 0 || info.kind != kind) continue;
        const tScreenPoint hotSpot{static_cast<int16_t>(info.width >> 1),
                                   static_cast<int16_t>(info.height >> 1)};
        const tBitmap& bitmap = _Store().bitmaps[i];
        int32_t result =
            kind == kPalettePicture
                ? GraphicsSetSymbolPaletteImage(kUiSymbolSet, info.uiSymbol, bitmap, hotSpot)
                : GraphicsSetSymbolImage(kUiSymbolSet, info.uiSymbol, bitmap, hotSpot);
        if (result != 0) return result;
    }
    return 0;
}

}  // namespace

int32_t BuiltinPictureCount() { return kPictureCount; }

const tPictureInfo& BuiltinPictureInfo(int32_t index) {
    static constexpr tPictureInfo kNoPicture = {"", 0, 0, kGreyPicture, -1, -1};
    return index >= 0 && index < kPictureCount ? kPictures[index].info : kNoPicture;
}

const tBitmap& BuiltinPicture(int32_t index) {
    return index >= 0 && index < kPictureCount ? _Store().bitmaps[index] : kEmptyBitmap;
}

int32_t StoreUiSymbols() {
    int32_t result = GraphicsAllocSymbolSet(kUiSymbolSet, kUiSymbolCount, kUiSymbolIds);
    if (result == 0) result = _StoreUi(kPalettePicture);
    if (result == 0) result = _StoreUi(kGreyPicture);
    for (int32_t i = 0; i < kUiSymbolIds && result == 0; ++i)
        result = GraphicsSetSymbolId(kUiSymbolSet, kFirstWaypointSymbol + i, kFirstSymbolId + i);
    return result;
}

const tBitmap& MapIcon(int32_t item) {
    return item >= 0 && item < kMapIconCount ? _Store().bitmaps[_Store().mapPictures[item]]
                                             : kEmptyBitmap;
}

tScreenPoint MapIconHotSpot(int32_t item) {
    return item >= 0 && item < kMapIconCount ? kMapHotSpots[item] : tScreenPoint{};
}

int32_t StoreMapIcons(int32_t set) {
    int32_t result = GraphicsAllocSymbolSet(set, kMapIconCount, 0);
    for (int32_t i = 0; i < kMapIconCount && result == 0; ++i)
        result = GraphicsSetSymbolImage(set, i, MapIcon(i), kMapHotSpots[i]);
    return result;
}

const tWaypointSymbol& WaypointSymbol(int32_t index) {
    return kWaypointSymbols[index >= 0 && index < 44 ? index : 0];
}
