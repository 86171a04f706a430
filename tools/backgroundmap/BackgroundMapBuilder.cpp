#include "BackgroundMapBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>

#include "BinAssembly.h"
#include "ShorePolygons.h"
#include "base/geo/MercatorPoint.h"
#include "base/geo/Position.h"
#include "support/MapFileWriter.h"

namespace {

// Mercator northings grow without bound towards the poles: the map stops at 85 degrees.
constexpr double kMaxLatitude = 85.0;
constexpr double kTopScale = 8000000.0;  // metres per pixel: every view of the world
constexpr uint16_t kResolution = 256;    // Mercator metres per map unit

// The scales (ground metres per pixel of the view) that bound the levels: the coarsest range
// of the map page (8000 km across 180 pixels) and the finest scales of the world and regional
// levels. Each level keeps the islands and lakes that span kLeastPixels at its coarsest scale;
// an overlay adds those of half that span over the coarser half of the level's scales.
constexpr double kCoarsestRange = 8000000.0 / 180.0;
constexpr double kWorldFinest = kCoarsestRange / 4.0;
constexpr double kRegionFinest = kWorldFinest / 4.0;
constexpr double kLeastPixels = 3.0;
// The world and regional levels' tolerances: under a pixel at 1500 mi and 600 mi. GSHHG's low
// resolution has a point every 5 to 10 km, so that a finer tolerance keeps nearly all of them
// and only makes the redraw slower.
constexpr double kWorldTolerance = 8000.0;
constexpr double kRegionTolerance = 6000.0;
constexpr int32_t kWest = -tMercatorPoint::kMaxX;
constexpr int32_t kCellWidth = (tMercatorPoint::kTurn + kBinColumns - 1) / kBinColumns;

// Colour values of the fills and lines (the area colour map swaps 7 and 15 when the land is
// shown grey: the water then turns white).
constexpr uint8_t kWaterColour = 7;
constexpr uint8_t kCoastColour = 0;
constexpr uint8_t kBorderColour = 8;

enum tDefinition : uint32_t { kOcean, kLakes, kBorder };
constexpr uint16_t kLayers[] = {100, 110, 210};
constexpr uint32_t kFormat = 0x0001;  // geometry records: points only

struct tXY {
    double x = 0.0;
    double y = 0.0;
};

tXY _Mercator(const tGeoPoint& p) {
    constexpr double kRadians = std::numbers::pi / 180.0;
    const double lat = std::clamp(p.lat, -kMaxLatitude, kMaxLatitude);
    const tMercatorPoint m(tPosition(lat * kRadians, p.lon * kRadians));
    return {p.lon * kRadians * tMercatorPoint::kRadius, static_cast<double>(m.mY)};
}

int32_t _Northing(double lat) { return static_cast<int32_t>(std::lround(_Mercator({0, lat}).y)); }

double _SegmentDistance2(const tXY& p, const tXY& a, const tXY& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x;
    const double ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

// A piece's points in Mercator metres, with the square of the ground metres per Mercator metre
// at each (the cosine of its latitude): the tolerance is measured on the ground, as the pixels
// of a view are.
struct tPiecePoints {
    std::vector<tXY> xy;
    std::vector<double> ground2;
};

// Douglas-Peucker between kept points first and last.
void _Simplify(const tPiecePoints& points, size_t first, size_t last, double tolerance2,
               std::vector<bool>& keep) {
    std::vector<std::pair<size_t, size_t>> spans{{first, last}};
    while (!spans.empty()) {
        const auto [a, b] = spans.back();
        spans.pop_back();
        double worst = -1.0;
        size_t at = a;
        for (size_t i = a + 1; i < b; ++i) {
            const double d =
                _SegmentDistance2(points.xy[i], points.xy[a], points.xy[b]) * points.ground2[i];
            if (d > worst) worst = d, at = i;
        }
        if (worst > tolerance2) {
            keep[at] = true;
            spans.push_back({a, at});
            spans.push_back({at, b});
        }
    }
}

// Douglas-Peucker between first and last, keeping at least the point farthest from their
// chord: a ring's halves then keep a point each, and the thinnest island stays a small ring.
void _SimplifyHalf(const tPiecePoints& points, size_t first, size_t last, double tolerance2,
                   std::vector<bool>& keep) {
    if (last <= first + 1) return;
    double worst = -1.0;
    size_t at = first + 1;
    for (size_t i = first + 1; i < last; ++i) {
        const double d = _SegmentDistance2(points.xy[i], points.xy[first], points.xy[last]);
        if (d > worst) worst = d, at = i;
    }
    keep[at] = true;
    _Simplify(points, first, at, tolerance2, keep);
    _Simplify(points, at, last, tolerance2, keep);
}

// The piece simplified to tolerance (ground metres); its ends stay. A closed piece keeps its
// start, the point farthest from it and the farthest point of each half between them; an open
// one the point farthest from the chord of its ends, so that a piece that leaves and enters its
// bin by one side keeps its bulge instead of lying down on the side.
std::vector<tGeoPoint> _SimplifyPiece(const std::vector<tGeoPoint>& piece, double tolerance,
                                      bool closed) {
    constexpr double kRadians = std::numbers::pi / 180.0;
    tPiecePoints points;
    points.xy.reserve(piece.size());
    points.ground2.reserve(piece.size());
    for (const tGeoPoint& p : piece) {
        points.xy.push_back(_Mercator(p));
        const double c = std::cos(std::clamp(p.lat, -kMaxLatitude, kMaxLatitude) * kRadians);
        points.ground2.push_back(c * c);
    }
    const std::vector<tXY>& xy = points.xy;
    std::vector<bool> keep(piece.size(), false);
    keep.front() = keep.back() = true;
    const double tolerance2 = tolerance * tolerance;
    if (closed) {
        size_t far = 0;
        double farthest = -1.0;
        for (size_t i = 1; i + 1 < xy.size(); ++i) {
            const double d = _SegmentDistance2(xy[i], xy[0], xy[0]);
            if (d > farthest) farthest = d, far = i;
        }
        keep[far] = true;
        _SimplifyHalf(points, 0, far, tolerance2, keep);
        _SimplifyHalf(points, far, xy.size() - 1, tolerance2, keep);
    } else {
        _SimplifyHalf(points, 0, xy.size() - 1, tolerance2, keep);
    }
    std::vector<tGeoPoint> result;
    for (size_t i = 0; i < piece.size(); ++i)
        if (keep[i]) result.push_back(piece[i]);
    return result;
}

tSpecPoint _MapUnits(const tGeoPoint& p, uint16_t resolution) {
    const tXY m = _Mercator(p);
    return {static_cast<int32_t>(std::lround(m.x / resolution)),
            static_cast<int32_t>(std::lround(m.y / resolution))};
}

bool _Same(const tSpecPoint& a, const tSpecPoint& b) { return a.x == b.x && a.y == b.y; }

// A line's points in map units; repeated points are dropped (a zero step is a break in a line).
std::vector<tSpecPoint> _Quantize(const std::vector<tGeoPoint>& points, uint16_t resolution) {
    std::vector<tSpecPoint> out;
    for (const tGeoPoint& p : points) {
        const tSpecPoint q = _MapUnits(p, resolution);
        if (out.empty() || !_Same(out.back(), q)) out.push_back(q);
    }
    return out;
}

// The longest step a 16-bit pair holds, with room to spare.
constexpr int64_t kLongestStep = 32000;

// Whether the edge a-b runs along a side of the box (in map units).
bool _AlongSide(const tSpecPoint& a, const tSpecPoint& b, const tSpecPoint& southWest,
                const tSpecPoint& northEast) {
    return (a.x == b.x && (a.x == southWest.x || a.x == northEast.x)) ||
           (a.y == b.y && (a.y == southWest.y || a.y == northEast.y));
}

// The bin's box in map units.
tBinBox _UnitsBox(const tBinBox& box, uint16_t resolution) {
    const tSpecPoint southWest = _MapUnits({box.west, box.south}, resolution);
    const tSpecPoint northEast = _MapUnits({box.east, box.north}, resolution);
    return {static_cast<double>(southWest.x), static_cast<double>(southWest.y),
            static_cast<double>(northEast.x), static_cast<double>(northEast.y)};
}

// A shore piece of the bin in map units, repeats dropped: a point on the bin's border lands on
// the border's own units, a point inside is kept a unit inside it. The pieces of neighbouring
// bins thus cross their common side at the same units and in the same order, and a ring runs
// along a side only between such crossings.
tRing _InUnits(const std::vector<tGeoPoint>& points, const tBinBox& box, uint16_t resolution) {
    const tBinBox units = _UnitsBox(box, resolution);
    tRing out;
    for (const tGeoPoint& p : points) {
        const tSpecPoint q = _MapUnits(p, resolution);
        tGeoPoint u{static_cast<double>(q.x), static_cast<double>(q.y)};
        if (!OnBinBorder(box, p)) {
            u.lon = std::clamp(u.lon, units.west + 1.0, units.east - 1.0);
            u.lat = std::clamp(u.lat, units.south + 1.0, units.north - 1.0);
        }
        if (out.empty() || !(out.back() == u)) out.push_back(u);
    }
    return out;
}

// The larger of the east and north distances between the points.
int64_t _Reach(const tSpecPoint& a, const tSpecPoint& b) {
    return std::max(std::llabs(int64_t{a.x} - b.x), std::llabs(int64_t{a.y} - b.y));
}

// Where on the edge a-b the reach from `from` first comes to d (below d at a, above it at b),
// as a fraction of the edge.
double _FirstAtReach(const tSpecPoint& a, const tSpecPoint& b, const tSpecPoint& from, int64_t d) {
    double t = 1.0;
    for (const auto& [start, end, origin] :
         {std::tuple{a.x, b.x, from.x}, std::tuple{a.y, b.y, from.y}}) {
        const double delta = static_cast<double>(end) - start;
        if (delta == 0.0) continue;
        const double offset = static_cast<double>(start) - origin;
        const double at = ((delta > 0 ? d : -d) - offset) / delta;
        if (at >= 0.0) t = std::min(t, at);
    }
    return t;
}

// A water ring in map units (of the bin whose box in map units is `units`), ending on its first
// point (the fill closes nothing itself); empty when fewer than three points are left. Every
// edge along a side of the bin follows a zero step: the border sweep draws no line after a
// zero step, so the bin's sides, which are no shore, stay undrawn while the rest of the ring
// draws the shore; and the fill puts a vertex on both ends of such an edge however close the
// points before them lie, so that the rings of neighbouring bins meet on their common side at
// the same pixels. The border sweep leaves out the whole step after a zero step up to where it
// reaches a pixel, so a side edge shorter than that would take the shore after it along:
// `pixel` is the map units a pixel spans at the coarsest scale the level draws in the bin, and
// the shore after a shorter side edge gets points 1, 2, 4 ... units from the edge's start, up
// to two pixels, so that at any scale only a pixel or two of it is left undrawn.
std::vector<tSpecPoint> _WaterRing(const tRing& ring, const tBinBox& units, int64_t pixel) {
    std::vector<tSpecPoint> points;
    for (const tGeoPoint& p : ring) {
        const tSpecPoint q{static_cast<int32_t>(p.lon), static_cast<int32_t>(p.lat)};
        if (points.empty() || !_Same(points.back(), q)) points.push_back(q);
    }
    while (points.size() > 1 && _Same(points.back(), points.front())) points.pop_back();
    if (points.size() < 3) return {};
    points.push_back(points.front());
    const tSpecPoint southWest{static_cast<int32_t>(units.west), static_cast<int32_t>(units.south)};
    const tSpecPoint northEast{static_cast<int32_t>(units.east), static_cast<int32_t>(units.north)};
    std::vector<tSpecPoint> out{points.front()};
    // After a side edge shorter than a pixel, while the shore after it is within two pixels of
    // the side edge's start (where the undrawn step begins; two, as the view may be turned).
    bool afterShortSide = false;
    tSpecPoint sideStart{};
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const tSpecPoint& a = points[i];
        const tSpecPoint& b = points[i + 1];
        if (!_AlongSide(a, b, southWest, northEast)) {
            if (afterShortSide) {
                const int64_t from = _Reach(a, sideStart);
                const int64_t to = _Reach(b, sideStart);
                for (int64_t d = 1; d < std::min(to, 2 * pixel); d *= 2) {
                    if (d <= from) continue;
                    const double t = _FirstAtReach(a, b, sideStart, d);
                    const tSpecPoint q{static_cast<int32_t>(std::lround(a.x + t * (b.x - a.x))),
                                       static_cast<int32_t>(std::lround(a.y + t * (b.y - a.y)))};
                    if (_Same(q, out.back()) || _Same(q, b) ||
                        _AlongSide(out.back(), q, southWest, northEast) ||
                        _AlongSide(q, b, southWest, northEast))
                        continue;
                    out.push_back(q);
                }
                afterShortSide = to < 2 * pixel;
            }
            out.push_back(b);
            continue;
        }
        afterShortSide = _Reach(a, b) < pixel;
        sideStart = a;
        // A side too long for one step is cut into parts, each after a zero step.
        const int64_t dx = int64_t{b.x} - a.x;
        const int64_t dy = int64_t{b.y} - a.y;
        const int64_t parts = std::max<int64_t>(
            1, (std::max(std::llabs(dx), std::llabs(dy)) + kLongestStep - 1) / kLongestStep);
        for (int64_t k = 1; k <= parts; ++k) {
            out.push_back(out.back());
            out.push_back({static_cast<int32_t>(a.x + dx * k / parts),
                           static_cast<int32_t>(a.y + dy * k / parts)});
        }
    }
    return out;
}

// The first point, then the steps; a step too long for a 16-bit pair is cut into equal ones.
std::vector<tSpecPoint> _Steps(const std::vector<tSpecPoint>& points) {
    std::vector<tSpecPoint> steps;
    if (points.empty()) return steps;
    steps.push_back(points.front());
    for (size_t i = 1; i < points.size(); ++i) {
        const int64_t dx = int64_t{points[i].x} - points[i - 1].x;
        const int64_t dy = int64_t{points[i].y} - points[i - 1].y;
        const int64_t parts = std::max<int64_t>(
            1, (std::max(std::llabs(dx), std::llabs(dy)) + kLongestStep - 1) / kLongestStep);
        int64_t doneX = 0, doneY = 0;
        for (int64_t k = 1; k <= parts; ++k) {
            const int64_t x = dx * k / parts;
            const int64_t y = dy * k / parts;
            steps.push_back({static_cast<int32_t>(x - doneX), static_cast<int32_t>(y - doneY)});
            doneX = x, doneY = y;
        }
    }
    return steps;
}

tGeometryStyleSpec _GeometryStyle(uint16_t resolution) {
    tGeometryStyleSpec geometry;
    geometry.mFeatureTag = kFormat;
    geometry.mTag = 0x10;
    geometry.valueWord = resolution;
    return geometry;
}

tAreaStyleSpec _WaterStyle(uint16_t resolution) {
    tAreaStyleSpec style;
    style.mFeatureTag = 0x04;  // every record: its rings
    style.mTag = 0x02 | 0x04;  // bands, geometry
    tAreaBandSpec band;
    band.mTag = 0x01 | 0x02 | 0x04 | 0x08;
    band.upperLimit = kTopScale;
    band.lowerLimit = 0.0;
    band.pass = 255;
    band.record.mTag = 0x01 | 0x02 | 0x04;  // colour, border (the shore), pattern
    band.record.color = kWaterColour;
    band.record.border.mTag = 0x002 | 0x010;  // width, colour
    band.record.border.width = 1;
    band.record.border.color = kCoastColour;
    band.record.pattern = 0xFFFFFFFF;
    style.bands.push_back(band);
    style.geometry = _GeometryStyle(resolution);
    return style;
}

tLineStyleSpec _LineStyle(uint16_t resolution, uint8_t colour) {
    tLineStyleSpec style;
    style.mFeatureTag = 0x0020;  // every record: its geometry
    style.mTag = 0x0010 | 0x0020;
    tLineBandSpec band;
    band.mTag = 0x01 | 0x02 | 0x04 | 0x08;
    band.upperLimit = kTopScale;
    band.lowerLimit = 0.0;
    band.pass = 255;
    band.record.mTag = 0x002 | 0x010;  // width, colour
    band.record.width = 1;
    band.record.color = colour;
    style.bands.push_back(band);
    style.geometry = _GeometryStyle(resolution);
    return style;
}

tDefinitionSpec _Definition(uint16_t type, const char* name, tDefinition which) {
    tDefinitionSpec definition;
    definition.type = type;
    definition.name = name;
    definition.upperLimit = kTopScale;
    definition.lowerLimit = 0.0;
    definition.layer = kLayers[which];
    definition.lowestLayer = kLayers[which];
    definition.passCount = 1;
    return definition;
}

}  // namespace

std::vector<tLevelOfDetail> BackgroundLevels(double detailTolerance) {
    std::vector<tLevelOfDetail> levels;
    uint8_t level = 0;
    // A base level from its coarsest to its finest scale (the world's is drawn at every coarser
    // one); crossing: the least span of the islands and lakes across bin borders it keeps.
    auto base = [&levels, &level](double tolerance, double coarsest, double finest,
                                  double crossing) {
        tLevelOfDetail lod;
        lod.level = level++;
        lod.tolerance = tolerance;
        lod.spanFrom = kLeastPixels * coarsest;
        lod.crossingSpan = crossing;
        lod.drawableUpper = lod.preferredUpper = levels.empty() ? kTopScale : coarsest;
        lod.preferredLower = finest;
        levels.push_back(lod);
    };
    // The overlay of a base level's coarser half: the islands and lakes inside a bin that
    // span 3 pixels there.
    auto overlay = [&levels, detailTolerance](double coarsest, double finest) {
        tLevelOfDetail lod;
        lod.level = tLevelOfDetail::kOverlayLevel;
        lod.overlay = true;
        lod.tolerance = detailTolerance;
        lod.spanFrom = kLeastPixels * coarsest / 2.0;
        lod.spanTo = kLeastPixels * coarsest;
        lod.drawableUpper = lod.preferredUpper = coarsest / 2.0;
        lod.drawableLower = finest;
        lod.borders = false;
        levels.push_back(lod);
    };
    base(kWorldTolerance, kCoarsestRange, kWorldFinest, kLeastPixels * kCoarsestRange);
    overlay(kCoarsestRange, kWorldFinest);
    base(kRegionTolerance, kWorldFinest, kRegionFinest, 0.0);
    overlay(kWorldFinest, kRegionFinest);
    base(detailTolerance, kRegionFinest, 0.0, 0.0);
    levels.back().spanFrom = 0.0;  // the detail keeps every island and lake
    return levels;
}

tBackgroundMapBuilder::tBackgroundMapBuilder(std::vector<tCoastPiece> shores,
                                             std::vector<tCoastPiece> borders,
                                             tCornerLevels corners)
    : mShores(std::move(shores)),
      mBorders(std::move(borders)),
      mCorners(std::move(corners)),
      mExtents(PolygonExtents(mShores)) {}

int tBackgroundMapBuilder::BorderLevel(const tBinBox& box) const {
    int counts[5] = {};
    for (double lon : {box.west, box.east})
        for (double lat : {box.south, box.north}) {
            int x = static_cast<int>(std::lround(lon));
            if (x >= 180) x -= 360;
            const auto found = mCorners.find({x, static_cast<int>(std::lround(lat))});
            if (found != mCorners.end() && found->second >= 0 && found->second <= 4)
                ++counts[found->second];
        }
    return static_cast<int>(std::max_element(counts, counts + 5) - counts);
}

tBinWater tBackgroundMapBuilder::Water(const tBinBox& box, const std::vector<tCoastPiece>& shores,
                                       bool overlay) const {
    // The rings are assembled in map units, so that neighbouring bins share their crossings.
    // Every piece reversed has the water on its left (the land, an odd level, lies left of it
    // as GMT writes it): the ocean lies left of the reversed land pieces, a lake left of its
    // shore's and its islands' pieces, a pond left of its own.
    const tBinBox units = _UnitsBox(box, kResolution);
    std::vector<tRing> ocean, lake, pond;
    tBinWater water;
    for (const tCoastPiece& piece : shores) {
        tRing ring = _InUnits(piece.points, box, kResolution);
        if (piece.Closed()) {
            if (ring.size() >= 4) (piece.level == 1 ? water.ocean : water.lakes).push_back(ring);
            continue;
        }
        if (ring.size() < 2) continue;
        std::vector<tRing>& open = piece.level == 1 ? ocean : piece.level == 4 ? pond : lake;
        open.emplace_back(ring.rbegin(), ring.rend());
    }
    if (overlay) return water;
    if (ocean.empty() && lake.empty() && pond.empty()) {
        // The border lies in one region, whose level its corners give.
        const int level = BorderLevel(box);
        if (level == 0) water.ocean.push_back(BoxRing(units));
        if (level == 2 || level == 4) water.lakes.push_back(BoxRing(units));
        return water;
    }
    for (tRing& ring : AssembleBinRings(units, ocean)) water.ocean.push_back(std::move(ring));
    for (const std::vector<tRing>* open : {&lake, &pond})
        for (tRing& ring : AssembleBinRings(units, *open)) water.lakes.push_back(std::move(ring));
    return water;
}

bool tBackgroundMapBuilder::Keeps(const tLevelOfDetail& lod, const tCoastPiece& piece,
                                  const tPolygonExtent& extent) {
    if (piece.Closed()) return extent.span >= lod.spanFrom && extent.span < lod.spanTo;
    // A polygon across bin borders is kept whole; one that holds a bin corner always, so that a
    // bin without pieces lies in the region its corners say.
    return !lod.overlay && (extent.span >= lod.crossingSpan || extent.holdsCorner);
}

std::vector<uint8_t> tBackgroundMapBuilder::BuildMap(const std::vector<tLevelOfDetail>& levels,
                                                     size_t padTo) const {
    const uint16_t resolution = kResolution;
    tMapFileSpec spec;
    spec.version = 6;
    spec.name = kMapName;
    spec.secondText = "World (GSHHG shorelines and borders)";
    spec.firstCorner = {kWest, _Northing(-kMaxLatitude)};
    spec.secondCorner = {kWest + kBinColumns * kCellWidth, _Northing(kMaxLatitude)};
    spec.priority = 100;
    spec.indexArea.clear();

    tDefinitionSpec ocean = _Definition(3, "Ocean", kOcean);
    ocean.area = _WaterStyle(resolution);
    tDefinitionSpec lakes = _Definition(3, "Lakes", kLakes);
    lakes.area = _WaterStyle(resolution);
    tDefinitionSpec border = _Definition(2, "Border", kBorder);
    border.line = _LineStyle(resolution, kBorderColour);
    for (const tDefinitionSpec* d : {&ocean, &lakes, &border})
        spec.definitions.push_back(DefinitionResource(*d, spec.version));

    for (const tLevelOfDetail& lod : levels) {
        // The pieces of this level, simplified, by bin.
        std::vector<std::vector<tCoastPiece>> shores(kBinColumns * kBinRows);
        std::vector<std::vector<tCoastPiece>> borders(kBinColumns * kBinRows);
        for (size_t i = 0; i < mShores.size(); ++i) {
            const tCoastPiece& piece = mShores[i];
            if (piece.bin < 0 || piece.bin >= kBinColumns * kBinRows) continue;
            if (!Keeps(lod, piece, mExtents[i])) continue;
            tCoastPiece simple = piece;
            simple.points = _SimplifyPiece(piece.points, lod.tolerance, piece.Closed());
            if (simple.points.size() >= 2) shores[piece.bin].push_back(std::move(simple));
        }
        if (lod.borders)
            for (const tCoastPiece& piece : mBorders) {
                if (piece.bin < 0 || piece.bin >= kBinColumns * kBinRows) continue;
                tCoastPiece simple = piece;
                simple.points = _SimplifyPiece(piece.points, lod.tolerance, false);
                borders[piece.bin].push_back(std::move(simple));
            }

        for (int row = 0; row < kBinRows; ++row) {
            const tBinBox rowBox = BinBoxOf(row * kBinColumns);
            if (rowBox.south >= kMaxLatitude || rowBox.north <= -kMaxLatitude) continue;
            const int32_t south = _Northing(rowBox.south);
            const int32_t north = _Northing(rowBox.north);
            // Map units a pixel spans at the level's coarsest scale on the row's poleward side.
            const double poleward =
                std::min(kMaxLatitude, std::max(std::abs(rowBox.south), std::abs(rowBox.north)));
            const int64_t pixel = static_cast<int64_t>(
                std::ceil(std::min(lod.preferredUpper, kCoarsestRange) /
                          std::cos(poleward * std::numbers::pi / 180.0) / resolution));
            tMapIndexEntrySpec entry;
            entry.flags = 1;
            entry.level = lod.level;
            entry.overlay = lod.overlay ? 1 : 0;
            entry.firstCorner = {kWest, south};
            entry.secondCorner = {kWest + kBinColumns * kCellWidth, north};
            entry.resolution = resolution;
            tLayerTableSpec layers{lod.drawableUpper,
                                   lod.preferredUpper,
                                   lod.preferredLower,
                                   lod.drawableLower,
                                   {{kLayers[kOcean], 1}, {kLayers[kLakes], 1}}};
            if (lod.borders) layers.rows.push_back({kLayers[kBorder], 1});
            entry.layerTables = {layers};
            entry.grid.origin = {kWest, south};
            entry.grid.cellSize = {kCellWidth, north - south};
            entry.grid.columns = kBinColumns;
            entry.grid.rows = 1;
            entry.grid.cells.assign(kBinColumns, {});
            for (int column = 0; column < kBinColumns; ++column) {
                const int bin = row * kBinColumns + column;
                const tBinBox box = BinBoxOf(bin);
                const int cell = static_cast<int>(std::lround((box.west + 180.0) / kBinDegrees));
                std::vector<tEntrySpec>& entries = entry.grid.cells[cell];

                auto areaEntry = [&](tDefinition which, const tDefinitionSpec& definition,
                                     const std::vector<tRing>& rings) {
                    tAreaStyleSpec record = *definition.area;
                    record.format = kFormat | kWriterLoaded;
                    for (const tRing& ring : rings) {
                        const std::vector<tSpecPoint> points =
                            _WaterRing(ring, _UnitsBox(box, resolution), pixel);
                        if (points.empty()) continue;
                        tGeometrySpec geometry;
                        geometry.points = _Steps(points);
                        record.rings.push_back(std::move(geometry));
                    }
                    if (record.rings.empty()) return;
                    tMapBytes data;
                    WriteFeatureRecord(data, record, definition.area->mFeatureTag);
                    entries.push_back(tEntrySpec{which, data.mBytes, nullptr});
                };
                const tBinWater water = Water(box, shores[bin], lod.overlay);
                areaEntry(kOcean, ocean, water.ocean);
                areaEntry(kLakes, lakes, water.lakes);

                auto lineEntry = [&](tDefinition which, const tDefinitionSpec& definition,
                                     const std::vector<tCoastPiece>& pieces) {
                    tMapBytes data;
                    for (const tCoastPiece& piece : pieces) {
                        const std::vector<tSpecPoint> points = _Quantize(piece.points, resolution);
                        if (points.size() < 2) continue;
                        const std::vector<tSpecPoint> steps = _Steps(points);
                        tLineStyleSpec record = *definition.line;
                        record.pointCount = static_cast<uint32_t>(steps.size());
                        record.geometry.point = steps.front();
                        for (size_t i = 1; i < steps.size(); ++i)
                            record.deltas.push_back({static_cast<int16_t>(steps[i].x),
                                                     static_cast<int16_t>(steps[i].y)});
                        WriteFeatureRecord(data, record, definition.line->mFeatureTag);
                    }
                    if (data.Size() > 0) entries.push_back(tEntrySpec{which, data.mBytes, nullptr});
                };
                lineEntry(kBorder, border, borders[bin]);
            }
            // An overlay's row without islands or lakes of its spans is left out.
            const bool empty = std::all_of(entry.grid.cells.begin(), entry.grid.cells.end(),
                                           [](const auto& cell) { return cell.empty(); });
            if (!(lod.overlay && empty)) spec.regions.push_back(std::move(entry));
        }
    }

    std::vector<uint8_t> file = WriteMapFile(spec);
    if (file.size() < padTo) {
        spec.indexArea.assign(padTo - file.size(), 0);
        file = WriteMapFile(spec);
    }
    return file;
}

std::vector<uint8_t> PackDemoRom(const std::vector<uint8_t>& map) {
    constexpr size_t kMapOffset = 512;
    std::vector<uint8_t> rom(kMapOffset + map.size(), 0);
    auto put = [&rom](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) rom[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    rom[0] = 0xA5;
    rom[1] = 0x5A;
    put(10, 1, 2);                                  // one file
    put(14, kMapOffset, 4);                         // its offset
    put(18, static_cast<uint32_t>(map.size()), 4);  // its size
    put(22, 5, 2);                                  // stored kind 5: the background map
    std::copy(map.begin(), map.end(), rom.begin() + kMapOffset);
    return rom;
}
