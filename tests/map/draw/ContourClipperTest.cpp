/*
 * Checks that polygons clipped to the screen still cover the same pixels as the unclipped ones.
 * Rings of pixel points go through the clipper into a recording sink, and the recorded rings are
 * then filled with an even-odd test. Random rings are compared point by point with the unclipped
 * fill, fixed rings are compared by filled area, and a last test pins the numbering of the zones
 * and sides round the screen. The comparison is about area, so the clipped rings may have quite
 * different vertices and still pass.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "map/draw/ContourClipper.h"
#include "map/view/MapView.h"

namespace {

using tRing = std::vector<tPoint32>;

// Keeps the contours the clipper gives.
class tRecorder : public tContourSink {
public:
    // Opens a new ring, which has to happen before the first AddPoint, since that writes to the
    // last ring.
    void StartContour(bool) override { mRings.emplace_back(); }
    void AddPoint(int32_t x, int32_t y) override { mRings.back().push_back({x, y}); }
    // Nothing to store: the tests join a ring's last point to its first by taking the index modulo
    // the size.
    void CloseContour() override {}

    std::vector<tRing> mRings;
};

constexpr int16_t kW = 64;
constexpr int16_t kH = 48;

// 6300 and 4700 world units over 63 and 47 pixel steps give 100 units a pixel in both directions.
// The rings themselves are already in pixels.
tMapView _Screen() {
    return tMapView(tMercatorPoint(0, 0), tMercatorPoint(4700, 6300), tPoint16{kW, kH}, 0,
                    tMercatorPoint(2350, 3150), 1.0f, false, tPoint16{});
}

// Even-odd inside test of a set of rings at a pixel position.
bool _Inside(const std::vector<tRing>& rings, double px, double py) {
    bool inside = false;
    for (const tRing& ring : rings) {
        const size_t n = ring.size();
        for (size_t i = 0; i < n; ++i) {
            const tPoint32& a = ring[i];
            const tPoint32& b = ring[(i + 1) % n];
            // The same strict comparison at both ends counts a shared vertex once: at py 10 an
            // edge from 10 to 20 crosses, while one from 10 to 0 does not. Level edges never pass,
            // so the division below cannot be by zero.
            if ((a.mY > py) != (b.mY > py)) {
                const double x = a.mX + (py - a.mY) * (static_cast<double>(b.mX) - a.mX) /
                                            (static_cast<double>(b.mY) - a.mY);
                // Counts the crossings to the right of the point; an odd number means inside.
                if (px < x) inside = !inside;
            }
        }
    }
    return inside;
}

double _SegmentDistance(double px, double py, const tPoint32& a, const tPoint32& b) {
    const double dx = static_cast<double>(b.mX) - a.mX;
    const double dy = static_cast<double>(b.mY) - a.mY;
    const double len = dx * dx + dy * dy;
    // The foot of the perpendicular as a fraction of the segment, later clamped to its ends. A
    // segment without length uses 0, which gives the distance to its single point.
    double t = len > 0 ? ((px - a.mX) * dx + (py - a.mY) * dy) / len : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (a.mX + t * dx), py - (a.mY + t * dy));
}

bool _NearAnEdge(const std::vector<tRing>& rings, double px, double py) {
    for (const tRing& ring : rings)
        for (size_t i = 0; i < ring.size(); ++i)
            if (_SegmentDistance(px, py, ring[i], ring[(i + 1) % ring.size()]) <= 1.5) return true;
    return false;
}

// Feeds the rings one after another into one recorder, so that a hole and its outer ring end up in
// the same even-odd set. Each ring needs at least one point, as the first one starts the contour.
std::vector<tRing> _Clip(const std::vector<tRing>& rings) {
    const tMapView view = _Screen();
    tContourClipper clipper;
    clipper.SetView(&view);
    tRecorder recorder;
    for (const tRing& ring : rings) {
        clipper.Start(recorder, ring[0], false);
        for (size_t i = 1; i < ring.size(); ++i) clipper.Add(recorder, ring[i]);
        // The first point is added again so that the edge back to the start is clipped like the
        // others.
        clipper.Add(recorder, ring[0]);
        clipper.Close(recorder, false);
    }
    return recorder.mRings;
}

// The clipped rings, filled, against the unclipped ones filled and masked to the screen.
void _ExpectSameFill(const std::vector<tRing>& rings, const std::string& what) {
    const std::vector<tRing> clipped = _Clip(rings);
    for (const tRing& ring : clipped)
        for (const tPoint32& p : ring) {
            ASSERT_GE(p.mX, 0) << what;
            ASSERT_LE(p.mX, kW - 1) << what;
            ASSERT_GE(p.mY, 0) << what;
            ASSERT_LE(p.mY, kH - 1) << what;
        }
    int wrong = 0;
    // The outermost pixels are left out, because clipped rings may run along the screen's border
    // there.
    for (int y = 1; y < kH - 1; ++y)
        for (int x = 1; x < kW - 1; ++x) {
            // A quarter pixel off the grid, a sample never shares a row or column with a vertex,
            // as those have whole coordinates.
            const double px = x + 0.25;
            const double py = y + 0.25;
            // Cut points are whole pixels, so a clipped edge can lie slightly beside the real one;
            // samples within 1.5 pixels of an edge prove nothing.
            if (_NearAnEdge(rings, px, py)) continue;
            wrong += _Inside(rings, px, py) != _Inside(clipped, px, py);
        }
    EXPECT_EQ(wrong, 0) << what;
    // With CLIP_DEBUG set in the environment, a failing case prints its rings before and after
    // clipping.
    if (wrong && getenv("CLIP_DEBUG")) {
        for (const tRing& r : rings) {
            for (const tPoint32& p : r) fprintf(stderr, "(%d,%d) ", p.mX, p.mY);
            fprintf(stderr, "\n");
        }
        for (const tRing& r : clipped) {
            fprintf(stderr, "-> ");
            for (const tPoint32& p : r) fprintf(stderr, "(%d,%d) ", p.mX, p.mY);
            fprintf(stderr, "\n");
        }
    }
}

// A simple ring: star-shaped round a random centre within reach of the screen, its vertices
// at random radii up to size (map areas do not cross themselves).
tRing _RandomRing(std::mt19937& random, int32_t reach, int points);

// A star-shaped ring round a centre, radius varying per vertex.
tRing _Star(std::mt19937& random, double cx, double cy, double r0, double r1, int points) {
    std::uniform_real_distribution<double> radius(r0, r1);
    tRing ring;
    for (int i = 0; i < points; ++i) {
        // Rising angles in equal steps keep the ring from crossing itself, whatever the radii.
        const double a = 2 * M_PI * i / points;
        const double r = radius(random);
        ring.push_back({static_cast<int32_t>(cx + r * std::cos(a)), static_cast<int32_t>(cy + r * std::sin(a))});
    }
    return ring;
}

tRing _RandomRing(std::mt19937& random, int32_t reach, int points) {
    std::uniform_real_distribution<double> x(-reach, kW + reach);
    std::uniform_real_distribution<double> y(-reach, kH + reach);
    // A reach of 40 gives radii from 7.5 to 60; a reach under 8 counts as 8.
    const double size = std::max(reach, 8) * 1.5;
    return _Star(random, x(random), y(random), size / 8, size, points);
}

}  // namespace

TEST(ContourClipper, ClippedPolygonsFillLikeTheUnclippedOnesMaskedToTheScreen) {
    std::mt19937 random(11);
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<tRing> rings;
        switch (trial % 5) {
            case 0:  // near the screen, crossing it often
                rings.push_back(_RandomRing(random, 40, 3 + trial % 9));
                break;
            case 1:  // far outside, with huge coordinates
                rings.push_back(_RandomRing(random, 50000000, 3 + trial % 7));
                break;
            case 2:  // winding round the screen, with a hole
                // The screen's corners are 40 pixels from its centre. With radii from 60 and
                // points 30 degrees apart, no edge comes nearer than about 58, so this ring
                // encloses the screen.
                rings.push_back(_Star(random, kW / 2, kH / 2, 60, 4000, 12));
                rings.push_back(_Star(random, kW / 2 + 5, kH / 2 - 3, 5, 30, 9));
                break;
            case 3:  // round the screen without touching it, or through it
                rings.push_back(_Star(random, kW / 2, kH / 2, 80, 90000, 7));
                break;
            default:  // a mix of near and far vertices
                rings.push_back(_RandomRing(random, trial % 2 ? 300 : 3000000, 6));
                rings.push_back(_RandomRing(random, 20, 4));
                break;
        }
        _ExpectSameFill(rings, "trial " + std::to_string(trial));
    }
}

// In the far rings, the edge from (-90000000, -90000000) to (90000000, 80000000) passes x = 0 at y
// = -5000000, above the screen. Whether the ring fills it then depends on the third point: bottom
// left encloses the screen, top right does not.
TEST(ContourClipper, ARingRoundTheScreenFillsItAndOneBesideItAddsNothing) {
    const struct {
        const char* what;
        tRing ring;
        bool fills;
    } cases[] = {
        {"round, clockwise", {{-50, -50}, {200, -60}, {220, 200}, {-40, 180}}, true},
        {"round, anticlockwise", {{-50, -50}, {-40, 180}, {220, 200}, {200, -60}}, true},
        {"far round", {{-90000000, -90000000}, {90000000, -90000000}, {90000000, 90000000}, {-90000000, 90000000}}, true},
        // One edge runs from corner to opposite corner past the screen: which way round it went
        // needs 64-bit products at these distances.
        {"far, past the top right", {{-90000000, -90000000}, {90000000, 80000000}, {-90000000, 90000000}}, true},
        {"far, past the bottom left", {{-90000000, -90000000}, {80000000, 90000000}, {90000000, -90000000}}, true},
        {"far, past and back", {{-90000000, -90000000}, {90000000, 80000000}, {90000000, -90000000}}, false},
        {"beside, right", {{100, -50}, {200, -50}, {200, 200}, {100, 200}}, false},
        {"beside, above and left", {{-200, -100}, {300, -100}, {300, -5}, {-5, -5}, {-5, 300}, {-200, 300}}, false},
    };
    for (const auto& c : cases) {
        const std::vector<tRing> clipped = _Clip({c.ring});
        int filled = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) filled += _Inside(clipped, x + 0.5, y + 0.5);
        // A full ring runs along pixels 0 to 63 and 0 to 47. Samples at half pixels fall inside it
        // from 0.5 to 62.5 and from 0.5 to 46.5, so 63 * 47 = 2961 are filled, one column and one
        // row less than the screen.
        if (c.fills)
            EXPECT_EQ(filled, (kW - 1) * (kH - 1)) << c.what;
        else
            EXPECT_EQ(filled, 0) << c.what;
    }
}

// Zones run clockwise from 0 at the top left corner to 7 at the left, and -1 is the interior.
// Points on the border belong to a zone as well, so (10, 0) is in zone 1. Sides 0 to 3 are top,
// right, bottom and left and apply to points exactly on the border. At the corners tested the
// lower number wins: (0, 0) is top, (63, 47) is right.
TEST(ContourClipper, ZonesAndSides) {
    const tMapView view = _Screen();
    tContourClipper clipper;
    clipper.SetView(&view);
    const struct {
        tPoint32 p;
        int32_t zone;
        int32_t side;
    } cases[] = {
        {{-5, -5}, 0, -1}, {{10, -5}, 1, -1}, {{70, -5}, 2, -1},  {{70, 10}, 3, -1},
        {{70, 60}, 4, -1}, {{10, 60}, 5, -1}, {{-5, 60}, 6, -1},  {{-5, 10}, 7, -1},
        {{10, 10}, -1, -1}, {{10, 0}, 1, 0},  {{63, 10}, 3, 1},   {{10, 47}, 5, 2},
        {{0, 10}, 7, 3},    {{0, 0}, 0, 0},   {{63, 47}, 4, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clipper.ZoneOf(c.p), c.zone) << c.p.mX << "," << c.p.mY;
        EXPECT_EQ(clipper.SideOf(c.p), c.side) << c.p.mX << "," << c.p.mY;
    }
}
