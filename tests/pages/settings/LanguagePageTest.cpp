// The Language page: the names in every interface language, the selection of the window's
// language, and the language stored and the interface restarted only on a change.
#include "SettingsPageFixture.h"
#include "graphics/controls/ListBoxControl.h"
#include "pages/settings/LanguagePage.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

using namespace settingstest;

// Opens the page with a given window language, moves the list by keys and leaves with EXIT, then
// checks both the posted commands and the stored language. The language record is deleted before
// and after each test, so finding one means that the page wrote it.
class LanguagePageTest : public tSettingsPageTest {
protected:
    void SetUp() override {
        tSettingsPageTest::SetUp();
        mStore.DeleteSettingsRecord(kLanguageRecord);
    }
    void TearDown() override {
        mStore.DeleteSettingsRecord(kLanguageRecord);
        tSettingsPageTest::TearDown();
    }
    tListBoxControl& List() {
        return *dynamic_cast<tListBoxControl*>(mPage->ControlAt(tLanguagePage::kList));
    }
    // A read result of 0 means the record exists; its content is not looked at.
    bool LanguageStored() {
        tByteStream bytes;
        return mStore.ReadSettingsRecord(kLanguageRecord, 0, bytes) == 0;
    }
};

TEST_F(LanguagePageTest, EveryInterfaceLanguageNamesEachLanguageAsEnglishDoes) {
    for (int32_t shown = 0; shown < kLanguageCount; ++shown)
        for (int32_t language = 0; language < kLanguageCount; ++language)
            EXPECT_STREQ(tLanguagePage::LanguageName(shown, language),
                         tLanguagePage::LanguageName(0, language));
    EXPECT_STREQ(tLanguagePage::LanguageName(0, 2), "Deutsch");
    EXPECT_STREQ(tLanguagePage::LanguageName(0, 8), "|2|C|0|esk\xFD");
    EXPECT_EQ(tLanguagePage::LanguageName(11, 0), nullptr);
}

TEST_F(LanguagePageTest, OpensOnTheWindowsLanguage) {
    struct tCase {
        int32_t language;
        int16_t row;
    };
    // Language 8 is not offered: the list keeps its first row.
    const tCase cases[] = {{0, 0}, {2, 2}, {7, 7}, {9, 8}, {10, 9}, {8, 0}};
    // Leaving out language 8 shifts the later ones up by one row: 9 sits on row 8 and 10 on row 9.
    for (const tCase& c : cases) {
        Open(&tLanguagePage::Make, tLanguagePage::kKey, c.language);
        EXPECT_EQ(List().mCount, 10);
        EXPECT_EQ(List().mSelection, c.row) << c.language;
    }
}

TEST_F(LanguagePageTest, ClosingOnTheSameLanguageWritesNothing) {
    Open(&tLanguagePage::Make, tLanguagePage::kKey, 0);
    Tap(kEventExit);
    // The exact match also proves that no language command was posted.
    EXPECT_EQ(mGroupManager->Take(), "close 1/11");
    EXPECT_FALSE(LanguageStored());
}

TEST_F(LanguagePageTest, ChoosingAnotherLanguageStoresItAndRestartsTheInterface) {
    struct tCase {
        int32_t language;
        int downs;
        int32_t chosen;
    };
    // Opened in language 8, the list rests on row 0, so leaving without a key press already counts
    // as a change to language 0. Eight presses of Down from row 0 reach row 8, which is language
    // 9.
    const tCase cases[] = {{0, 2, 2}, {8, 0, 0}, {0, 8, 9}};
    for (const tCase& c : cases) {
        Open(&tLanguagePage::Make, tLanguagePage::kKey, c.language);
        for (int i = 0; i < c.downs; ++i) Tap(kEventDown);
        // Drops what the Down keys posted, so that the exact match below sees the commands of EXIT
        // alone.
        mGroupManager->Take();
        Tap(kEventExit);
        EXPECT_EQ(mGroupManager->Take(), "language " + std::to_string(c.chosen));
        // No language has the number -1, so a read that leaves the variable untouched fails the
        // comparison.
        int32_t stored = -1;
        tGroupManagerClient().GetLanguage(&stored);
        EXPECT_EQ(stored, c.chosen);
    }
}

}  // namespace
