// Request 37 over street maps: one result per distinct street, place and postal code, the
// filters, and the limit of 50.
#include <gtest/gtest.h>

#include "StreetMaps.h"
#include "search/streets/StreetSearch.h"

using namespace streettest;

namespace {

// Sets the name alone; the key's other fields stay as tStreetName makes them.
tStreetName Key(const std::string& name) {
    tStreetName key;
    key.mName = tString(name.c_str());
    return key;
}

// Switches both filters off. A test that wants one sets its flag back to false and fills in the
// text to compare.
tStreetQuery AnyQuery() {
    tStreetQuery query;
    query.mAnyPlace = true;
    query.mAnyPostalCode = true;
    return query;
}

// A feature of the street in place `place`, starting at (x, 0).
tStreetFeatureSpec At(int32_t x, uint32_t place) {
    tStreetFeatureSpec f = Line(x, 0, {{10, 0}}, kTwoSides);
    // Both sides lie in the same place, so one feature stands for one place and not two. `place`
    // is an index into the map's list of places.
    f.left = f.right = place;
    return f;
}

// The order matters, because At() picks a place by its index here. Places 0 and 1 differ in the
// postal code alone; place 2 has another city and a code of three digits.
std::vector<tPlaceSpec> Places() {
    return {{"SPRINGFIELD", "", "IL", "USA", "62701"},
            {"SPRINGFIELD", "", "IL", "USA", "62702"},
            {"SHELBYVILLE", "", "IL", "USA", "123"}};
}

class StreetSearch : public ::testing::Test {
protected:
    tStreetResultList Find(const std::vector<tStreetFeatureSpec>& features,
                           const tStreetQuery& query, const std::string& key = "MAIN ST") {
        tStreetMapSpec spec;
        spec.places = Places();
        // ELM ST is in the map under another key, so a search that ignored the key would bring a
        // result too many.
        spec.entries = {tStreetEntrySpec{"ELM ST", "", 0, {At(500, 0)}},
                        tStreetEntrySpec{"MAIN ST", "", 0, features}};
        // FindStreets gets a key and a query but no map, so the map has to be installed before the
        // call.
        mMaps.Install({spec});
        return FindStreets(Key(key), query);
    }

    tStreetMaps mMaps;
};

// Two features lie in place 0 and two in place 1, which gives two results in the order of the
// features. A result's position is the start of its first feature: the third feature starts at x =
// 20, and tMercatorPoint takes y first, hence (0, 20).
TEST_F(StreetSearch, OneResultPerPostalCodeOfAStreetCrossingABoundary) {
    const tStreetResultList list = Find({At(0, 0), At(10, 0), At(20, 1), At(30, 1)}, AnyQuery());
    ASSERT_EQ(list.mCount, 2);
    EXPECT_EQ(Text(list[0].mPostalCode), "62701");
    EXPECT_EQ(Text(list[1].mPostalCode), "62702");
    EXPECT_EQ(Text(list[0].mStreet.mName), "MAIN ST");
    EXPECT_EQ(Text(list[0].mPlace.mCity), "SPRINGFIELD");
    EXPECT_EQ(list[0].mPosition, tMercatorPoint(0, 0));
    EXPECT_EQ(list[1].mPosition, tMercatorPoint(0, 20));
}

// The array has its full length even without a result, so a caller has to go by mCount and not by
// mItems.Count().
TEST_F(StreetSearch, KeyThatNoMapHoldsGivesNoResultsAndTheWholeArray) {
    const tStreetResultList list = Find({At(0, 0)}, AnyQuery(), "OAK ST");
    EXPECT_EQ(list.mCount, 0);
    EXPECT_TRUE(list.mItems);
    EXPECT_EQ(list.mItems.Count(), kMaxStreetResults);
}

// "00123" matches the map's "123" and drops the feature with 62701. The result carries the code as
// the map writes it, without the zeros.
TEST_F(StreetSearch, QueryCodeWithLeadingZerosKeepsAShorterMapCode) {
    tStreetQuery query = AnyQuery();
    query.mAnyPostalCode = false;
    query.mPostalCode = tString("00123");
    const tStreetResultList list = Find({At(0, 0), At(10, 2)}, query);
    ASSERT_EQ(list.mCount, 1);
    EXPECT_EQ(Text(list[0].mPostalCode), "123");
}

TEST_F(StreetSearch, TwoFeaturesOfAStreetWithAThreeDigitCodeGiveOneResult) {
    const tStreetResultList list = Find({At(0, 2), At(10, 2)}, AnyQuery());
    EXPECT_EQ(list.mCount, 1);
}

// The map's county is empty, so a query that leaves mCounty empty matches place 2. Setting it to
// "X" leaves no match, though city, state and country still agree.
TEST_F(StreetSearch, PlaceFilterComparesAllFourTexts) {
    tStreetQuery query = AnyQuery();
    query.mAnyPlace = false;
    query.mPlace.mCity = tString("SHELBYVILLE");
    query.mPlace.mState = tString("IL");
    query.mPlace.mCountry = tString("USA");
    EXPECT_EQ(Find({At(0, 0), At(10, 2)}, query).mCount, 1);
    query.mPlace.mCounty = tString("X");
    EXPECT_EQ(Find({At(0, 0), At(10, 2)}, query).mCount, 0);
}

// A missing place counts as empty texts: it passes with the filter off, and also with the filter
// on while the query's own place is empty. Naming a city shuts it out.
TEST_F(StreetSearch, FeatureWithoutNamePartIndexHasNoPlaceAndPassesOnlyAnEmptyPlace) {
    const std::vector<tStreetFeatureSpec> features = {Line(0, 0, {{5, 5}}, kNoPlace)};
    tStreetResultList list = Find(features, AnyQuery());
    ASSERT_EQ(list.mCount, 1);
    EXPECT_TRUE(list[0].mPlace.mCity.IsEmpty());
    EXPECT_TRUE(list[0].mPostalCode.IsEmpty());
    tStreetQuery query = AnyQuery();
    query.mAnyPlace = false;
    EXPECT_EQ(Find(features, query).mCount, 1);
    query.mPlace.mCity = tString("SPRINGFIELD");
    EXPECT_EQ(Find(features, query).mCount, 0);
}

TEST_F(StreetSearch, LabelReplacesTheKeyName) {
    tStreetFeatureSpec f = At(0, 0);
    f.label = "MAIN STREET";
    const tStreetResultList list = Find({f}, AnyQuery());
    ASSERT_EQ(list.mCount, 1);
    EXPECT_EQ(Text(list[0].mStreet.mName), "MAIN STREET");
}

// The 51 features share the city and differ in their codes, 10000 to 10050, so they are 51
// distinct results. The first fifty stay, ending with 10049 at index 49. It installs its own map
// because Find() would use the three fixed places.
TEST_F(StreetSearch, FiftyFirstStreetIsNotReported) {
    tStreetMapSpec spec;
    std::vector<tStreetFeatureSpec> features;
    for (int32_t i = 0; i < 51; ++i) {
        spec.places.push_back({"TOWN", "", "ST", "USA", std::to_string(10000 + i)});
        features.push_back(At(i * 20, static_cast<uint32_t>(i)));
    }
    spec.entries = {tStreetEntrySpec{"MAIN ST", "", 0, features}};
    mMaps.Install({spec});
    const tStreetResultList list = FindStreets(Key("MAIN ST"), AnyQuery());
    ASSERT_EQ(list.mCount, kMaxStreetResults);
    EXPECT_EQ(Text(list[49].mPostalCode), "10049");
}

}  // namespace
