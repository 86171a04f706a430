// The pages' registration: the Delete Icons page for its key and the user-data functions the
// window system calls.
#include <gtest/gtest.h>

#include "pages/PagesUserDataFunctions.h"
#include "windows/registry/PageRegistry.h"

namespace {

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
