// The registration of the trail and transfer pages: the factory keys of "My Trails" and
// "Transfer My Data", and the editTrail maker that "Selected Item" and the map page use.
#include <gtest/gtest.h>

#include "pages/PagesUserDataFunctions.h"
#include "pages/trails/EditTrailPage.h"
#include "pages/trails/TrailPagesFixture.h"
#include "pages/trails/TrailsPage.h"
#include "pages/transfer/TransferMyDataPage.h"
#include "windows/registry/WindowFactory.h"

using namespace trailtest;

namespace {

using TrailPagesRegistrationTest = tTrailPagesTest;

TEST_F(TrailPagesRegistrationTest, RegistersBothPageKeysAndTheEditTrailMaker) {
    EXPECT_FALSE(PageRegistry().HasPage(tTrailsPage::kKey));
    EXPECT_FALSE(PageRegistry().HasPage(tTransferMyDataPage::kKey));
    RegisterPages();
    EXPECT_TRUE(PageRegistry().HasPage(tTrailsPage::kKey));
    EXPECT_TRUE(PageRegistry().HasPage(tTransferMyDataPage::kKey));
    EXPECT_EQ(PageRegistry().Makers().editTrail, &tEditTrailPage::Make);
    RegisterUserDataFunctions(nullptr);
    TheWindowFactory().Clear();
}

TEST_F(TrailPagesRegistrationTest, EditTrailMakerOpensThePickedTrail) {
    const uint16_t trail = StoreTrail("Picked", 3);
    RegisterPages();
    const tPageRegistry::tMakers makers = PageRegistry().Makers();
    ASSERT_NE(makers.editTrail, nullptr);
    makers.editTrail(mParent, static_cast<int16_t>(trail));
    Drain();
    tEditTrailPage* page = LastPushed<tEditTrailPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Trail(), trail);
    RegisterUserDataFunctions(nullptr);
    TheWindowFactory().Clear();
}

}  // namespace
