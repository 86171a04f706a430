/*
 * Groups pieces into polygons with a union-find: each open piece is joined to the piece whose
 * start lies nearest its end, then one bounding box is grown per group and measured. Every piece
 * of a group receives the same extent, so a decision based on it is the same in all the bins the
 * polygon crosses.
 */
#include "ShorePolygons.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <numeric>
#include <utility>

#include "base/geo/MercatorPoint.h"

namespace {

// A piece's end and the next piece's start are one point written from two bins: they agree to
// the binned data's step (10 degrees / 65535) or better.
constexpr double kJoinCell = 1e-4;
// In degrees; a start must be strictly nearer than this to be joined.
constexpr double kJoinDistance = 2e-4;

double _Longitude(double lon) { return lon >= 180.0 ? lon - 360.0 : lon; }

using tCell = std::pair<long, long>;
tCell _CellOf(const tGeoPoint& p) {
    return {std::lround(_Longitude(p.lon) / kJoinCell), std::lround(p.lat / kJoinCell)};
}

// Finds the group's representative, pointing visited entries at their grandparents to shorten
// later searches.
size_t _Root(std::vector<size_t>& parent, size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

}  // namespace

std::vector<tPolygonExtent> PolygonExtents(const std::vector<tCoastPiece>& pieces) {
    std::vector<size_t> parent(pieces.size());
    std::iota(parent.begin(), parent.end(), size_t{0});

    // The open pieces by the cell of their start.
    std::map<tCell, std::vector<size_t>> starts;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (!pieces[i].Closed()) starts[_CellOf(pieces[i].points.front())].push_back(i);
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].Closed()) continue;
        const tGeoPoint& end = pieces[i].points.back();
        const auto [x, y] = _CellOf(end);
        size_t best = i;
        double bestDistance = kJoinDistance;
        // Rounding can put two almost equal points into adjacent cells, so the neighbouring cells
        // are searched too.
        for (long dx = -1; dx <= 1; ++dx)
            for (long dy = -1; dy <= 1; ++dy) {
                const auto found = starts.find({x + dx, y + dy});
                if (found == starts.end()) continue;
                for (size_t j : found->second) {
                    // Equal levels are required, so a lake's shore is never joined to a land shore
                    // that touches the border at the same spot.
                    if (j == i || pieces[j].level != pieces[i].level) continue;
                    const tGeoPoint& start = pieces[j].points.front();
                    double lon = std::fabs(_Longitude(start.lon) - _Longitude(end.lon));
                    lon = std::min(lon, 360.0 - lon);
                    const double d = std::hypot(lon, start.lat - end.lat);
                    if (d < bestDistance) bestDistance = d, best = j;
                }
            }
        // Without a match best is still i, and the piece stays in its present group.
        parent[_Root(parent, i)] = _Root(parent, best);
    }

    struct tBox {
        double west = 1e9, east = -1e9, south = 1e9, north = -1e9;
    };
    // Keyed by group root, so every join must be finished before this point.
    std::map<size_t, tBox> boxes;
    for (size_t i = 0; i < pieces.size(); ++i) {
        tBox& box = boxes[_Root(parent, i)];
        for (const tGeoPoint& p : pieces[i].points) {
            box.west = std::min(box.west, p.lon), box.east = std::max(box.east, p.lon);
            box.south = std::min(box.south, p.lat), box.north = std::max(box.north, p.lat);
        }
    }
    constexpr double kMetresPerDegree = tMercatorPoint::kRadius * std::numbers::pi / 180.0;
    std::map<size_t, tPolygonExtent> extents;
    for (const auto& [root, box] : boxes) {
        tPolygonExtent& extent = extents[root];
        const double middle = (box.south + box.north) / 2.0 * std::numbers::pi / 180.0;
        // Degrees of longitude shrink with the cosine of the latitude: a box 10 degrees wide
        // centred on 60 north counts as 5, which still exceeds a height of 4.
        const double across = (box.east - box.west) * std::cos(middle);
        extent.span = std::max(across, box.north - box.south) * kMetresPerDegree;
        // Takes the last multiple of 10 at or below high and checks that it is not below low: 12
        // to 23 holds 20, but 12 to 18 gives 10 and fails. Touching a node counts.
        auto holdsNode = [](double low, double high) {
            return std::floor(high / kBinDegrees) * kBinDegrees >= low;
        };
        extent.holdsCorner = holdsNode(box.west, box.east) && holdsNode(box.south, box.north);
    }
    std::vector<tPolygonExtent> result(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) result[i] = extents[_Root(parent, i)];
    return result;
}
