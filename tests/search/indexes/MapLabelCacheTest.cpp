// The label cache: 32 slots chosen by the label number's low five bits, the "I-" rule, and the
// clear that empties every slot whole.
#include <gtest/gtest.h>

#include "IndexMaps.h"
#include "map/catalogue/MapDatabase.h"
#include "map/search/MapSearchHooks.h"
#include "search/indexes/MapLabelCache.h"
#include "search/links/DataSearchLinksSearch.h"

using namespace indextest;

namespace {

// Each cell's code is cut to one char, which is enough for the plain ASCII words used here.
std::string Utf(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(tChar16::Code(text.At(i)));
    return out;
}

// A map whose word n reads "<prefix>n".
tIndexMapSpec Words(const std::string& prefix, int32_t count = 40) {
    // The default count makes 0 to 39 the valid labels, enough for 5 and 37 to meet in one slot.
    tIndexMapSpec spec;
    spec.streets = {tStreetSpec{"Main", "", 0, 0}};
    for (int32_t n = 0; n < count; ++n) spec.words.push_back(prefix + std::to_string(n));
    return spec;
}

class MapLabelCacheTest : public ::testing::Test {
protected:
    // Map index 0 becomes the map of these words without the cache being told.
    void SwapMapZero(const std::string& prefix) {
        // Goes to the catalogue directly because tIndexMaps::Place would empty the cache. Map 1
        // stays the same library, so only map 0 changes its words.
        tRefPtr<tQV7Library> map = mMaps.mRig.Open(WriteIndexMap(Words(prefix)));
        tRefArray<tRefPtr<tQV7Library>> array = tRefArray<tRefPtr<tQV7Library>>::Make(2);
        array[0] = map;
        array[1] = mSecond;
        MapDatabase().ReplaceMaps(2, array);
    }
    void SetUp() override {
        mSecond = mMaps.mRig.Open(WriteIndexMap(Words("B")));
        mMaps.Place({mMaps.mRig.Open(WriteIndexMap(Words("A"))), mSecond}, 0);
    }
    std::string Label(int16_t map, int32_t n) { return Utf(CachedMapLabelText(map, n)); }

    tIndexMaps mMaps;
    tRefPtr<tQV7Library> mSecond;
};

}  // namespace

// A5 after the swap can only come from the cache. C6, not asked for before, shows that the new map
// really is in place.
TEST_F(MapLabelCacheTest, ALabelIsReadOnceAndThenServedFromItsSlot) {
    EXPECT_EQ(Label(0, 5), "A5");
    SwapMapZero("C");
    EXPECT_EQ(Label(0, 5), "A5");
    EXPECT_EQ(Label(0, 6), "C6");
}

// 37 is 32 + 5, so both labels use slot 5. After the swap A37 is still cached; reading 5 pushes it
// out, and 37 must then come from the new map as C37.
TEST_F(MapLabelCacheTest, LabelsFiveAndThirtySevenOfOneMapEvictEachOther) {
    EXPECT_EQ(Label(0, 5), "A5");
    EXPECT_EQ(Label(0, 37), "A37");
    SwapMapZero("C");
    EXPECT_EQ(Label(0, 37), "A37");
    EXPECT_EQ(Label(0, 5), "C5");
    EXPECT_EQ(Label(0, 37), "C37");
}

// The slot depends on the label alone, yet the map is checked too: map 1 gets B5, not the A5 lying
// there. That read evicts map 0's text, hence C5 at the end.
TEST_F(MapLabelCacheTest, LabelFiveOfTwoMapsSharesOneSlot) {
    EXPECT_EQ(Label(0, 5), "A5");
    EXPECT_EQ(Label(1, 5), "B5");
    SwapMapZero("C");
    EXPECT_EQ(Label(1, 5), "B5");
    EXPECT_EQ(Label(0, 5), "C5");
}

TEST_F(MapLabelCacheTest, TheClearEmptiesEverySlotWhole) {
    EXPECT_EQ(Label(0, 31), "A31");
    EmptyMapLabelCache();
    // Label -1 falls in slot 31 too: once it found the earlier map set's text there.
    EXPECT_EQ(Label(0, -1), "");
    SwapMapZero("C");
    EXPECT_EQ(Label(0, 31), "C31");
}

// The words end at 39 and the maps at index 1, so label 40 and map 2 are the first values past
// each end.
TEST_F(MapLabelCacheTest, LabelNumbersOutsideTheWordTableAndMapMinusOneGiveNoText) {
    struct tCase {
        int16_t map;
        int32_t label;
    };
    for (const tCase& c : {tCase{0, -1}, tCase{0, -32}, tCase{0, 40}, tCase{0, 0x7FFFFFFF},
                           tCase{-1, 3}, tCase{2, 3}, tCase{-5, 3}})
        EXPECT_EQ(Label(c.map, c.label), "") << c.map << " " << c.label;
    EXPECT_EQ(Label(0, 39), "A39");
}

// Only a capital "I-" directly followed by a blank is changed. Word n is the text of case n, so
// the label number picks the case.
TEST(MapLabelTexts, AnInterstateLosesTheBlankAfterItsHyphen) {
    struct tCase {
        const char* word;
        const char* label;
    } const cases[] = {
        {"I- 95", "I-95"},  {"I-95", "I-95"}, {"I-", "I-"},       {"I- ", "I-"},
        {"i- 95", "i- 95"}, {"I 95", "I 95"}, {"US 50", "US 50"},
    };
    tIndexMapSpec spec;
    spec.streets = {tStreetSpec{"Main", "", 0, 0}};
    for (const auto& c : cases) spec.words.push_back(c.word);
    tIndexMaps maps;
    maps.Install({spec});
    for (int32_t n = 0; n < static_cast<int32_t>(std::size(cases)); ++n)
        EXPECT_EQ(Utf(CachedMapLabelText(0, n)), cases[n].label) << cases[n].word;
}

TEST(MapLabelTexts, DataSearchServesTheMapLibrarysLabelHooks) {
    tIndexMaps maps;
    maps.Install({Words("W")});
    RegisterDataSearchMapHooks();
    EXPECT_EQ(Utf(GetMapLabelText(0, 7)), "W7");
    ClearMapLabelCache();
    EXPECT_EQ(Utf(GetMapLabelText(0, 40)), "");
    // The hooks are global, so they are taken out again before other tests run.
    SetMapSearchHooks(nullptr);
}
