/*
 * Turns shore pieces into closed rings by giving every border point one number, its place along
 * the bin's edge from 0 to just under 4. AssembleBinRings sorts the pieces into self-closing ones,
 * which pass straight through, and border-to-border ones, which it chains by walking from each
 * exit to the nearest entry ahead. Empty input gives no rings, so a bin lying wholly inside the
 * region needs BoxRing instead.
 */
#include "BinAssembly.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kOnBorder = 1e-6;

// A point's place on the border, counter-clockwise from the south-west corner: [0, 1) the
// south side, [1, 2) the east side, [2, 3) the north side, [3, 4) the west side; -1 when the
// point is off the border.
double _BorderPlace(const tBinBox& box, const tGeoPoint& p) {
    const double width = box.east - box.west;
    const double height = box.north - box.south;
    const double distances[4] = {std::fabs(p.lat - box.south), std::fabs(p.lon - box.east),
                                 std::fabs(p.lat - box.north), std::fabs(p.lon - box.west)};
    // On a tie, as at a corner, the first side in the list wins.
    const int side = static_cast<int>(std::min_element(distances, distances + 4) - distances);
    if (distances[side] > kOnBorder) return -1.0;
    double along = 0.0;
    switch (side) {
        case 0:
            along = (p.lon - box.west) / width;
            break;
        case 1:
            along = (p.lat - box.south) / height;
            break;
        case 2:
            along = (box.east - p.lon) / width;
            break;
        default:
            along = (box.north - p.lat) / height;
            break;
    }
    // Clamping keeps a point slightly past a corner on its side. The west side's far end gives
    // 4.0, which is the south-west corner again and so folds to 0.
    const double place = side + std::clamp(along, 0.0, 1.0);
    return place >= 4.0 ? place - 4.0 : place;
}

tGeoPoint _Corner(const tBinBox& box, int corner) {
    switch (corner & 3) {
        case 0:
            return {box.west, box.south};
        case 1:
            return {box.east, box.south};
        case 2:
            return {box.east, box.north};
        default:
            return {box.west, box.north};
    }
}

}  // namespace

bool OnBinBorder(const tBinBox& box, const tGeoPoint& p) { return _BorderPlace(box, p) >= 0.0; }

tRing BoxRing(const tBinBox& box) {
    return {_Corner(box, 0), _Corner(box, 1), _Corner(box, 2), _Corner(box, 3)};
}

std::vector<tRing> AssembleBinRings(const tBinBox& box, const std::vector<tRing>& pieces) {
    std::vector<tRing> rings;
    struct tOpen {
        const tRing* points;
        double start;
        double end;
    };
    std::vector<tOpen> open;
    for (const tRing& piece : pieces) {
        if (piece.size() < 2) continue;
        const double start = _BorderPlace(box, piece.front());
        const double end = _BorderPlace(box, piece.back());
        // Such a piece never meets the border walk, so it becomes a ring unchanged; two points
        // enclose nothing and are dropped.
        if (start < 0.0 || end < 0.0) {
            if (piece.size() > 2) rings.push_back(piece);
            continue;
        }
        open.push_back({&piece, start, end});
    }
    std::vector<bool> used(open.size(), false);
    for (size_t first = 0; first < open.size(); ++first) {
        if (used[first]) continue;
        tRing ring;
        size_t current = first;
        for (size_t steps = 0; steps <= open.size(); ++steps) {
            used[current] = true;
            ring.insert(ring.end(), open[current].points->begin(), open[current].points->end());
            // The next entry counter-clockwise from this exit (the first piece closes the ring).
            const double exit = open[current].end;
            size_t next = first;
            // Gaps stay below 4, so any candidate beats this start value.
            double best = 5.0;
            for (size_t j = 0; j < open.size(); ++j) {
                // The first piece stays a candidate although used, since reaching its entry is
                // what closes the ring; a lone piece closes on itself this way.
                if (used[j] && j != first) continue;
                double gap = open[j].start - exit;
                if (gap < 0.0) gap += 4.0;
                if (gap < best) best = gap, next = j;
            }
            // Adds the corners passed between exit and entry. Leaving at 0.5 for an entry at 2.25
            // gives a gap of 1.75 and corners 1 and 2; leaving at 3.5 for 0.5 passes 4, which
            // _Corner wraps to the south-west.
            for (double corner = std::floor(exit) + 1.0; corner < exit + best; corner += 1.0)
                ring.push_back(_Corner(box, static_cast<int>(corner)));
            if (next == first) break;
            current = next;
        }
        if (ring.size() > 2) rings.push_back(std::move(ring));
    }
    return rings;
}
