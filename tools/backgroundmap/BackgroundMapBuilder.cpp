#include "BackgroundMapBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "BinAssembly.h"
#include "base/MercatorPoint.h"
#include "base/Position.h"
#include "support/MapFileWriter.h"

namespace {

// Mercator northings grow without bound towards the poles: the map stops at 85 degrees.
constexpr double kMaxLatitude = 85.0;
constexpr double kTopScale = 8000000.0;  // metres per pixel: every view of the world
constexpr int32_t kWest = -tMercatorPoint::kMaxX;
constexpr int32_t kCellWidth = (tMercatorPoint::kTurn + kBinColumns - 1) / kBinColumns;

// Colour values of the fills and lines (the area colour map swaps 7 and 15 when the land is
// shown grey: the water then turns white).
constexpr uint8_t kWaterColour = 7;
constexpr uint8_t kCoastColour = 0;
constexpr uint8_t kBorderColour = 8;

enum tDefinition : uint32_t { kOcean, kLakes, kCoast, kBorder };
constexpr uint16_t kLayers[] = {100, 110, 200, 210};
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

// Douglas-Peucker between kept points first and last.
void _Simplify(const std::vector<tXY>& points, size_t first, size_t last, double tolerance2,
               std::vector<bool>& keep) {
    std::vector<std::pair<size_t, size_t>> spans{{first, last}};
    while (!spans.empty()) {
        const auto [a, b] = spans.back();
        spans.pop_back();
        double worst = -1.0;
        size_t at = a;
        for (size_t i = a + 1; i < b; ++i) {
            const double d = _SegmentDistance2(points[i], points[a], points[b]);
            if (d > worst) worst = d, at = i;
        }
        if (worst > tolerance2) {
            keep[at] = true;
            spans.push_back({a, at});
            spans.push_back({at, b});
        }
    }
}

// The piece simplified; its ends (and for a closed piece the point farthest from its start)
// stay. Empty when a closed piece is narrower than smallest.
std::vector<tGeoPoint> _SimplifyPiece(const std::vector<tGeoPoint>& piece, double tolerance,
                                      double smallest, bool closed) {
    std::vector<tXY> xy;
    xy.reserve(piece.size());
    for (const tGeoPoint& p : piece) xy.push_back(_Mercator(p));
    if (closed) {
        double minX = xy[0].x, maxX = xy[0].x, minY = xy[0].y, maxY = xy[0].y;
        for (const tXY& p : xy) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        if (std::max(maxX - minX, maxY - minY) < smallest) return {};
    }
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
        _Simplify(xy, 0, far, tolerance2, keep);
        _Simplify(xy, far, xy.size() - 1, tolerance2, keep);
    } else {
        _Simplify(xy, 0, xy.size() - 1, tolerance2, keep);
    }
    std::vector<tGeoPoint> result;
    for (size_t i = 0; i < piece.size(); ++i)
        if (keep[i]) result.push_back(piece[i]);
    if (closed && result.size() < 4) return {};
    return result;
}

// Points in map units (resolution metres); repeated points are dropped (a zero step is a
// break in a line), and a ring loses its closing point (rings close themselves).
std::vector<tSpecPoint> _Quantize(const std::vector<tGeoPoint>& points, uint16_t resolution,
                                  bool ring) {
    std::vector<tSpecPoint> out;
    for (const tGeoPoint& p : points) {
        const tXY m = _Mercator(p);
        const tSpecPoint q{static_cast<int32_t>(std::lround(m.x / resolution)),
                           static_cast<int32_t>(std::lround(m.y / resolution))};
        if (!out.empty() && out.back().x == q.x && out.back().y == q.y) continue;
        out.push_back(q);
    }
    if (ring && out.size() > 1 && out.front().x == out.back().x && out.front().y == out.back().y)
        out.pop_back();
    return out;
}

// The first point, then the steps; a step too long for a 16-bit pair is cut into equal ones.
std::vector<tSpecPoint> _Steps(const std::vector<tSpecPoint>& points) {
    constexpr int64_t kLongest = 32000;
    std::vector<tSpecPoint> steps;
    if (points.empty()) return steps;
    steps.push_back(points.front());
    for (size_t i = 1; i < points.size(); ++i) {
        const int64_t dx = int64_t{points[i].x} - points[i - 1].x;
        const int64_t dy = int64_t{points[i].y} - points[i - 1].y;
        const int64_t parts = std::max<int64_t>(
            1, (std::max(std::llabs(dx), std::llabs(dy)) + kLongest - 1) / kLongest);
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
    band.record.mTag = 0x01 | 0x04;  // colour, pattern; no border
    band.record.color = kWaterColour;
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
    tLevelOfDetail world;
    world.level = 0;
    world.tolerance = 12000.0;
    world.smallestRing = 40000.0;
    world.resolution = 256;
    world.drawableUpper = kTopScale;
    world.preferredUpper = kTopScale;
    world.preferredLower = 3000.0;
    world.drawableLower = 0.0;
    world.lakes = false;
    world.borders = true;
    tLevelOfDetail detail;
    detail.level = 1;
    detail.tolerance = detailTolerance;
    detail.smallestRing = 2.0 * detailTolerance;
    detail.resolution = 256;
    detail.drawableUpper = 3000.0;
    detail.preferredUpper = 3000.0;
    detail.preferredLower = 0.0;
    detail.drawableLower = 0.0;
    return {world, detail};
}

tBackgroundMapBuilder::tBackgroundMapBuilder(std::vector<tCoastPiece> shores,
                                             std::vector<tCoastPiece> borders,
                                             tCornerLevels corners)
    : mShores(std::move(shores)), mBorders(std::move(borders)), mCorners(std::move(corners)) {}

std::vector<uint8_t> tBackgroundMapBuilder::BuildMap(const std::vector<tLevelOfDetail>& levels,
                                                     size_t padTo) const {
    const uint16_t resolution = levels.empty() ? 256 : levels.front().resolution;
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
    tDefinitionSpec coast = _Definition(2, "Shoreline", kCoast);
    coast.line = _LineStyle(resolution, kCoastColour);
    tDefinitionSpec border = _Definition(2, "Border", kBorder);
    border.line = _LineStyle(resolution, kBorderColour);
    for (const tDefinitionSpec* d : {&ocean, &lakes, &coast, &border})
        spec.definitions.push_back(DefinitionResource(*d, spec.version));

    // Whether the bin's border lies in shore level `level` or above (its corners' levels).
    auto atLeast = [this](const tBinBox& box, int level) {
        int votes = 0;
        for (double lon : {box.west, box.east})
            for (double lat : {box.south, box.north}) {
                int x = static_cast<int>(std::lround(lon));
                if (x >= 180) x -= 360;
                const auto found = mCorners.find({x, static_cast<int>(std::lround(lat))});
                if (found != mCorners.end() && found->second >= level) ++votes;
            }
        return votes >= 2;
    };

    for (const tLevelOfDetail& lod : levels) {
        // The pieces of this level, simplified, by bin.
        std::vector<std::vector<tCoastPiece>> shores(kBinColumns * kBinRows);
        std::vector<std::vector<tCoastPiece>> borders(kBinColumns * kBinRows);
        for (const tCoastPiece& piece : mShores) {
            if (piece.bin < 0 || piece.bin >= kBinColumns * kBinRows) continue;
            if (piece.level > 1 && !lod.lakes) continue;
            tCoastPiece simple = piece;
            simple.points =
                _SimplifyPiece(piece.points, lod.tolerance, lod.smallestRing, piece.Closed());
            if (simple.points.size() >= 2) shores[piece.bin].push_back(std::move(simple));
        }
        if (lod.borders)
            for (const tCoastPiece& piece : mBorders) {
                if (piece.bin < 0 || piece.bin >= kBinColumns * kBinRows) continue;
                tCoastPiece simple = piece;
                simple.points = _SimplifyPiece(piece.points, lod.tolerance, 0.0, false);
                borders[piece.bin].push_back(std::move(simple));
            }

        for (int row = 0; row < kBinRows; ++row) {
            const tBinBox rowBox = BinBoxOf(row * kBinColumns);
            if (rowBox.south >= kMaxLatitude || rowBox.north <= -kMaxLatitude) continue;
            const int32_t south = _Northing(rowBox.south);
            const int32_t north = _Northing(rowBox.north);
            tMapIndexEntrySpec entry;
            entry.flags = 1;
            entry.level = lod.level;
            entry.firstCorner = {kWest, south};
            entry.secondCorner = {kWest + kBinColumns * kCellWidth, north};
            entry.resolution = resolution;
            entry.layerTables = {tLayerTableSpec{lod.drawableUpper,
                                                 lod.preferredUpper,
                                                 lod.preferredLower,
                                                 lod.drawableLower,
                                                 {{kLayers[kOcean], 1},
                                                  {kLayers[kLakes], 1},
                                                  {kLayers[kCoast], 1},
                                                  {kLayers[kBorder], 1}}}};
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

                // Water: the bin's region of each shore level, the odd ones land and the even
                // ones water, laid over one another even-odd.
                auto regionRings = [&](int level, std::vector<tRing>& rings) {
                    std::vector<tRing> open;
                    bool any = false;
                    for (const tCoastPiece& piece : shores[bin]) {
                        if (piece.level != level) continue;
                        if (piece.Closed()) {
                            rings.push_back(piece.points);
                            continue;
                        }
                        any = true;
                        open.push_back(piece.points);
                        // Land lies left of every piece: the even levels' regions lie right.
                        if (level % 2 == 0) std::reverse(open.back().begin(), open.back().end());
                    }
                    for (tRing& ring : AssembleBinRings(box, open))
                        rings.push_back(std::move(ring));
                    if (!any && atLeast(box, level)) rings.push_back(BoxRing(box));
                };
                auto areaEntry = [&](tDefinition which, const tDefinitionSpec& definition,
                                     const std::vector<tRing>& rings) {
                    tAreaStyleSpec record = *definition.area;
                    record.format = kFormat | kWriterLoaded;
                    for (const tRing& ring : rings) {
                        const std::vector<tSpecPoint> points = _Quantize(ring, resolution, true);
                        if (points.size() < 3) continue;
                        tGeometrySpec geometry;
                        geometry.points = _Steps(points);
                        record.rings.push_back(std::move(geometry));
                    }
                    if (record.rings.empty()) return;
                    tMapBytes data;
                    WriteFeatureRecord(data, record, definition.area->mFeatureTag);
                    entries.push_back(tEntrySpec{which, data.mBytes, nullptr});
                };
                std::vector<tRing> oceanRings;
                oceanRings.push_back(BoxRing(box));
                regionRings(1, oceanRings);
                areaEntry(kOcean, ocean, oceanRings);
                if (lod.lakes) {
                    std::vector<tRing> lakeRings;
                    for (int level = 2; level <= 4; ++level) regionRings(level, lakeRings);
                    areaEntry(kLakes, lakes, lakeRings);
                }

                auto lineEntry = [&](tDefinition which, const tDefinitionSpec& definition,
                                     const std::vector<tCoastPiece>& pieces) {
                    tMapBytes data;
                    for (const tCoastPiece& piece : pieces) {
                        const std::vector<tSpecPoint> points =
                            _Quantize(piece.points, resolution, false);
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
                lineEntry(kCoast, coast, shores[bin]);
                lineEntry(kBorder, border, borders[bin]);
            }
            spec.regions.push_back(std::move(entry));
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
