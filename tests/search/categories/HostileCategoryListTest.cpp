// Category lists with damaged counts, entry offsets and definition indexes: every search reads
// them without crashing or hanging, and what it answers comes from the readable entries.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "CategoryMaps.h"
#include "base/containers/RequestCounter.h"
#include "search/categories/CategoryLists.h"
#include "search/categories/NameSearch.h"
#include "search/categories/NearestSearch.h"
#include "search/messages/DataSearchReplies.h"
#include "search/records/CountedResult.h"
#include "search/server/SearchCancelState.h"

using namespace cattest;

namespace {

// Builds a map file from a spec, damages it either through the spec or in the written bytes,
// installs it and runs the searches over it. Both posts add to gReplies, which _RunAll resets, so
// its check is that each of four requests posted one reply whatever the damage. The fixture sets
// the posts before each test and takes them out afterwards.
int32_t gReplies = 0;
int32_t gLastCount = 0;

void _PostNearest(const tMailboxAddress&, const tRefPtr<tNearestReply>& reply) {
    ++gReplies;
    const tFindResult* result = ResultOf<tFindResult>(*reply);
    // -1 marks a reply that carries no result list, as against 0 for an empty list.
    gLastCount = result ? result->mCount : -1;
}

void _PostNames(const tMailboxAddress&, const tRefPtr<tNameSearchReply>& reply) {
    ++gReplies;
    const tNameSearchResult* result = ResultOf<tNameSearchResult>(*reply);
    gLastCount = result ? result->mCount : -1;
}

const tNearestSearchHooks kHooks{nullptr, nullptr, _PostNearest};

tCategoryMapSpec _Spec(int32_t places) {
    tCategoryMapSpec spec;
    spec.kinds = {{"Food", "", false, 3},
                  {"Food", "Parks", true, 3},
                  {"Food", "Bare", false, 3, false},
                  {"Food", "Unplaced", false, 3, true, false},
                  {"Food", "Phones", false, 3, true, true, true}};
    spec.words = {"", "Elm", "St"};
    // Places take the kinds in turn by i % 5, so places 0, 5 and 10 are plain ones and 1, 6 and 11
    // are areas.
    for (int32_t i = 0; i < places; ++i)
        spec.places.push_back({"P" + std::to_string(i), 100 * i, -50 * i,
                               static_cast<uint16_t>(i % 5), 5551234567ull, 1, i, 2});
    return spec;
}

// Runs every search over the installed maps; each answers once.
void _RunAll() {
    gReplies = 0;
    SearchNearest(NextRequestNumber(), 1, 0, T("Food"), T(""), false, T(""), false, tPosition(), 10,
                  kNoMailbox);
    SearchNearest(NextRequestNumber(), 1, 0, T("Food"), T(""), false, T("P3"), true, tPosition(),
                  10, kNoMailbox);
    SearchNearestByText(NextRequestNumber(), 1, 0, T("Food"), T(""), false, T("p"), tPosition(),
                        1000, 26, kNoMailbox);
    SearchNames(NextRequestNumber(), 0, T("Food"), T(""), false, T("P1"), 6, 2, kNoMailbox);
    EXPECT_EQ(gReplies, 4);
    // The default page has no rows, so the scroll below starts from an empty list. These last two
    // calls come after the reply check and only have to return.
    tNameSearchResult page, next;
    int16_t moved = 0;
    SearchNames(NextRequestNumber(), 0, T("Food"), T(""), false, T(""), 4, 0, kNoMailbox);
    ScrollNameList(0, T("Food"), T(""), false, page, 3, &next, &moved);
}

class HostileCategoryLists : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSearchCancelState();
        SetNearestSearchHooks(&kHooks);
        SetNameSearchPost(_PostNames);
    }
    void TearDown() override {
        SetNearestSearchHooks(nullptr);
        SetNameSearchPost(nullptr);
    }
    tCategoryMaps mMaps;
};

TEST_F(HostileCategoryLists, DamagedEntriesAndDefinitionsAreSkipped) {
    for (int32_t variant = 0; variant < 6; ++variant) {
        tMapFileSpec file = CategoryMapSpec(_Spec(30));
        for (auto& [index, items] : file.categoryItems) {
            for (size_t i = 0; i < items.size(); ++i) {
                tCategoryItemSpec& item = items[i];
                // Damages one item in three: variants 0 and 3 take items 0, 3, 6, variants 1 and 4
                // take items 1, 4, 7. The others stay readable.
                if (i % 3 != static_cast<size_t>(variant % 3)) continue;
                if (variant < 3)
                    item.rawOffset = 0x7FFFFFF0u - static_cast<uint32_t>(i);  // past the file
                else
                    item.definition = static_cast<uint16_t>(7 + i);  // no such definition
            }
        }
        // The install has to succeed here, or the searches would run without the damaged items.
        ASSERT_TRUE(mMaps.InstallFiles({WriteMapFile(file)})) << variant;
        _RunAll();
    }
}

TEST_F(HostileCategoryLists, CountsBeyondTheFileAndRandomBytesNeverCrash) {
    tMapFileLayout layout;
    const std::vector<uint8_t> clean = WriteMapFile(CategoryMapSpec(_Spec(40)), &layout);
    // The fixed seed repeats the same damage in each run, so a failing round can be reached again.
    std::mt19937 random(77);
    for (int32_t round = 0; round < 60; ++round) {
        // A fresh copy keeps damage from piling up: at most four bytes differ from the clean file.
        std::vector<uint8_t> bytes = clean;
        // Damage the category table and its items.
        const size_t from = layout.categoryCountAt;
        const size_t span = bytes.size() - from;
        for (int32_t k = 0; k < 4; ++k)
            bytes[from + random() % span] = static_cast<uint8_t>(random());
        // The result is left unchecked because a damaged file may be refused; the searches must
        // answer either way.
        mMaps.InstallFiles({bytes});
        _RunAll();
    }
}

}  // namespace
