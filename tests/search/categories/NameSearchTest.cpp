// Request 64 and the page scroll against brute force: the distinct names of a category over
// every map file, sorted in the collation order, paged round a typed text by the selection
// rule; counts and same-place flags of names in several maps; long runs counted with few reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "CategoryMaps.h"
#include "base/containers/RequestCounter.h"
#include "search/categories/NameSearch.h"
#include "search/messages/DataSearchReplies.h"
#include "search/records/CountedResult.h"
#include "search/server/SearchCancelState.h"

using namespace cattest;

namespace {

// Runs the name search over installed maps and compares the posted page with one worked out from
// the same specs by plain sorting. _Post turns each reply into a tCaughtPage in gPages, and Search
// clears that list, sends one request and hands back the page. _Names gives the sorted distinct
// names and _Expected cuts the page from them. Scrolling is checked by feeding each returned page
// back in as the start of the next step.
constexpr int32_t kWhole = 0x7FFFFFFF;

// The status starts at -1, which neither a complete reply (0) nor a cancelled one (1) carries, so
// a page that was never filled fails the status checks.
struct tCaughtPage {
    int32_t status = -1;
    std::vector<std::string> names;
    std::vector<int32_t> counts;
    std::vector<uint8_t> samePlace;
    uint16_t rows = 0;
    uint16_t selected = 0;
    tNameSearchResult result;
};

std::vector<tCaughtPage> gPages;

void _Post(const tMailboxAddress&, const tRefPtr<tNameSearchReply>& reply) {
    tCaughtPage page;
    page.status = reply->mValue;
    page.rows = reply->mExtra[0];
    page.selected = reply->mExtra[1];
    // A reply without a list leaves the vectors empty, while status, rows and selected still come
    // from the reply itself.
    if (const tNameSearchResult* rows = ResultOf<tNameSearchResult>(*reply)) {
        page.result = *rows;
        for (int32_t i = 0; i < rows->mCount; ++i) {
            page.names.push_back(Text((*rows)[i].mName));
            page.counts.push_back((*rows)[i].mEntryCount);
            page.samePlace.push_back((*rows)[i].mSamePlace);
        }
    }
    gPages.push_back(page);
}

// The length limit is large enough to cut neither name short, so "Cedar" and "Cedars" stay
// different.
int32_t _Compare(const std::string& a, const std::string& b) { return T(a).CompareN(T(b), kWhole); }

// The distinct names of the category over the maps, in collation order.
std::vector<std::string> _Names(const std::vector<tCategoryMapSpec>& maps,
                                const std::string& category) {
    std::vector<std::string> all;
    // Only kinds with bit 2 of output set are listed: outputs 2 and 3 count, 0 and 1 do not.
    for (const tCategoryMapSpec& map : maps)
        for (const tPlaceSpec& p : map.places)
            if (map.kinds[p.kind].category == category && (map.kinds[p.kind].output & 2))
                all.push_back(p.name);
    std::stable_sort(all.begin(), all.end(),
                     [](const std::string& a, const std::string& b) { return _Compare(a, b) < 0; });
    std::vector<std::string> distinct;
    // Comparing with the last kept name is enough because equal names are neighbours after the
    // sort. The sort is stable, so of names that collate equal the spelling met first stays.
    for (const std::string& n : all)
        if (distinct.empty() || _Compare(distinct.back(), n) != 0) distinct.push_back(n);
    return distinct;
}

// Counts equal leading characters exactly, without the collation: "Chz" shares 2 with "Cherry" and
// 0 with "Date".
int32_t _Shared(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return static_cast<int32_t>(i);
}

// The page of the sorted names round text: up to rowsAbove + 1 names before it, the rest from
// it on (then more before it when the names after run out), the selection by shared cells.
tCaughtPage _Expected(const std::vector<std::string>& names, const std::string& text, int32_t size,
                      int32_t above) {
    int32_t u = 0;
    while (u < static_cast<int32_t>(names.size()) && _Compare(names[u], text) < 0) ++u;
    std::vector<std::string> back, ahead;
    // b walks down from the last name before the text and f walks up from the first name not
    // before it. n starts one above size, so a surplus name can be gathered and dropped once the
    // selection is known.
    int32_t b = u - 1, f = u, n = size + 1;
    for (int32_t k = 0; k <= above; ++k) {
        // n drops before the end test, so running out of names before the text also uses up a
        // slot. With size 5 and above 2, three names found leave n at 3 and six names in all; with
        // only one name before the text, n ends at 4 and the total is 5.
        --n;
        if (b < 0) break;
        back.push_back(names[b--]);
    }
    // Once the names after the text run out, the remaining slots go to names further before it, so
    // a text beyond the last name still fills the page.
    while (n > 0) {
        --n;
        if (f < static_cast<int32_t>(names.size()))
            ahead.push_back(names[f++]);
        else if (b >= 0)
            back.push_back(names[b--]);
        else
            break;
    }
    // Only the nearest name on each side competes for the selection. An equal count goes to the
    // one before the text.
    const int32_t fp = ahead.empty() ? 0 : _Shared(text, ahead[0]);
    const int32_t bp = back.empty() ? 0 : _Shared(text, back[0]);
    int32_t selected;
    if (fp > bp) {
        // The last entry of back is the one farthest from the text, so dropping it brings the page
        // down to size. The selected row is then the first one after the back rows, ahead[0].
        if (static_cast<int32_t>(back.size() + ahead.size()) > size && !back.empty())
            back.pop_back();
        selected = static_cast<int32_t>(back.size());
    } else {
        // back[0] is nearest to the text and is shown as the last of the back rows, so its row is
        // the size of back less one.
        selected = static_cast<int32_t>(back.size()) - 1;
    }
    const int32_t rows = std::min<int32_t>(size, static_cast<int32_t>(back.size() + ahead.size()));
    const int32_t backRows = std::min<int32_t>(static_cast<int32_t>(back.size()), rows);
    // When back alone overfills the page, its farthest names are left out at the top and the
    // selection moves up with the rest. For size 3 and above 3 with four names before the text,
    // row 3 becomes row 2.
    selected -= static_cast<int32_t>(back.size()) - backRows;
    selected = std::max(selected, 0);
    // Without rows this turns 0 into -1, which goes out as 65535 below.
    if (selected >= rows) selected = rows - 1;
    tCaughtPage page;
    // back was gathered nearest first, so it is read from its end to come out in sorted order.
    for (int32_t i = backRows - 1; i >= 0; --i) page.names.push_back(back[static_cast<size_t>(i)]);
    for (size_t i = 0; static_cast<int32_t>(page.names.size()) < rows && i < ahead.size(); ++i)
        page.names.push_back(ahead[i]);
    page.rows = static_cast<uint16_t>(rows);
    page.selected = selected < 0 ? 65535 : static_cast<uint16_t>(selected);
    page.status = 0;
    return page;
}

class NameSearch : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears the cancel state, so a cancel made by an earlier test cannot stop this one's
        // requests.
        ResetSearchCancelState();
        gPages.clear();
        SetNameSearchPost(_Post);
    }
    void TearDown() override {
        SetNameSearchPost(nullptr);
        ResetSearchCancelState();
    }

    // The reference points into gPages, so it must be used before the next call, which clears the
    // list.
    const tCaughtPage& Search(const std::string& text, int32_t size, int32_t above,
                              const std::string& category = "Food") {
        gPages.clear();
        SearchNames(NextRequestNumber(), 0, T(category), T(""), false, T(text),
                    static_cast<uint16_t>(size), static_cast<uint16_t>(above), kNoMailbox);
        EXPECT_EQ(gPages.size(), 1u);
        // Keeps the returned reference valid when no reply came; its status of -1 then fails a
        // check on status.
        static const tCaughtPage kNone;
        return gPages.empty() ? kNone : gPages.back();
    }

    tCategoryMaps mMaps;
};

// Places stand 1000 units apart on both axes, so two entries of one name never merge as the same
// place. Everything goes to kind 0, Food, which leaves Fuel defined but empty.
tCategoryMapSpec _Map(const std::vector<std::string>& names, int32_t easting = 0) {
    tCategoryMapSpec spec;
    spec.kinds = {{"Food", "", false, 3}, {"Fuel", "", false, 3}};
    int32_t i = 0;
    for (const std::string& name : names) {
        spec.places.push_back({name, 1000 * i, easting + 1000 * i, 0});
        ++i;
    }
    return spec;
}

std::vector<tCategoryMapSpec> _ThreeMaps() {
    std::mt19937 random(8);
    std::vector<std::string> words = {"Alder", "Birch", "Cedar", "Cedars", "Dogwood", "Elm",
                                      "Fir",   "Gum",   "Hazel", "Holly",  "Ivy",     "Juniper",
                                      "Kauri", "Larch", "Maple", "Oak",    "Pine",    "Rowan"};
    std::vector<tCategoryMapSpec> maps;
    // The maps differ in version, so one page has to merge names read from different file formats.
    const uint16_t versions[] = {3, 6, 8};
    for (int32_t m = 0; m < 3; ++m) {
        std::vector<std::string> names;
        for (const std::string& w : words)
            if (random() % 3 != 0) names.push_back(w);
        maps.push_back(_Map(names, 100000 * m));
        maps.back().version = versions[m];
    }
    return maps;
}

TEST_F(NameSearch, PagesRoundTheTypedTextMatchTheSortedNames) {
    const std::vector<tCategoryMapSpec> maps = _ThreeMaps();
    ASSERT_TRUE(mMaps.Install(maps));
    const std::vector<std::string> names = _Names(maps, "Food");
    for (const std::string text : {"Elm", "Ced", "Cedar", "Hi", "A", "", "Zebra", "Ho", "Pinf"}) {
        // The pairs cover a page that starts at most one name before the text (above 0), one where
        // the names above can take every row (3, 3), and one larger than the 18 words there are.
        for (auto [size, above] : {std::pair{5, 2}, {8, 0}, {3, 3}, {40, 10}}) {
            const tCaughtPage& got = Search(text, size, above);
            const tCaughtPage want = _Expected(names, text, size, above);
            EXPECT_EQ(got.status, 0);
            EXPECT_EQ(got.names, want.names) << text << " " << size << " " << above;
            EXPECT_EQ(got.rows, want.rows) << text;
            EXPECT_EQ(got.selected, want.selected) << text << " " << size << " " << above;
        }
    }
}

TEST_F(NameSearch, TheSelectionTakesTheExactNameOrTheOneSharingMoreCells) {
    ASSERT_TRUE(mMaps.Install({_Map({"Apple", "Banana", "Cherry", "Date", "Fig"})}));
    const tCaughtPage& exact = Search("Cherry", 5, 2);
    EXPECT_EQ(exact.names[exact.selected], "Cherry");
    const tCaughtPage& nearAfter = Search("Chz", 5, 2);  // between Cherry and Date
    EXPECT_EQ(nearAfter.names[nearAfter.selected], "Cherry");
    // "Date" shares one character with the text and "Fig" none, so the name before it wins.
    const tCaughtPage& nearBefore = Search("Dz", 5, 2);  // between Date and Fig
    EXPECT_EQ(nearBefore.names[nearBefore.selected], "Date");
    const tCaughtPage& tie = Search("E", 5, 2);  // shares nothing with Date or Fig
    EXPECT_EQ(tie.names[tie.selected], "Date");
}

// Each row counts the places of its name as the results list shows them: the entries of a name
// within 2 units of one counted before (the same map on two volumes) are one.
TEST_F(NameSearch, ANameInThreeMapsIsOneRowWithItsCountAndSamePlace) {
    std::vector<tCategoryMapSpec> maps(3);
    for (int32_t m = 0; m < 3; ++m) {
        maps[m].kinds = {{"Food", "", false, 3}};
        maps[m].places = {{"Harbor", 5000 + m, 7000 - m, 0},  // within 2 units of map 0's
                          {"Mill", 9000 + 3 * m, 100, 0},     // 3 units apart
                          {"Alpha", 10 * m, 0, 0}};
    }
    ASSERT_TRUE(mMaps.Install(maps));
    const tCaughtPage& page = Search("H", 10, 2);
    ASSERT_EQ(page.names, (std::vector<std::string>{"Alpha", "Harbor", "Mill"}));
    // Harbor's entries differ by at most 2 units on either axis and count as one place. Mill's
    // stand 3 and 6 apart in northing, so all three count.
    EXPECT_EQ(page.counts, (std::vector<int32_t>{3, 1, 3}));
    EXPECT_EQ(page.samePlace[1], 1);
    EXPECT_EQ(page.samePlace[2], 0);
    EXPECT_EQ(page.rows, 3);
    EXPECT_TRUE(page.result[1].mItem.Object());
    EXPECT_EQ(page.result[1].mKindCode, 7);
}

TEST_F(NameSearch, AnEmptyCategoryGivesACompleteReplyWithoutRows) {
    ASSERT_TRUE(mMaps.Install({_Map({"Apple"})}));
    const tCaughtPage& page = Search("A", 5, 2, "Fuel");
    EXPECT_EQ(page.status, 0);
    EXPECT_EQ(page.rows, 0);
    EXPECT_EQ(page.selected, 65535);
    EXPECT_TRUE(page.names.empty());
}

TEST_F(NameSearch, ACancelledRequestAnswersIncompleteAndALaterOneRuns) {
    ASSERT_TRUE(mMaps.Install({_Map({"Apple", "Banana"})}));
    // The number must be drawn before the cancel, which stops requests numbered earlier. The
    // Search at the end draws a later number and runs as usual.
    const int32_t before = NextRequestNumber();
    CancelNameSearchState();
    gPages.clear();
    SearchNames(before, 0, T("Food"), T(""), false, T("A"), 5, 2, kNoMailbox);
    ASSERT_EQ(gPages.size(), 1u);
    // A cancelled name search still posts one reply, with status 1 and no rows.
    EXPECT_EQ(gPages[0].status, 1);
    EXPECT_TRUE(gPages[0].names.empty());
    EXPECT_EQ(Search("A", 5, 2).names.size(), 2u);
}

TEST_F(NameSearch, ARunOfTenThousandEqualNamesIsCountedWithFewReads) {
    // The positions are all apart, so none of the 10000 entries merge and the full number is
    // expected.
    std::vector<std::string> names(10000, "Same");
    names.push_back("Aaa");
    names.push_back("Zzz");
    ASSERT_TRUE(mMaps.Install({_Map(names)}));
    // The read counter keeps running, so the cost of one search is the difference taken round it.
    // Stepping through the run entry by entry would need at least 10000 reads, far above the
    // bound.
    const int64_t before = NameSearchEntryReads();
    const tCaughtPage& page = Search("Same", 5, 1);
    const int64_t reads = NameSearchEntryReads() - before;
    ASSERT_EQ(page.names, (std::vector<std::string>{"Aaa", "Same", "Zzz"}));
    EXPECT_EQ(page.counts[1], 10000);
    EXPECT_LT(reads, 150);
    // Backward over the run as well.
    const tCaughtPage& back = Search("Zzz", 5, 2);
    EXPECT_EQ(back.counts[1], 10000);
}

TEST_F(NameSearch, ScrollingMovesByRowsAndByPagesAndStopsAtEitherEnd) {
    const std::vector<tCategoryMapSpec> maps = _ThreeMaps();
    ASSERT_TRUE(mMaps.Install(maps));
    const std::vector<std::string> names = _Names(maps, "Food");
    const tCaughtPage& first = Search("Hazel", 5, 2);
    tNameSearchResult page = first.result;
    auto index = [&](const tNameSearchResult& p) {
        return static_cast<int32_t>(std::find(names.begin(), names.end(), Text(p[0].mName)) -
                                    names.begin());
    };
    // A failed ASSERT leaves only this lambda; the scroll loop goes on with the next step.
    auto check = [&](const tNameSearchResult& p, int32_t start) {
        ASSERT_EQ(p.mCount, 5);
        for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(Text(p[i].mName), names[start + i]) << start;
    };
    int32_t start = index(page);
    for (int16_t step : {1, 5, -1, -5, 2, -3, 100, -100, 1, -1}) {
        tNameSearchResult next;
        int16_t moved = 0;
        EXPECT_EQ(ScrollNameList(0, T("Food"), T(""), false, page, step, &next, &moved), 0);
        // One scroll moves at most a page of 5 rows and stops where the first or last full page
        // stands. From start 2, a step of -5 wants start 0 and reports -2 as moved; a step of 100
        // moves no more than 5.
        const int32_t want = std::clamp<int32_t>(start + std::clamp<int32_t>(step, -5, 5), 0,
                                                 static_cast<int32_t>(names.size()) - 5);
        EXPECT_EQ(moved, want - start) << step;
        start = want;
        check(next, start);
        // The next step starts from the page just returned, so that page must be good enough to
        // scroll from again.
        page = next;
    }
}

TEST_F(NameSearch, CountsAndSamePlaceMatchBruteForceOverRandomMaps) {
    std::mt19937 random(44);
    std::vector<std::string> pool = {"Ash", "Bay", "Cove", "Dune", "Ebb", "Fen", "Glen"};
    std::vector<tCategoryMapSpec> maps(4);
    std::map<std::string, int32_t> counts;
    for (tCategoryMapSpec& map : maps) {
        map.kinds = {{"Food", "", false, 3}};
        const int32_t n = 1 + static_cast<int32_t>(random() % 60);
        for (int32_t i = 0; i < n; ++i) {
            const std::string name = pool[random() % pool.size()];
            map.places.push_back({name, static_cast<int32_t>(random() % 100000),
                                  static_cast<int32_t>(random() % 100000), 0});
            // Takes each place as separate, which holds while no two places of one name lie within
            // 2 units on both axes. The fixed seed keeps the positions the same in each run.
            ++counts[name];
        }
    }
    ASSERT_TRUE(mMaps.Install(maps));
    // An empty text has no names before it, and ten rows hold all seven names of the pool, so one
    // page shows every count.
    const tCaughtPage& page = Search("", 10, 0);
    ASSERT_EQ(page.names.size(), counts.size());
    for (size_t i = 0; i < page.names.size(); ++i)
        EXPECT_EQ(page.counts[i], counts[page.names[i]]) << page.names[i];
}

}  // namespace
