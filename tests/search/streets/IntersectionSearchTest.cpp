// Request 35 against an exact oracle on random street grids, and its edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "StreetMaps.h"
#include "search/streets/IntersectionSearch.h"
#include "search/streets/LineCrossing.h"

using namespace streettest;

namespace {

// Easting comes first here, while tStreetPoint and tMercatorPoint take the northing first, so
// conversions swap the two. The 64-bit fields leave room for the products in the cross terms.
struct tPoint {
    int64_t x = 0;
    int64_t y = 0;
};

// The drawn segments of a feature, from its spec.
std::vector<std::pair<tPoint, tPoint>> Segments(const tStreetFeatureSpec& f, int64_t multiplier) {
    std::vector<std::pair<tPoint, tPoint>> out;
    tPoint p{f.first.x * multiplier, f.first.y * multiplier};
    bool move = false;
    for (const auto& [dx, dy] : f.deltas) {
        // A zero delta lifts the pen: the next step still moves p but is not drawn. From (0,0),
        // the deltas (5,0), (0,0), (3,3), (0,4) draw (0,0) to (5,0) and (8,3) to (8,7).
        if (dx == 0 && dy == 0) {
            move = true;
            continue;
        }
        const tPoint q{p.x + dx * multiplier, p.y + dy * multiplier};
        if (!move) out.push_back({p, q});
        move = false;
        p = q;
    }
    return out;
}

// Zero when the two vectors are parallel; otherwise the sign tells on which side of a the vector b
// points.
int64_t Cross(int64_t ax, int64_t ay, int64_t bx, int64_t by) { return ax * by - ay * bx; }

// The oracle: p + t (q - p) = r + u (s - r) with t and u in [0, 1], solved by Cramer's rule;
// the point rounded half away from zero.
bool OracleCross(tPoint p, tPoint q, tPoint r, tPoint s, tPoint* at) {
    const int64_t d1x = q.x - p.x, d1y = q.y - p.y, d2x = s.x - r.x, d2y = s.y - r.y;
    int64_t den = Cross(d1x, d1y, d2x, d2y);
    // Parallel segments give no crossing, even when they overlap or lie on one line.
    if (den == 0) return false;
    int64_t tn = Cross(r.x - p.x, r.y - p.y, d2x, d2y);
    int64_t un = Cross(r.x - p.x, r.y - p.y, d1x, d1y);
    // A positive denominator lets the range checks below compare integers, with no division and no
    // rounding.
    if (den < 0) {
        den = -den;
        tn = -tn;
        un = -un;
    }
    // Both ends are included, so a shared end point or a T-junction counts as a crossing.
    if (tn < 0 || tn > den || un < 0 || un > den) return false;
    // The offset from p is rounded, not the coordinate. Crossing (0,0)-(3,1) with (0,1)-(3,0)
    // gives tn 3 and den 6, so the offsets 1.5 and 0.5 round to 2 and 1. Drawn from (3,1) instead,
    // the offset -1.5 rounds to -2 and the easting is 1, so the order of the end points matters.
    at->x = p.x + std::llround(static_cast<long double>(tn) * d1x / den);
    at->y = p.y + std::llround(static_cast<long double>(tn) * d1y / den);
    return true;
}

struct tMapModel {
    tStreetMapSpec spec;
};

// The expected results over the maps: pairs of features in the search's order, the first
// crossing of each pair, the 2-unit rule, at most 10.
std::vector<tPoint> Oracle(const std::vector<tStreetMapSpec>& maps, const std::string& first,
                           const std::string& second) {
    std::vector<tPoint> found;
    auto full = [&] { return found.size() >= 10; };
    // The loop order is part of what is tested. The lists are compared in sequence, the limit cuts
    // off the later pairs, and the first of two close crossings is the one that stays.
    for (const tStreetMapSpec& m1 : maps) {
        for (const tStreetMapSpec& m2 : maps) {
            for (const tStreetEntrySpec& r1 : m1.entries) {
                if (r1.name != first) continue;
                for (const tStreetEntrySpec& r2 : m2.entries) {
                    if (r2.name != second) continue;
                    // The second street's features form the outer loop and the first street's the
                    // inner one, the reverse of the entry loops above.
                    for (const tStreetFeatureSpec& k : r2.features) {
                        for (const tStreetFeatureSpec& g : r1.features) {
                            // Checked before each pair, so the list cannot grow past 10 and the
                            // remaining pairs are skipped.
                            if (full()) return found;
                            tPoint at;
                            bool crossed = false;
                            // The first street's segments are the outer loop and its points go in
                            // as p and q, which decides both which crossing of a pair is taken and
                            // which way a half is rounded.
                            for (const auto& [p, q] : Segments(g, m1.multiplier)) {
                                for (const auto& [r, s] : Segments(k, m2.multiplier)) {
                                    if (OracleCross(p, q, r, s, &at)) {
                                        crossed = true;
                                        break;
                                    }
                                }
                                if (crossed) break;
                            }
                            if (!crossed) continue;
                            bool repeat = false;
                            // The distance is checked on each axis, so (0,0) and (2,2) are one
                            // crossing. Only kept points count: of crossings at 0, 2 and 4 along a
                            // line, 2 is dropped and 4 stays.
                            for (const tPoint& f : found)
                                repeat |= std::llabs(f.x - at.x) <= 2 && std::llabs(f.y - at.y) <= 2;
                            if (!repeat) found.push_back(at);
                        }
                    }
                }
            }
        }
    }
    return found;
}

// Switches off both the place and the postal code filter; tests that need one switch it back on.
tStreetQuery AnyQuery() {
    tStreetQuery query;
    query.mAnyPlace = true;
    query.mAnyPostalCode = true;
    return query;
}

std::vector<tPoint> Positions(const tIntersectionResultList& list) {
    std::vector<tPoint> out;
    for (int32_t i = 0; i < list.mCount; ++i)
        out.push_back({list[i].mPosition.mX, list[i].mPosition.mY});
    return out;
}

// Comparing the printed lists checks count, order and coordinates at once, and a failure shows
// both lists in full.
std::string Show(const std::vector<tPoint>& points) {
    std::string out;
    for (const tPoint& p : points) out += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return out;
}

tStreetFeatureSpec RandomLine(std::mt19937& random) {
    // The area is small compared with the step lengths, so lines often cross, touch, overlap or
    // meet between whole units.
    std::uniform_int_distribution<int32_t> coordinate(-30, 30);
    std::uniform_int_distribution<int32_t> length(-25, 25);
    std::uniform_int_distribution<int32_t> pick(0, 9);
    tStreetFeatureSpec f = Line(coordinate(random), coordinate(random), {});
    const int32_t deltas = 1 + pick(random) % 4;
    for (int32_t i = 0; i < deltas; ++i) {
        const int16_t d = static_cast<int16_t>(length(random));
        // Six picks in ten give steps along an axis and two give diagonals, which makes parallel
        // lines and shared end points frequent. A length of 0 on these turns the step into a move
        // as well.
        switch (pick(random)) {
            case 0:
            case 1:
            case 2:
                f.deltas.push_back({d, 0});
                break;
            case 3:
            case 4:
            case 5:
                f.deltas.push_back({0, d});
                break;
            case 6:
                f.deltas.push_back({d, d});
                break;
            case 7:
                f.deltas.push_back({d, static_cast<int16_t>(-d)});
                break;
            case 8:
                f.deltas.push_back({d, static_cast<int16_t>(length(random))});
                break;
            default:
                // A move: the zero delta and the step after it draw nothing.
                f.deltas.push_back({0, 0});
                f.deltas.push_back({d, 3});
                break;
        }
    }
    return f;
}

tStreetMapSpec RandomMap(std::mt19937& random, uint16_t multiplier) {
    tStreetMapSpec spec;
    spec.multiplier = multiplier;
    std::uniform_int_distribution<int32_t> count(1, 4);
    for (const char* name : {"A ST", "B ST"}) {
        // Gives 1 to 3 entries of the same name, so the search has to go on through equal entries
        // instead of stopping at the first.
        const int32_t records = count(random) / 2 + 1;
        for (int32_t r = 0; r < records; ++r) {
            tStreetEntrySpec entry{name, "", 0, {}};
            const int32_t features = count(random);
            for (int32_t i = 0; i < features; ++i) entry.features.push_back(RandomLine(random));
            spec.entries.push_back(entry);
        }
    }
    return spec;
}

class IntersectionSearch : public ::testing::Test {
protected:
    tStreetMaps mMaps;
};

TEST_F(IntersectionSearch, RandomGridsEqualTheExactOracle) {
    // The fixed seed repeats the same grids on each run, so the round number in a failure is
    // enough to find the case again.
    std::mt19937 random(57);
    for (int32_t round = 0; round < 60; ++round) {
        std::vector<tStreetMapSpec> maps = {RandomMap(random, 1)};
        // The rounds take turns: one map, two maps of the same scale, and two maps where the
        // second is scaled by 7. Every map holds both streets, so pairs across two maps occur in
        // both directions.
        if (round % 3 == 1) maps.push_back(RandomMap(random, 1));
        if (round % 3 == 2) maps.push_back(RandomMap(random, 7));
        mMaps.Install(maps);
        const std::vector<tPoint> expected = Oracle(maps, "A ST", "B ST");
        const tIntersectionResultList list =
            FindIntersections(tString("A ST"), tString("B ST"), AnyQuery());
        EXPECT_EQ(Show(Positions(list)), Show(expected)) << "round " << round;
    }
}

// The point is compared only for cases that cross, so the others leave it at zero.
struct tCrossingCase {
    const char* rule;
    tPoint p, q, r, s;
    bool crosses;
    tPoint at;
};

TEST_F(IntersectionSearch, SegmentCrossingCases) {
    const tCrossingCase cases[] = {
        {"a north-south segment across an east-west one", {5, -10}, {5, 10}, {-3, 0}, {9, 0},
         true, {5, 0}},
        {"drawn southward", {5, 10}, {5, -10}, {-3, 0}, {9, 0}, true, {5, 0}},
        {"at negative eastings", {-5, 10}, {-5, -10}, {-9, 1}, {3, 1}, true, {-5, 1}},
        {"a T-junction at a shared end point", {0, 0}, {10, 0}, {10, 0}, {10, 10}, true, {10, 0}},
        {"an end point touching the other's middle", {0, 0}, {10, 0}, {4, 0}, {4, 7}, true,
         {4, 0}},
        {"parallel and overlapping", {0, 0}, {10, 0}, {5, 0}, {20, 0}, false, {}},
        {"parallel apart", {0, 0}, {10, 10}, {0, 1}, {10, 11}, false, {}},
        {"missing by one unit", {0, 0}, {10, 0}, {11, -5}, {11, 5}, false, {}},
        {"a crossing point rounded to the nearest unit", {0, 0}, {3, 1}, {0, 1}, {3, 0}, true,
         {2, 1}},
    };
    for (const tCrossingCase& c : cases) {
        tStreetPoint at;
        // The table lists easting first, so each point is swapped on the way into the
        // northing-first street points.
        const bool crosses = SegmentsCross({c.p.y, c.p.x}, {c.q.y, c.q.x}, {c.r.y, c.r.x},
                                           {c.s.y, c.s.x}, &at);
        EXPECT_EQ(crosses, c.crosses) << c.rule;
        if (crosses && c.crosses) {
            EXPECT_EQ(at.mX, c.at.x) << c.rule;
            EXPECT_EQ(at.mY, c.at.y) << c.rule;
        }
    }
}

// Crossings of a vertical second street with horizontal first-street features at the given
// northings, each with its place.
std::vector<tStreetMapSpec> Ladder(const std::vector<std::pair<int32_t, uint32_t>>& rungs,
                                   int32_t secondX = 0) {
    tStreetMapSpec spec;
    spec.places = {{"SPRINGFIELD", "", "IL", "USA", "123"}, {"OGDENVILLE", "", "IL", "USA", "456"}};
    tStreetEntrySpec first{"A ST", "", 0, {}};
    for (const auto& [y, place] : rungs) {
        // Every rung runs from easting -100 to 100 and the second street from northing -1000 to
        // 1000, so a rung at y crosses it at (secondX, y) as long as both stay within those
        // limits.
        tStreetFeatureSpec f = Line(-100, y, {{200, 0}}, kTwoSides);
        // Both sides get the same place, so the crossing's place does not depend on a side. The
        // second street is built without a place, which leaves the rung as the source of the one
        // reported.
        f.left = f.right = place;
        first.features.push_back(f);
    }
    tStreetEntrySpec second{"B ST", "", 0, {Line(secondX, -1000, {{0, 2000}})}};
    spec.entries = {first, second};
    return {spec};
}

TEST_F(IntersectionSearch, CrossingsTwoUnitsApartAreOneAndThreeUnitsApartAreTwo) {
    // The gaps of 2 and 3 units lie on either side of the limit, which itself still counts as the
    // same crossing.
    mMaps.Install(Ladder({{0, 0}, {2, 0}}));
    EXPECT_EQ(FindIntersections(tString("A ST"), tString("B ST"), AnyQuery()).mCount, 1);
    mMaps.Install(Ladder({{0, 0}, {3, 0}}));
    EXPECT_EQ(FindIntersections(tString("A ST"), tString("B ST"), AnyQuery()).mCount, 2);
}

TEST_F(IntersectionSearch, ShortMapCodeMatchesPaddedQueryCodeAndIsShownAsStored) {
    mMaps.Install(Ladder({{0, 0}, {100, 1}}));
    tStreetQuery query = AnyQuery();
    query.mAnyPostalCode = false;
    // The stored code has three digits and the query five; the leading zeros must not prevent the
    // match. The other rung, with 456, has to be filtered out.
    query.mPostalCode = tString("00123");
    const tIntersectionResultList list = FindIntersections(tString("A ST"), tString("B ST"), query);
    ASSERT_EQ(list.mCount, 1);
    EXPECT_EQ(Text(list[0].mPostalCode), "123");
    EXPECT_EQ(Text(list[0].mFirstStreet.mName), "A ST");
    EXPECT_EQ(Text(list[0].mSecondStreet.mName), "B ST");
    EXPECT_EQ(list[0].mPosition, tMercatorPoint(0, 0));
}

TEST_F(IntersectionSearch, AnyPlaceKeepsEveryCrossingAndOnePlaceOnlyItsOwn) {
    mMaps.Install(Ladder({{0, 0}, {100, 1}, {200, 1}}));
    EXPECT_EQ(FindIntersections(tString("A ST"), tString("B ST"), AnyQuery()).mCount, 3);
    tStreetQuery query = AnyQuery();
    query.mAnyPlace = false;
    query.mPlace.mCity = tString("OGDENVILLE");
    query.mPlace.mState = tString("IL");
    query.mPlace.mCountry = tString("USA");
    const tIntersectionResultList list = FindIntersections(tString("A ST"), tString("B ST"), query);
    ASSERT_EQ(list.mCount, 2);
    EXPECT_EQ(Text(list[0].mPlace.mCity), "OGDENVILLE");
}

TEST_F(IntersectionSearch, EleventhCrossingIsNotReported) {
    std::vector<std::pair<int32_t, uint32_t>> rungs;
    for (int32_t i = 0; i < 11; ++i) rungs.push_back({i * 10, 0});
    mMaps.Install(Ladder(rungs));
    const tIntersectionResultList list =
        FindIntersections(tString("A ST"), tString("B ST"), AnyQuery());
    // The rungs lie at 0, 10 and so on up to 100. The tenth, at 90, is the last kept, which shows
    // that the limit drops the latest crossing and not an earlier one.
    ASSERT_EQ(list.mCount, kMaxIntersectionResults);
    EXPECT_EQ(list[9].mPosition, tMercatorPoint(90, 0));
}

TEST_F(IntersectionSearch, StreetsInTwoMapsArePaired) {
    tStreetMapSpec one;
    // Each map holds just one of the two streets, so the crossing at easting 7 and northing 5 is
    // found only by pairing entries across maps.
    one.entries = {tStreetEntrySpec{"A ST", "", 0, {Line(-50, 5, {{100, 0}})}}};
    tStreetMapSpec two;
    two.entries = {tStreetEntrySpec{"B ST", "", 0, {Line(7, -50, {{0, 100}})}}};
    mMaps.Install({one, two});
    const tIntersectionResultList list =
        FindIntersections(tString("A ST"), tString("B ST"), AnyQuery());
    ASSERT_EQ(list.mCount, 1);
    EXPECT_EQ(list[0].mPosition, tMercatorPoint(5, 7));
}

}  // namespace
