// Requests 24 and 88 on writer-made maps against a brute-force oracle (every matching place
// measured, sorted by great-circle distance, the 2-unit duplicate rule applied), with the
// replies caught by the post seam and the clock and checks driven by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "CategoryMaps.h"
#include "base/containers/RequestCounter.h"
#include "base/geo/NavLeg.h"
#include "map/search/MapSearchHooks.h"
#include "search/categories/NearestSearch.h"
#include "search/messages/DataSearchReplies.h"
#include "search/records/CountedResult.h"
#include "search/records/ResultLists.h"
#include "search/server/SearchCancelState.h"

using namespace cattest;

namespace {

// Runs the nearest-place searches over installed maps and compares the caught result with _Oracle,
// which measures the matching places of the same specs. Three hooks tie the search to the test:
// _Now gives it a clock that moves by gTickPerRead at each reading, _Checkpoint cancels at a
// chosen check, and _Post stores each reply with the time it came. They share file-level variables
// that SetUp resets, so a test changes these before it calls Run24 or Run88. Final then hands back
// the last reply, which must carry the final flag.
struct tCaught {
    uint32_t time = 0;
    uint8_t final = 0;
    uint16_t sequence = 0;
    tFindResult result;
};

uint32_t gNow = 0;
uint32_t gTickPerRead = 0;  // the clock moves this much at every reading
std::vector<tCaught> gReplies;
tNearestCheck gCancelAt = tNearestCheck::kBeforeSearch;
int32_t gCancelAfter = -1;  // cancel at the n-th check of kind gCancelAt (0: the first)
// Counts only checks of the kind gCancelAt, and only while gCancelAfter is not negative.
int32_t gChecksSeen = 0;

uint32_t _Now() {
    gNow += gTickPerRead;
    return gNow;
}

void _Checkpoint(tNearestCheck check) {
    if (check != gCancelAt || gCancelAfter < 0) return;
    // The count is compared before it is raised, so a gCancelAfter of 3 cancels at the fourth
    // check. It keeps rising afterwards, so the cancel is made once.
    if (gChecksSeen++ == gCancelAfter) CancelNearestState();
}

void _Post(const tMailboxAddress&, const tRefPtr<tNearestReply>& reply) {
    tCaught caught;
    // Reads gNow directly, because calling _Now would move the clock and shift the times the test
    // measures.
    caught.time = gNow;
    caught.final = reply->mFlag;
    caught.sequence = reply->mNumber;
    if (const tFindResult* result = ResultOf<tFindResult>(*reply)) caught.result = *result;
    gReplies.push_back(caught);
}

const tNearestSearchHooks kHooks{_Now, _Checkpoint, _Post};

// One expected result.
struct tExpected {
    std::string name;
    double distance = 0.0;
};

struct tCandidate {
    std::string name;
    tMercatorPoint position;
    double distance = 0.0;
};

// The navigation leg does the measuring, so no formula is repeated here. The cast rounds to float
// precision; places whose distances differ only beyond that tie, and the stable sort in _Oracle
// keeps them in map order.
double _Distance(const tPosition& centre, const tMercatorPoint& p) {
    tNavLeg leg;
    leg.mPosition = centre;
    leg.SetDestination(tPosition(p));
    leg.UpdatePosition();
    leg.ComputeDistance();
    return static_cast<float>(leg.mDistance);
}

// An empty subcategory counts as a filter only when subcategoryGiven is set. The name is a
// whole-name filter for Run24 when exact is set, and the text to look for in Run88.
struct tQuery {
    std::string category = "Food";
    std::string subcategory;
    bool subcategoryGiven = false;
    std::string name;
    bool exact = false;
    tPosition centre;
    uint16_t limit = 40;
};

// The limit nearest matching places over the maps, nearest first, a place within 2 units of a
// nearer one of the same name left out.
std::vector<tExpected> _Oracle(const std::vector<tCategoryMapSpec>& maps, const tQuery& q,
                               bool textFilter = false) {
    std::vector<tCandidate> all;
    std::string upperFilter = q.name;
    // Both the text and the names are upper-cased before the comparison, so "main" is found in
    // "Old Main Road" and in "MAINLAND".
    for (char& c : upperFilter) c = static_cast<char>(std::toupper(c));
    for (const tCategoryMapSpec& map : maps) {
        for (const tPlaceSpec& place : map.places) {
            const tKindSpec& kind = map.kinds[place.kind];
            if (kind.area || !kind.positioned) continue;
            // Bit 2 of output decides whether a kind is found: 2 and 3 pass, 0 does not.
            if (!(kind.output & 2)) continue;
            if (kind.category != q.category) continue;
            if (q.subcategoryGiven && kind.subcategory != q.subcategory) continue;
            if (q.exact && place.name != q.name) continue;
            if (textFilter) {
                std::string upper = place.name;
                for (char& c : upper) c = static_cast<char>(std::toupper(c));
                if (upper.find(upperFilter) == std::string::npos) continue;
            }
            const tMercatorPoint p(place.northing, place.easting);
            all.push_back({place.name, p, _Distance(q.centre, p)});
        }
    }
    // Sorting comes before the duplicate check, so of two places that count as one the nearer is
    // kept.
    std::stable_sort(all.begin(), all.end(), [](const tCandidate& a, const tCandidate& b) {
        return a.distance < b.distance;
    });
    std::vector<tCandidate> kept;
    for (const tCandidate& c : all) {
        bool duplicate = false;
        // Compares with kept places only. Of three places with one name at 0, 2 and 4 on a line
        // away from the centre, the second falls to the first, but the third stays because it is 4
        // from the first. The subtraction is done in 64 bits, as two far-apart 32-bit coordinates
        // could overflow.
        for (const tCandidate& k : kept)
            duplicate = duplicate || (k.name == c.name &&
                                      std::llabs(int64_t{k.position.mY} - c.position.mY) <= 2 &&
                                      std::llabs(int64_t{k.position.mX} - c.position.mX) <= 2);
        if (!duplicate) kept.push_back(c);
    }
    std::vector<tExpected> out;
    // The limit counts places left after duplicates are gone, so a dropped one takes no slot; a
    // limit of 0 gives an empty list.
    for (size_t i = 0; i < kept.size() && i < q.limit; ++i)
        out.push_back({kept[i].name, kept[i].distance});
    return out;
}

std::vector<tExpected> _Got(const tFindResult& result) {
    std::vector<tExpected> out;
    for (int32_t i = 0; i < result.mCount; ++i)
        out.push_back({Text(result[i].mName), result[i].mDistance});
    return out;
}

void _ExpectSame(const std::vector<tExpected>& got, const std::vector<tExpected>& want) {
    // The sizes must agree before the loop, which indexes both lists by the size of got. A failure
    // returns from this helper only, and the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, want[i].name) << i;
        EXPECT_NEAR(got[i].distance, want[i].distance, 1e-3) << i;
    }
}

// Places with distinct random positions in a square of side `side` round (n, e).
std::vector<tPlaceSpec> _Scatter(std::mt19937& random, int32_t count, int32_t n, int32_t e,
                                 int32_t side, uint16_t kind, const std::string& prefix) {
    std::uniform_int_distribution<int32_t> d(-side / 2, side / 2);
    std::vector<tPlaceSpec> places;
    for (int32_t i = 0; i < count; ++i) {
        tPlaceSpec p;
        // The index makes names unique within one call, so two places that happen to land together
        // still do not fall under the duplicate rule.
        p.name = prefix + std::to_string(i);
        p.northing = n + d(random);
        p.easting = e + d(random);
        p.kind = kind;
        places.push_back(p);
    }
    return places;
}

class NearestSearch : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSearchCancelState();
        gNow = 100000;
        // With a clock that stands still no partial reply falls due, so a plain search posts just
        // its final one.
        gTickPerRead = 0;
        gReplies.clear();
        gCancelAfter = -1;
        gChecksSeen = 0;
        SetNearestSearchHooks(&kHooks);
    }
    void TearDown() override {
        SetNearestSearchHooks(nullptr);
        ResetSearchCancelState();
    }

    // A negative request number draws a fresh one. The cancel test passes its own to send a
    // request numbered before a cancel.
    void Run24(const tQuery& q, int32_t requestNumber = -1) {
        SearchNearest(requestNumber < 0 ? NextRequestNumber() : requestNumber, 7, 0, T(q.category),
                      T(q.subcategory), q.subcategoryGiven, T(q.name), q.exact, q.centre, q.limit,
                      kNoMailbox);
    }
    void Run88(const tQuery& q, int32_t radius = 26) {
        SearchNearestByText(NextRequestNumber(), 7, 0, T(q.category), T(q.subcategory),
                            q.subcategoryGiven, T(q.name), q.centre, q.limit, radius, kNoMailbox);
    }
    // The reference points into gReplies and holds only until the list is cleared or another reply
    // is added.
    const tFindResult& Final() {
        EXPECT_FALSE(gReplies.empty());
        EXPECT_EQ(gReplies.back().final, 1);
        static const tFindResult kNone;
        return gReplies.empty() ? kNone : gReplies.back().result;
    }

    tCategoryMaps mMaps;
};

// Without kinds of its own a map gets the single Food kind, so its places must then use kind 0;
// _Oracle indexes the kinds by that number.
tCategoryMapSpec _Map(std::vector<tPlaceSpec> places, std::vector<tKindSpec> kinds = {}) {
    tCategoryMapSpec spec;
    spec.kinds = kinds.empty() ? std::vector<tKindSpec>{{"Food", "Fast", false, 3}} : kinds;
    spec.places = std::move(places);
    return spec;
}

TEST_F(NearestSearch, SmallListsAreWalkedToTheLimitNearestPlaces) {
    std::mt19937 random(11);
    std::vector<tCategoryMapSpec> maps;
    // Entries of 8, 6 and 39 bytes (the last with name keys).
    const uint16_t versions[] = {3, 6, 8};
    // The squares are 400000 wide but only 100000 apart, so they overlap and the nearest places
    // have to be merged from all three files.
    for (int32_t m = 0; m < 3; ++m) {
        maps.push_back(_Map(
            _Scatter(random, 150, 100000 * m, 50000, 400000, 0, "P" + std::to_string(m) + "-")));
        maps.back().version = versions[m];
    }
    ASSERT_TRUE(mMaps.Install(maps));
    // 1 asks for the nearest place alone, and 1000 exceeds the 450 places there are, so the whole
    // set must come back.
    for (uint16_t limit : {1, 7, 40, 1000}) {
        gReplies.clear();
        tQuery q;
        q.centre = tPosition(tMercatorPoint(120000, 40000));
        q.limit = limit;
        Run24(q);
        ASSERT_EQ(gReplies.size(), 1u) << limit;
        _ExpectSame(_Got(Final()), _Oracle(maps, q));
        EXPECT_EQ(gReplies.back().sequence, 7);
    }
}

TEST_F(NearestSearch, LargeListsAreSearchedSpatiallyAndTheWalkAddsWhatLiesBeyond) {
    std::mt19937 random(5);
    // Map 0: a list above 200 round the centre; map 1 beyond the spatial search's 868 nm.
    std::vector<tCategoryMapSpec> maps = {
        _Map(_Scatter(random, 260, 0, 0, 300000, 0, "Near")),
        _Map(_Scatter(random, 120, 0, 3500000, 300000, 0, "Far"))};
    ASSERT_TRUE(mMaps.Install(maps));
    // 40 places can come from the near map alone. 300 is more than its 260, so 40 more have to
    // come from the far one.
    for (uint16_t limit : {40, 300}) {
        gReplies.clear();
        tQuery q;
        q.centre = tPosition(tMercatorPoint(1000, -2000));
        q.limit = limit;
        Run24(q);
        _ExpectSame(_Got(Final()), _Oracle(maps, q));
    }
}

TEST_F(NearestSearch, AListWhoseFarthestItemLiesNearAPoleKeepsEveryNearerItem) {
    // Places from 60 to 89.95 degrees north all round: the box of a full list must hold the
    // whole circle, over the pole.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> lat(1.05, 1.5699), lon(-3.14, 3.14);
    std::vector<tPlaceSpec> places;
    // 180 entries stay below the 200 above which a list is searched spatially, so this runs the
    // walk.
    for (int32_t i = 0; i < 180; ++i) {
        const tMercatorPoint p(tPosition(lat(random), lon(random)));
        places.push_back({"N" + std::to_string(i), p.mY, p.mX, 0});
    }
    std::vector<tCategoryMapSpec> maps = {_Map(places)};
    ASSERT_TRUE(mMaps.Install(maps));
    // These are radians, about 69, 83 and 89 degrees north. The closer the centre is to the pole,
    // the more its nearest places can lie at quite different longitudes.
    for (double centreLat : {1.2, 1.45, 1.55}) {
        for (uint16_t limit : {3, 20, 90}) {
            gReplies.clear();
            tQuery q;
            q.centre = tPosition(centreLat, 0.4);
            q.limit = limit;
            Run24(q);
            _ExpectSame(_Got(Final()), _Oracle(maps, q));
        }
    }
}

TEST_F(NearestSearch, SameNameTwoUnitsApartIsKeptOnceAndThreeUnitsApartTwice) {
    // The duplicate rule has to hold on both routes, the walk over a short list and the spatial
    // search over a long one.
    for (bool spatial : {false, true}) {
        // The Cafes differ by exactly 2 on both axes and merge; the Delis differ by 3 on one axis
        // and stay two. Other lies within 2 units of the first Cafe but has another name, so it
        // stays.
        std::vector<tPlaceSpec> places = {{"Cafe", 1000, 1000, 0},
                                          {"Cafe", 1002, 998, 0},
                                          {"Deli", 2000, 2000, 0},
                                          {"Deli", 2003, 2000, 0},
                                          {"Other", 1001, 1001, 0}};
        std::mt19937 random(9);
        // Far fillers lift the list above 200 entries for the spatial search.
        if (spatial)
            for (const tPlaceSpec& p : _Scatter(random, 220, 900000, 900000, 1000, 0, "Z"))
                places.push_back(p);
        std::vector<tCategoryMapSpec> maps = {_Map(places)};
        ASSERT_TRUE(mMaps.Install(maps));
        gReplies.clear();
        tQuery q;
        q.centre = tPosition(tMercatorPoint(0, 0));
        // Five rows leave room for all five of these places, so a second Cafe kept by mistake
        // would show up instead of being cut off by the limit.
        q.limit = 5;
        Run24(q);
        const std::vector<tExpected> got = _Got(Final());
        EXPECT_EQ(std::count_if(got.begin(), got.end(), [](auto& e) { return e.name == "Cafe"; }),
                  1)
            << spatial;
        EXPECT_EQ(std::count_if(got.begin(), got.end(), [](auto& e) { return e.name == "Deli"; }),
                  2)
            << spatial;
        _ExpectSame(got, _Oracle(maps, q));
    }
}

TEST_F(NearestSearch, CategoryOutputsSubcategoriesAndExactNamesChooseTheLists) {
    std::vector<tKindSpec> kinds = {{"Food", "Fast", false, 3},
                                    {"Food", "Slow", false, 2},
                                    {"Food", "Hidden", false, 0},
                                    {"Fuel", "", false, 3},
                                    {"Food", "Park", true, 3}};
    std::vector<tPlaceSpec> places;
    std::mt19937 random(21);
    // Hidden and area kinds get places as well, so a search that wrongly took them in would return
    // extra rows.
    for (uint16_t k = 0; k < kinds.size(); ++k)
        for (const tPlaceSpec& p : _Scatter(random, 30, 0, 0, 100000, k, "K" + std::to_string(k)))
            places.push_back(p);
    places.push_back({"Grill", 500, 500, 0});
    places.push_back({"Grill", 90000, 90000, 1});
    // Nearer than both Grills and starting with their name, so a match on the beginning alone
    // would put it first.
    places.push_back({"Grills", 50, 50, 1});
    std::vector<tCategoryMapSpec> maps = {_Map(places, kinds)};
    ASSERT_TRUE(mMaps.Install(maps));
    // The first query keeps its defaults and takes all of Food. Fast and Slow hold 63 places
    // together, so its limit of 50 also cuts the list.
    std::vector<tQuery> queries(5);
    queries[1].subcategory = "Slow";
    queries[1].subcategoryGiven = true;
    queries[2].subcategory = "Hidden";
    queries[2].subcategoryGiven = true;
    queries[3].name = "Grill";
    queries[3].exact = true;
    queries[4].category = "Fuel";
    for (tQuery& q : queries) {
        gReplies.clear();
        q.centre = tPosition(tMercatorPoint(0, 0));
        q.limit = 50;
        Run24(q);
        _ExpectSame(_Got(Final()), _Oracle(maps, q));
    }
    // The hidden definition and the area add nothing; the exact name finds both Grills only.
    gReplies.clear();
    // The loop above wrote the centre and the limit into the query by reference, so it can run
    // again as it stands.
    Run24(queries[3]);
    EXPECT_EQ(Final().mCount, 2);
}

TEST_F(NearestSearch, TheTextSearchKeepsNamesThatHoldTheTextUpperCased) {
    // "Mai" lacks the last letter of the text, so a match on part of the text would add a third
    // row.
    std::vector<tPlaceSpec> places = {{"Old Main Road", 100, 100, 0},
                                      {"Mai", 10, 10, 0},
                                      {"MAINLAND", 300, 300, 0},
                                      {"Elm", 20, 20, 0}};
    std::vector<tCategoryMapSpec> maps = {_Map(places)};
    ASSERT_TRUE(mMaps.Install(maps));
    tQuery q;
    q.name = "main";
    q.limit = 1000;
    Run88(q);
    const std::vector<tExpected> got = _Got(Final());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].name, "Old Main Road");
    EXPECT_EQ(got[1].name, "MAINLAND");
    // The flag turns on the text filter in _Oracle, which would otherwise ignore the name because
    // exact is not set.
    _ExpectSame(got, _Oracle(maps, q, true));
}

TEST_F(NearestSearch, PartialRepliesWaitAQuarterSecondThenComeAtMostEveryHalfSecond) {
    std::mt19937 random(17);
    for (bool spatial : {false, true}) {
        std::vector<tCategoryMapSpec> maps = {
            _Map(_Scatter(random, spatial ? 400 : 190, 0, 0, 400000, 0, "P"))};
        ASSERT_TRUE(mMaps.Install(maps));
        gReplies.clear();
        gNow = 5000;
        // Seven readings move the clock by 259, past the first wait of 250, and fourteen move it
        // by 518, past the 500 between partial replies. A search that reads the clock often enough
        // therefore posts several.
        gTickPerRead = 37;
        tQuery q;
        q.limit = 60;
        const uint32_t start = gNow;
        Run24(q);
        // Three replies mean at least two partial ones, so the gap between partial replies is
        // checked at least once.
        ASSERT_GE(gReplies.size(), 3u) << spatial;
        // Leaves out the last reply, since the final one does not have to wait for the half
        // second.
        for (size_t i = 0; i + 1 < gReplies.size(); ++i) {
            const tCaught& r = gReplies[i];
            EXPECT_EQ(r.final, 0);
            EXPECT_GE(r.time - start, 250u);
            if (i > 0) {
                EXPECT_GE(r.time - gReplies[i - 1].time, 500u);
            }
            // A partial list may still lack nearer places, but what it holds must already be
            // sorted by distance.
            for (int32_t j = 1; j < r.result.mCount; ++j)
                EXPECT_LE(r.result[j - 1].mDistance, r.result[j].mDistance);
        }
        _ExpectSame(_Got(Final()), _Oracle(maps, q));
    }
}

TEST_F(NearestSearch, ACancelAtAnyCheckSendsNothingMoreAndALaterRequestRuns) {
    std::mt19937 random(23);
    // 150 entries are walked and 300 are searched spatially, so each case can pick the maps whose
    // route passes its check.
    std::vector<tCategoryMapSpec> walk = {_Map(_Scatter(random, 150, 0, 0, 400000, 0, "W"))};
    std::vector<tCategoryMapSpec> spatial = {_Map(_Scatter(random, 300, 0, 0, 400000, 0, "S"))};
    struct tCase {
        tNearestCheck check;
        int32_t after;
        bool spatialMaps;
    } cases[] = {{tNearestCheck::kBeforeSearch, 0, false},
                 {tNearestCheck::kBetweenRounds, 3, false},
                 {tNearestCheck::kAfterSpatial, 0, true},
                 {tNearestCheck::kCandidate, 5, true}};
    for (const tCase& c : cases) {
        ASSERT_TRUE(mMaps.Install(c.spatialMaps ? spatial : walk));
        gReplies.clear();
        // With the clock standing still no partial reply can come before the cancel, so any reply
        // caught would have been sent in spite of it.
        gTickPerRead = 0;
        gCancelAt = c.check;
        gCancelAfter = c.after;
        gChecksSeen = 0;
        tQuery q;
        q.limit = 20;
        Run24(q);
        EXPECT_TRUE(gReplies.empty()) << static_cast<int>(c.check);
        // Shows that the chosen check was really reached and the cancel made, as the count passes
        // c.after only then.
        EXPECT_GT(gChecksSeen, c.after) << static_cast<int>(c.check);
        // Numbered before the cancel: stops at once; after it: runs.
        gCancelAfter = -1;
        // One below the mark counts as drawn before the cancel. It must not be negative, or Run24
        // would draw a fresh number and the search would run.
        Run24(q, NearestCancelMark().load() - 1);
        EXPECT_TRUE(gReplies.empty());
        Run24(q);
        _ExpectSame(_Got(Final()), _Oracle(c.spatialMaps ? spatial : walk, q));
    }
}

TEST_F(NearestSearch, NoMatchingCategoryOrALimitOfZeroAnswersOneEmptyFinalReply) {
    std::vector<tCategoryMapSpec> maps = {_Map({{"A", 0, 0, 0}})};
    ASSERT_TRUE(mMaps.Install(maps));
    tQuery q;
    // No kind has this category, yet the request still posts its final reply, so a caller is not
    // left waiting.
    q.category = "Nothing";
    Run24(q);
    EXPECT_EQ(gReplies.size(), 1u);
    EXPECT_EQ(Final().mCount, 0);
    gReplies.clear();
    q.category = "Food";
    q.limit = 0;
    Run24(q);
    Run88(q);
    // One reply from each of the two requests, in the order they were run.
    ASSERT_EQ(gReplies.size(), 2u);
    EXPECT_EQ(gReplies[0].result.mCount, 0);
    EXPECT_EQ(gReplies[1].result.mCount, 0);
}

TEST_F(NearestSearch, WalkResultsAreNamedWithTheirItemsDetails) {
    std::vector<tCategoryMapSpec> maps = {_Map({{"Cafe\rOne", 100, 0, 0}, {"Deli", 0, 300, 0}})};
    ASSERT_TRUE(mMaps.Install(maps));
    tQuery q;
    q.centre = tPosition(tMercatorPoint(0, 0));
    Run24(q);
    const tFindResult& result = Final();
    ASSERT_EQ(result.mCount, 2);
    // The carriage return in the stored name comes out as a space in the result.
    EXPECT_EQ(Text(result[0].mName), "Cafe One");
    EXPECT_TRUE(result[0].mItem.Object());
    EXPECT_EQ(result[0].mKindCode, 7);
    // Bearings are in radians from north towards east: the Cafe lies due north at 0, the Deli due
    // east at a quarter turn.
    EXPECT_NEAR(result[0].mBearing, 0.0, 1e-6);
    EXPECT_NEAR(result[1].mBearing, 3.14159265 / 2, 1e-3);
}

}  // namespace

namespace {

TEST_F(NearestSearch, APointStyleWithoutBandsGivesItemsWithoutAFeatureIndex) {
    std::vector<tCategoryMapSpec> maps = {
        _Map({{"Bare", 100, 0, 0}, {"Unplaced", 0, 0, 1}},
             {{"Food", "", false, 3, false}, {"Food", "", false, 3, true, false}})};
    ASSERT_TRUE(mMaps.Install(maps));
    tQuery q;
    Run24(q);
    const tFindResult& result = Final();
    ASSERT_EQ(result.mCount, 1);  // the point without a position adds no candidate
    EXPECT_EQ(Text(result[0].mName), "Bare");
    EXPECT_TRUE(result[0].mItem.Object());
    // -1 stands for no feature index; the result still has its name and its item.
    EXPECT_EQ(result[0].mDefinition, -1);
}

}  // namespace
