// The pages' registration: the Delete Icons, Find Address and Find Intersection pages for their
// keys, the waypoint information and Edit Route makers and the user-data functions the window
// system calls.
#include <gtest/gtest.h>

#include "pages/PagesUserDataFunctions.h"
#include "pages/routes/EditRoutePage.h"
#include "pages/waypoints/WaypointInfoPage.h"
#include "windows/registry/PageRegistry.h"

namespace {

void _TideStation(const tRefPtr<tWindow>&, const tCountedHandle&) {}

TEST(PagesRegistrationTest, SetsTheWaypointInfoMakerAndKeepsTheOthers) {
    PageRegistry().Clear();
    tPageRegistry::tMakers makers;
    makers.tideStation = &_TideStation;
    PageRegistry().SetMakers(makers);
    RegisterPages();
    const tPageRegistry::tMakers after = PageRegistry().Makers();
    EXPECT_EQ(after.waypointInfo, &tWaypointInfoPage::Make);
    EXPECT_EQ(after.editRoute, &tEditRoutePage::Make);
    EXPECT_EQ(after.tideStation, &_TideStation);
    RegisterUserDataFunctions(nullptr);
    PageRegistry().Clear();
}

TEST(PagesRegistrationTest, RegistersDeleteIconsAndTheUserDataFunctions) {
    PageRegistry().Clear();
    EXPECT_FALSE(PageRegistry().HasPage({1, 2018}));
    RegisterPages();
    EXPECT_TRUE(PageRegistry().HasPage({1, 2018}));
    // Find Address and Find Intersection.
    EXPECT_TRUE(PageRegistry().HasPage({1, 2048}));
    EXPECT_TRUE(PageRegistry().HasPage({1, 2041}));
    EXPECT_NE(dynamic_cast<tPagesUserDataFunctions*>(&UserDataFunctions()), nullptr);
    RegisterUserDataFunctions(nullptr);
    PageRegistry().Clear();
}

}  // namespace
