// The pages' registration opens the card and storage pages for the menu items and the card
// notice: Browse Files {1, 8}, Storage Used {1, 18} and the notice {1, 20}.
#include <gtest/gtest.h>

#include "pages/PagesUserDataFunctions.h"
#include "windows/registry/PageRegistry.h"

namespace {

TEST(StoragePagesRegistrationTest, RegistersBrowseFilesStorageUsedAndTheNotice) {
    PageRegistry().Clear();
    const tWindowKey keys[] = {{1, 8}, {1, 18}, {1, 20}};
    for (const tWindowKey& key : keys) EXPECT_FALSE(PageRegistry().HasPage(key));
    RegisterPages();
    for (const tWindowKey& key : keys) EXPECT_TRUE(PageRegistry().HasPage(key)) << key.mWindowId;
    // The children are built by their parents, not by the factory.
    EXPECT_FALSE(PageRegistry().HasPage({1, 9}));
    EXPECT_FALSE(PageRegistry().HasPage({1, 12}));
    RegisterUserDataFunctions(nullptr);
    PageRegistry().Clear();
}

}  // namespace
