// The street and address pages reached through the landed menu actions once registered:
// "Find Address" (item 2041) when a map has the flagged address features and "Find Streets"
// (item 2037) when there are street names, neither in the map view modes 4 to 8.
#include <gtest/gtest.h>

#include "pages/address/AddressPages.h"
#include "pages/address/FindAddressPage.h"
#include "pages/address/FindIntersectionPage.h"
#include "windows/actions/MenuActionLinksServices.h"
#include "windows/actions/MenuActions.h"
#include "windows/menus/WindowManagerMenuFixture.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowFactory.h"

namespace {

// Drives the two address menu items through real menu rows, while this fake answers what the
// actions ask about map data and view mode. Its defaults let both items open their pages, so a
// test changes one value to see an item do nothing. The fixture registers the actions, the fake
// and the pages before a test and takes the fake and the pages back afterwards. Select() opens a
// row, presses Enter and returns the keys of the windows that were asked for.
class tFakeServices : public tMenuActionLinksServices {
public:
    bool HasFlaggedFeatureMap() override { return flagged; }
    int32_t CountIndexA() override { return streets; }
    int32_t ViewMode(int16_t) override { return mode; }
    bool flagged = true;
    int32_t streets = 10;
    int32_t mode = 0;
};

class AddressMenuTest : public wmtest::tMenuTest {
protected:
    void SetUp() override {
        tMenuTest::SetUp();
        RegisterMenuActions();
        RegisterMenuActionLinksServices(&mServices);
        PageRegistry().Clear();
        RegisterAddressPages();
    }
    void TearDown() override {
        PageRegistry().Clear();
        TheWindowFactory().Clear();
        // The link was given the address of mServices, a member of this fixture, so it is set to
        // null before the fixture is destroyed.
        RegisterMenuActionLinksServices(nullptr);
        tMenuTest::TearDown();
    }
    // The windows the item's row opened.
    std::vector<tWindowKey> Select(int32_t item) {
        tWindow* row = Make({kCategoryMenuRow, item}, {0, 0, 180, 20});
        EXPECT_NE(row, nullptr) << item;
        // ASSERT_NE needs a void function, so a missing row is reported above and ends here with
        // an empty list.
        if (!row) return {};
        Send(kEventOpen);
        Send(kEventEnter);
        std::vector<tWindowKey> opened;
        for (const wmtest::tPosted& p : Posted())
            if (p.command == kGmOpenWindow) opened.push_back(p.key);
        return opened;
    }

    tFakeServices mServices;
};

TEST_F(AddressMenuTest, FindAddressOpensThePageWhenAMapHasAddresses) {
    std::vector<tWindowKey> opened = Select(2041);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(SameWindowKey(opened[0], tFindAddressPage::kKey));
    EXPECT_NE(dynamic_cast<tFindAddressPage*>(Make(tFindAddressPage::kKey)), nullptr);

    mServices.flagged = false;
    EXPECT_TRUE(Select(2041).empty());
    // With the flag true again, only mode 5 can explain the empty result.
    mServices.flagged = true;
    mServices.mode = 5;
    EXPECT_TRUE(Select(2041).empty());
}

TEST_F(AddressMenuTest, FindStreetsOpensTheFindIntersectionPageWhenThereAreStreetNames) {
    std::vector<tWindowKey> opened = Select(2037);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(SameWindowKey(opened[0], tFindIntersectionPage::kKey));
    EXPECT_NE(dynamic_cast<tFindIntersectionPage*>(Make(tFindIntersectionPage::kKey)), nullptr);

    mServices.streets = 0;
    EXPECT_TRUE(Select(2037).empty());
    // Three street names would open the page, so the empty result below comes from mode 8.
    mServices.streets = 3;
    mServices.mode = 8;
    EXPECT_TRUE(Select(2037).empty());
}

}  // namespace
