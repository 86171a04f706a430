// The pages' registration: the Delete Icons page for its key, the waypoint information maker
// and the user-data functions the window system calls.
#include <gtest/gtest.h>

#include "pages/PagesUserDataFunctions.h"
#include "pages/waypoints/WaypointInfoPage.h"
#include "windows/registry/PageRegistry.h"

namespace {

void _EditRoute(const tRefPtr<tWindow>&, int16_t) {}

TEST(PagesRegistrationTest, SetsTheWaypointInfoMakerAndKeepsTheOthers) {
    PageRegistry().Clear();
    tPageRegistry::tMakers makers;
    makers.editRoute = &_EditRoute;
    PageRegistry().SetMakers(makers);
    RegisterPages();
    const tPageRegistry::tMakers after = PageRegistry().Makers();
    EXPECT_EQ(after.waypointInfo, &tWaypointInfoPage::Make);
    EXPECT_EQ(after.editRoute, &_EditRoute);
    RegisterUserDataFunctions(nullptr);
    PageRegistry().Clear();
}

TEST(PagesRegistrationTest, RegistersDeleteIconsAndTheUserDataFunctions) {
    PageRegistry().Clear();
    EXPECT_FALSE(PageRegistry().HasPage({1, 2018}));
    RegisterPages();
    EXPECT_TRUE(PageRegistry().HasPage({1, 2018}));
    EXPECT_NE(dynamic_cast<tPagesUserDataFunctions*>(&UserDataFunctions()), nullptr);
    RegisterUserDataFunctions(nullptr);
    PageRegistry().Clear();
}

}  // namespace
