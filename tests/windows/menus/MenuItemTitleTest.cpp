#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "windows/menus/MenuItem.h"

// A row that opens a page shows its title followed by the menu's "...": a title ending in an
// abbreviation's full stop would show four dots, so no language's title of such a row ends in
// one (a short form leaves out its point there, or is worded without one).
TEST(MenuItemTitles, ARowThatOpensAPageNeverDoublesTheMenusDots) {
    std::string doubled;
    const auto check = [&doubled](int32_t id) {
        const tMenuItemRecord* record = FindMenuItemRecord(id);
        if (!record || record->kind != kMenuOpensPage) return;
        for (int32_t language = 0; language < kLanguageCount; ++language) {
            const char* title = record->title[language];
            const size_t length = title ? std::strlen(title) : 0;
            if (length > 0 && title[length - 1] == '.')
                doubled += "\n  item " + std::to_string(id) + " language " +
                           std::to_string(language) + ": " + title;
        }
    };
    for (int32_t id = 0; id < kFirstMenuItems; ++id) check(id);
    for (int32_t id = kSecondMenuItemBase; id < kSecondMenuItemBase + kSecondMenuItems; ++id)
        check(id);
    EXPECT_TRUE(doubled.empty()) << "Titles that end in a full stop before the dots:" << doubled;
}
