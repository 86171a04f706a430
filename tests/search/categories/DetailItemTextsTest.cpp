// The address and phone texts of a detail item, with label texts from a fixture map's word
// table, called directly and through the map library's label-record hook.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CategoryMaps.h"
#include "map/search/MapDetailItem.h"
#include "map/search/MapSearchHooks.h"
#include "search/categories/DetailItemTexts.h"
#include "search/links/DataSearchLinksSearch.h"

using namespace cattest;

namespace {

class DetailItemTexts : public ::testing::Test {
protected:
    void SetUp() override {
        tCategoryMapSpec spec;
        spec.kinds = {{"Food", "", false, 3}};
        spec.places = {{"Cafe", 0, 0, 0}};
        spec.words = {"", "Elm", "Main St", "555-0100 ext 2"};
        ASSERT_TRUE(mMaps.Install({spec}));
    }
    void TearDown() override { SetMapSearchHooks(nullptr); }

    tCategoryMaps mMaps;
};

TEST_F(DetailItemTexts, TheAddressAndPhoneFollowTheHouseNumberAndThePhoneValue) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct tCase {
        double phone;
        int32_t first, house, second;
        const char* address;
        const char* phoneText;
    } cases[] = {
        {0.0, 1, 120, 0, "Elm 120", ""},
        {0.0, 0, 7, 0, "7", ""},
        {0.0, 1, -1, 2, "Elm Main St", ""},
        {0.0, 1, 0, 2, "Elm 0 Main St", ""},
        {0.0, 0, -1, 2, " Main St", ""},
        {1234567890.0, 1, 5, 0, "Elm 5", "123-456-7890"},
        {1234.0, 0, -1, 0, "", "000-000-1234"},
        {9999999999.0, 0, -1, 0, "", "999-999-9999"},
        {3.0, 1, -2, 2, "", "555-0100 ext 2"},
        {42.0, 1, -2, 2, "", ""},  // label 42 is outside the word table
        // Values that cannot be a ten-digit number or a label number give no phone text.
        {1e10, 0, -1, 0, "", ""},
        {-5.0, 0, -1, 0, "", ""},
        {nan, 0, -1, 0, "", ""},
        {std::numeric_limits<double>::infinity(), 0, -1, 0, "", ""},
        {3e9, 0, -2, 0, "", ""},
        {-3e9, 0, -2, 0, "", ""},
        {nan, 0, -2, 0, "", ""},
    };
    for (const tCase& c : cases) {
        tMapDetailItem item;
        item.mRecordTexts[0] = T("old");
        item.mRecordTexts[1] = T("old");
        FillDetailItemTexts(&item, c.phone, 0, c.first, c.house, c.second);
        EXPECT_EQ(Text(item.mRecordTexts[1]), c.address) << c.phone << " " << c.house;
        EXPECT_EQ(Text(item.mRecordTexts[0]), c.phoneText) << c.phone << " " << c.house;
    }
    // House number -3 or less leaves the phone as it was.
    tMapDetailItem item;
    item.mRecordTexts[0] = T("kept");
    item.mRecordTexts[1] = T("old");
    FillDetailItemTexts(&item, 1234.0, 0, 1, -3, 2);
    EXPECT_EQ(Text(item.mRecordTexts[0]), "kept");
    EXPECT_EQ(Text(item.mRecordTexts[1]), "");
}

TEST_F(DetailItemTexts, TheMapRenderersLabelRecordHookFillsTheTexts) {
    RegisterDataSearchMapHooks();
    tMapDetailItem item;
    ReadMapLabelRecord(&item, 1234567890.0, 1, 120, 2, 0);
    EXPECT_EQ(Text(item.mRecordTexts[1]), "Elm 120 Main St");
    EXPECT_EQ(Text(item.mRecordTexts[0]), "123-456-7890");
    // A result item that is not a detail item is left alone.
    tMapItem plain(tMapItem::kLine);
    ReadMapLabelRecord(&plain, 1.0, 1, 1, 1, 0);
}

}  // namespace
