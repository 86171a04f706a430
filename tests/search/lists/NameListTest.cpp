// The windows of the street-name, city and highway lists, checked against a brute-force window
// over the merged records of the fixture maps, and the exit list's merge by order value.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "../indexes/IndexMaps.h"
#include "base/text/Char16.h"
#include "search/lists/ExitList.h"
#include "search/lists/NameLists.h"

using namespace indextest;

namespace {

std::string Utf(const tString& text) {
    std::string out;
    // Casts each code to one char, so a name comes out right only if its codes fit in a byte, as
    // the plain ASCII names of these tests do.
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(tChar16::Code(text.At(i)));
    return out;
}

// "name map/entry xcount" per row, the anchor row marked with *.
template <class tRow, class tName>
std::string Rows(const tResultList<tRow>& list, int16_t anchor, tName name) {
    std::string out;
    for (int32_t r = 0; r < list.mCount; ++r) {
        const tRow& row = list[r];
        out += (r == anchor ? "*" : "") + name(row) + " " + std::to_string(row.mMap) + "/" +
               std::to_string(row.mEntry) + " x" + std::to_string(row.mCount) + "; ";
    }
    return out;
}

std::string StreetRows(const tNameIndexEntryList& list, int16_t anchor) {
    return Rows(list, anchor, [](const tNameIndexEntry& r) { return Utf(r.mName.mName); });
}

// The window rule over a list of nB rows before and nF after the anchor.
void Window(int32_t nB, int32_t nF, int32_t* n, int32_t* d) {
    *n = std::max(*n, 1);
    *d = std::max(*d, 0);
    // With few rows after the anchor, more are shown before it, but one fewer than would fill the
    // window. For entry 13 of 16 with n 6 and d 1, nB is 5 and nF 2, so d rises to 6 - 2 - 2 = 2
    // and the last step cuts n to 2 + 2 + 1 = 5.
    if (*d < *n - nF - 2) *d = *n - nF - 2;
    // Must follow the raise above, which may ask for more rows than precede the anchor. At entry
    // 0, d falls back to 0 and the row it would have taken goes to the rows after.
    if (*d > nB) *d = nB;
    if (nF > *n - *d - 1) nF = *n - *d - 1;
    if (nF + *d + 1 < *n) *n = nF + *d + 1;
}

// The brute-force street-name window: the distinct records of all maps in order, each with
// the number of maps that hold it and the first of them.
std::string ModelStreetRows(const tIndexMaps& maps, int16_t m, int32_t e, int32_t n, int32_t d) {
    struct tRow {
        tStreetName name;
        int16_t map;
        int32_t entry;
        int32_t count;
    };
    std::vector<tRow> rows;
    for (size_t i = 0; i < maps.mModels.size(); ++i)
        for (size_t x = 0; x < maps.mModels[i].streets.size(); ++x) {
            const tStreetName& s = maps.mModels[i].streets[x];
            // Maps are walked in ascending order, so a row keeps the map and entry of its first
            // record. Each further equal record raises the count, which equals the number of maps
            // only while no map lists the same street twice.
            auto it = std::find_if(rows.begin(), rows.end(),
                                   [&](const tRow& r) { return r.name.Compare(s) == 0; });
            if (it != rows.end())
                ++it->count;
            else
                rows.push_back({s, static_cast<int16_t>(i), static_cast<int32_t>(x), 1});
        }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const tRow& a, const tRow& b) { return a.name.Compare(b.name) < 0; });
    const tStreetName& anchor =
        maps.mModels[static_cast<size_t>(m)].streets[static_cast<size_t>(e)];
    const auto at = std::find_if(rows.begin(), rows.end(),
                                 [&](const tRow& r) { return r.name.Compare(anchor) == 0; });
    const int32_t i = static_cast<int32_t>(at - rows.begin());
    // The list looks at most N - 1 rows each way.
    const int32_t most = std::max(n, 1) - 1;
    const int32_t nB = std::min(i, most);
    const int32_t nF = std::min(static_cast<int32_t>(rows.size()) - i - 1, most);
    Window(nB, nF, &n, &d);
    std::string out;
    for (int32_t r = 0; r < n; ++r) {
        // Window has rewritten n and d so that d <= nB <= i and n <= nF + d + 1. The index
        // therefore runs from i - d to at most i + nF and stays inside rows.
        const tRow& row = rows[static_cast<size_t>(i - d + r)];
        const bool isAnchor = r == d;
        // The anchor row shows the map and entry asked for, other rows the first record merged.
        // Elm asked for at 1/1 prints "*Elm 1/1 x3", but as a neighbour of Birch it prints "Elm
        // 0/1 x3".
        out += (isAnchor ? "*" : "") + Utf(row.name.mName) + " " +
               std::to_string(isAnchor ? m : row.map) + "/" +
               std::to_string(isAnchor ? e : row.entry) + " x" + std::to_string(row.count) + "; ";
    }
    return out;
}

tIndexMapSpec Streets(const std::vector<std::string>& names) {
    tIndexMapSpec spec;
    // The other fields are the same throughout, so the name alone tells records apart. An entry
    // number is the name's place in the argument.
    for (const std::string& n : names) spec.streets.push_back(tStreetSpec{n, "St", 0, 0});
    return spec;
}

}  // namespace

TEST(NameLists, StreetNameWindowsMatchTheMergedRecords) {
    tIndexMaps maps;
    // "Elm" in three maps; the rest spread over them.
    maps.Install({Streets({"Ash", "Elm", "Fir", "Kale", "Oak", "Pine", "Rose", "Teak", "Yew"}),
                  Streets({"Birch", "Elm", "Maple"}), Streets({"Cedar", "Elm", "Willow"})});
    // The three maps merge to 13 distinct names, so {13, 3} asks for all of them. {3, 9} wants
    // more rows before the anchor than the window holds, and {0, 0} and {-2, -1} are raised to the
    // anchor alone.
    struct tCase {
        int32_t n, d;
    } windows[] = {{6, 1}, {6, 0}, {6, 5}, {1, 0}, {13, 3}, {3, 9}, {0, 0}, {-2, -1}};
    for (const tCase& w : windows)
        for (int16_t m = 0; m < 3; ++m)
            for (int32_t e = 0; e < static_cast<int32_t>(maps.mModels[m].streets.size()); ++e) {
                SCOPED_TRACE(std::to_string(w.n) + "," + std::to_string(w.d) + " at " +
                             std::to_string(m) + "/" + std::to_string(e));
                tNameIndexEntryList list;
                int16_t rows = -1, anchor = -1;
                ASSERT_EQ(ListStreetNames(m, e, static_cast<int16_t>(w.n),
                                          static_cast<int16_t>(w.d), &list, &rows, &anchor),
                          0);
                EXPECT_EQ(rows, list.mCount);
                EXPECT_EQ(StreetRows(list, anchor), ModelStreetRows(maps, m, e, w.n, w.d));
            }
}

TEST(NameLists, TheWindowExamples) {
    tIndexMaps maps;
    std::vector<std::string> names;
    for (char c = 'a'; c <= 'p'; ++c) names.push_back(std::string(3, c));
    maps.Install({Streets(names)});
    struct tCase {
        int32_t entry, n, d, rows, anchor;
    } cases[] = {
        {8, 6, 1, 6, 1},   // in the middle: 1 before, the anchor, 4 after
        {0, 6, 1, 6, 0},   // at entry 0
        {13, 6, 1, 5, 2},  // two entries before the end: one row fewer
        {8, 1, 0, 1, 0},   // the anchor alone
        {15, 6, 1, 5, 4},  // the last entry
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.entry);
        tNameIndexEntryList list;
        int16_t rows = 0, anchor = 0;
        ASSERT_EQ(ListStreetNames(0, c.entry, static_cast<int16_t>(c.n), static_cast<int16_t>(c.d),
                                  &list, &rows, &anchor),
                  0);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(anchor, c.anchor);
        EXPECT_EQ(list[anchor].mEntry, c.entry);
    }
}

TEST(NameLists, AnAnchorOutsideTheMapSetOrWithoutParticipatingMaps) {
    tIndexMaps maps;
    tIndexMapSpec background = Streets({"Alpha", "Beta"});
    background.background = true;
    maps.Install({background, Streets({"Gamma"})});
    tNameIndexEntryList list;
    int16_t rows = 7, anchor = 7;
    // In turn: a map past the two installed, an entry past Gamma's only one, a negative entry and
    // a negative map. Each is refused with 1, and the 7 in rows and the empty list show that
    // neither was written.
    for (auto [m, e] : {std::pair<int16_t, int32_t>{2, 0}, {1, 1}, {1, -1}, {-1, 0}}) {
        EXPECT_EQ(ListStreetNames(m, e, 6, 1, &list, &rows, &anchor), 1);
        EXPECT_EQ(rows, 7);
        EXPECT_EQ(list.mCount, 0);
    }
    // The background map takes no part in the street names: its entry is the anchor alone.
    maps.Install({background});
    ASSERT_EQ(ListStreetNames(0, 1, 6, 1, &list, &rows, &anchor), 0);
    // The count is 0, not 1, because no participating map holds the name, though the row still
    // names the entry asked for. Alpha, its neighbour in the same map, does not appear.
    EXPECT_EQ(StreetRows(list, anchor), "*Beta 0/1 x0; ");
}

TEST(NameLists, EqualCitiesFoldIntoOneRow) {
    tIndexMaps maps;
    tIndexMapSpec first;
    first.streets = {{"Main", "St", 0, 0}};
    first.cities = {{"Aurora", "C", "CO", "USA"}, {"Bend", "C", "OR", "USA"},
                    {"Bend", "C", "OR", "USA"},   {"Dover", "K", "DE", "USA"},
                    {"Dover", "K", "NH", "USA"},  {"Dover", "K", "OH", "USA"},
                    {"Eden", "C", "NC", "USA"}};
    tIndexMapSpec second;
    second.streets = {{"Main", "St", 0, 0}};
    second.cities = {{"Bend", "C", "OR", "USA"}, {"Cary", "C", "NC", "USA"}};
    maps.Install({first, second});
    auto cities = [](const tCityIndexEntryList& list, int16_t anchor) {
        return Rows(list, anchor, [](const tCityIndexEntry& r) {
            return Utf(r.mPlace.mCity) + "," + Utf(r.mPlace.mState);
        });
    };
    tCityIndexEntryList list;
    int16_t rows = 0, anchor = 0;
    // Bend twice in map 0 and once in map 1: one row of three.
    ASSERT_EQ(ListCities(0, 0, 6, 0, &list, &rows, &anchor), 0);
    // With Aurora as the anchor the three Dovers stay separate rows, since their states differ.
    // Six rows are used up before Eden, the seventh, is reached.
    EXPECT_EQ(cities(list, anchor),
              "*Aurora,CO 0/0 x1; Bend,OR 0/1 x3; Cary,NC 1/1 x1; Dover,DE 0/3 x1; "
              "Dover,NH 0/4 x1; Dover,OH 0/5 x1; ");
    // Dover of DE as the anchor counts the Dovers of the other states; the rows after start
    // behind them.
    ASSERT_EQ(ListCities(0, 3, 4, 1, &list, &rows, &anchor), 0);
    // Four rows were asked for, but only Eden follows the Dovers, so the window is 1 + 1 + 1 = 3
    // rows.
    EXPECT_EQ(cities(list, anchor), "Cary,NC 1/1 x1; *Dover,DE 0/3 x3; Eden,NC 0/6 x1; ");
    // Backward the group's entry is its highest-numbered one.
    ASSERT_EQ(ListCities(1, 1, 3, 2, &list, &rows, &anchor), 0);
    // Bend shows entry 0/2 here but 0/1 in the first list, where it was reached going forward; the
    // count is three both times.
    EXPECT_EQ(cities(list, anchor), "Aurora,CO 0/0 x1; Bend,OR 0/2 x3; *Cary,NC 1/1 x1; ");
}

TEST(NameLists, HighwaysOfTwoMaps) {
    tIndexMaps maps;
    tIndexMapSpec first = Streets({"I-70", "Main", "US-40"});
    // Indexes into the streets above: I-70 and US-40 are highways, Main is not and must stay out
    // of the list.
    first.highways = {0, 2};
    tIndexMapSpec second = Streets({"I-35", "I-70", "Oak"});
    second.highways = {0, 1};
    maps.Install({first, second});
    tNameIndexEntryList list;
    int16_t rows = 0, anchor = 0;
    ASSERT_EQ(ListHighwayNames(1, 1, 6, 1, &list, &rows, &anchor), 0);
    // I-70 is in both maps, so it counts 2, and as the anchor it shows 1/1 rather than map 0's
    // 0/0. US-40 follows directly because Main and Oak are not highways.
    EXPECT_EQ(StreetRows(list, anchor), "I-35 1/0 x1; *I-70 1/1 x2; US-40 0/1 x1; ");
}

namespace {

tExitSpec Valued(uint32_t order, int32_t east) {
    tExitSpec exit;
    exit.number = std::to_string(order);
    exit.order = order;
    exit.east = east;
    return exit;
}

tIndexMapSpec ExitMap(const std::vector<uint32_t>& orders) {
    tIndexMapSpec spec = Streets({"I-70", "Main"});
    spec.highways = {0};
    std::vector<tExitSpec> exits;
    for (uint32_t o : orders) exits.push_back(Valued(o, static_cast<int32_t>(o) * 100));
    spec.exits = {exits};
    return spec;
}

std::string ExitRows(const tHighwayResultList& list, int16_t reference) {
    std::string out;
    for (int32_t r = 0; r < list.mCount; ++r) {
        const tHighwayResult& row = list[r];
        out += (r == reference ? "*" : "") + Utf(row.mFirstText) + "@" +
               std::to_string(row.mExit.mMap) + "/" + std::to_string(row.mExit.mHighway) + "/" +
               std::to_string(row.mExit.mExit) + " ";
    }
    return out;
}

}  // namespace

TEST(ExitList, ExitsOfTwoMapsMergeByOrderValue) {
    tIndexMaps maps;
    maps.Install({ExitMap({10, 20, 30}), ExitMap({20, 25})});
    tHighwayResultList list;
    int16_t reference = -1;
    int32_t total = -1;
    ASSERT_EQ(ListExitsAround(tExitKey{0, 0, 1}, 10, 10, &list, &reference, &total), 0);
    // The reference asked for is 20 in map 0, but the two 20s fold into one row that carries map
    // 1's exit. The star is on that row all the same.
    EXPECT_EQ(ExitRows(list, reference), "10@0/0/0 *20@1/0/0 25@1/0/1 30@0/0/2 ");
    EXPECT_EQ(reference, 1);
    // The total counts exits before folding, 3 + 2 = 5, although the list has four rows.
    EXPECT_EQ(total, 5);
    // Rows asked for limit each side; none asked for gives the reference alone.
    ASSERT_EQ(ListExitsAround(tExitKey{0, 0, 1}, 0, 1, &list, &reference, &total), 0);
    EXPECT_EQ(ExitRows(list, reference), "*20@1/0/0 25@1/0/1 ");
    ASSERT_EQ(ListExitsAround(tExitKey{0, 0, 1}, -3, -3, &list, &reference, &total), 0);
    EXPECT_EQ(ExitRows(list, reference), "*20@1/0/0 ");
}

TEST(ExitList, AHighwayOfOneExitIsPlacedByItsValue) {
    tIndexMaps maps;
    for (uint32_t single : {5u, 20u, 35u}) {
        SCOPED_TRACE(single);
        maps.Install({ExitMap({10, 20, 30}), ExitMap({single})});
        tHighwayResultList list;
        int16_t reference = -1;
        int32_t total = -1;
        ASSERT_EQ(ListExitsAround(tExitKey{0, 0, 1}, 10, 10, &list, &reference, &total), 0);
        // Also 4 for the value 20, where folding leaves three rows.
        EXPECT_EQ(total, 4);
        const std::string rows = ExitRows(list, reference);
        const char* expected = single == 5    ? "5@1/0/0 10@0/0/0 *20@0/0/1 30@0/0/2 "
                               : single == 20 ? "10@0/0/0 *20@1/0/0 30@0/0/2 "
                                              : "10@0/0/0 *20@0/0/1 30@0/0/2 35@1/0/0 ";
        EXPECT_EQ(rows, expected);
    }
}

TEST(ExitList, AReferenceThatNamesNoExitLeavesTheList) {
    tIndexMaps maps;
    maps.Install({ExitMap({10, 20, 30})});
    // In turn: a second highway where the map has one, an exit past the last of three, a negative
    // highway, a map that is not installed and a negative exit.
    for (const tExitKey& key : {tExitKey{0, 1, 0}, tExitKey{0, 0, 3}, tExitKey{0, -1, 0},
                                tExitKey{1, 0, 0}, tExitKey{0, 0, -1}}) {
        tHighwayResultList list;
        // The 9 and the 7s are marks: on failure the call must leave the caller's results
        // untouched, so an earlier list survives a bad reference.
        list.mCount = 9;
        int16_t reference = 7;
        int32_t total = 7;
        EXPECT_EQ(ListExitsAround(key, 10, 10, &list, &reference, &total), 1);
        EXPECT_EQ(list.mCount, 9);
        EXPECT_EQ(reference, 7);
    }
}
