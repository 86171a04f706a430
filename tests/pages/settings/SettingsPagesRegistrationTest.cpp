// The set-up pages' registration: every window key the window system opens them by, and their
// layout tables, each with one title row.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/controls/LayoutTables.h"
#include "pages/settings/SettingsPages.h"
#include "windows/registry/PageRegistry.h"

namespace {

TEST(SettingsPagesRegistrationTest, RegistersEveryKey) {
    PageRegistry().Clear();
    RegisterSettingsPages();
    const tWindowKey keys[] = {{0, 1},  {1, 14},   {1, 4},    {1, 5},
                               {1, 11}, {1, 2015}, {1, 2068}, {1, 6}};
    for (const tWindowKey& key : keys)
        EXPECT_TRUE(PageRegistry().HasPage(key)) << key.mCategory << "/" << key.mWindowId;
    // The compass page's start-up form is built by the start-up window, not by the factory.
    EXPECT_FALSE(PageRegistry().HasPage({1, 34}));
    PageRegistry().Clear();
}

TEST(SettingsPagesRegistrationTest, ListsTheLayoutTablesWithOneTitleEach) {
    RegisterSettingsPages();
    const char* pages[] = {"tScreenPage", "tSoundsPage",     "tLanguagePage",
                           "tUnitsPage",  "tSystemInfoPage", "tCompassCalibrationPage"};
    for (const char* page : pages) {
        int found = 0;
        for (const tLayoutTable& table : LayoutTables()) {
            if (std::strcmp(table.page, page) != 0) continue;
            ++found;
            int titles = 0;
            for (const tWindowLayoutRecord& row : table.rows) titles += row.type == kLayoutTitle;
            EXPECT_EQ(titles, 1) << page;
        }
        EXPECT_EQ(found, 1) << page;
    }
    PageRegistry().Clear();
}

}  // namespace
