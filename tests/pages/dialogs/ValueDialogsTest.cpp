// Edit Altitude and Edit Name on the window base with the recording fakes: the value each
// reports to its parent page and how it closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/Char16.h"
#include "graphics/controls/DropDownControl.h"
#include "graphics/controls/TextEntryControl.h"
#include "pages/dialogs/EditAltitudePage.h"
#include "pages/dialogs/EditNamePage.h"
#include "pages/dialogs/TrailStylePage.h"
#include "windows/base/WindowTestSupport.h"

using namespace windowtest;

namespace {

std::vector<std::string> gReports;

// Takes the character code of each cell and keeps one byte of it, which is enough for the ASCII
// texts compared here.
std::string Plain(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(tChar16::Code(text.At(i)));
    return out;
}

// The parent's key is part of the text, so a test also proves which page received the value, as in
// "1/2040 altitude 321".
void OnAltitude(const tRefPtr<tWindow>& parent, int32_t value) {
    gReports.push_back(KeyText(parent->mKey) + " altitude " + std::to_string(value));
}

void OnName(const tRefPtr<tWindow>& parent, tString text) {
    gReports.push_back(KeyText(parent->mKey) + " name " + Plain(text));
}

// Each test opens one dialog over a bare parent window with key 1/2040, sends key events and
// compares two records: the reports in gReports and the window commands taken from mGroupManager.
class ValueDialogsTest : public tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        gReports.clear();
        mParent = MakeRef<tWindow>(tWindowKey{kCategoryPage, 2040}, tWindowRect{0, 0, 180, 240}, 0,
                                   kNoMailbox, &mMutex, mContext, nullptr, 0);
    }
    // Releases the dialog before the parent it was opened on, and both before the base class tears
    // down.
    void TearDown() override {
        mDialog = nullptr;
        mParent = nullptr;
        tWindowTest::TearDown();
    }
    // Drops the commands caused by opening, so that a later Take starts from an empty record.
    void Open(tRefPtr<tWindow> dialog) {
        mDialog = dialog;
        mDialog->HandleEvent(kEventOpen);
        mGroupManager->Take();
    }
    // Sends a whole key stroke, the press and then the release as event + 1, and returns the
    // commands of both halves together.
    std::string Key(int32_t event) {
        mDialog->HandleEvent(event);
        mDialog->HandleEvent(event + 1);
        return mGroupManager->Take();
    }

    tRefPtr<tWindow> mParent;
    tRefPtr<tWindow> mDialog;
};

TEST_F(ValueDialogsTest, EditAltitudeReportsItsValueOnExit) {
    // Covers both signs, zero and five-digit values at either end. The value must survive being
    // shown in the entry and read back without an edit.
    for (int32_t value : {-99999, -10000, 0, 321, 99999}) {
        gReports.clear();
        Open(MakeRef<tEditAltitudePage>(mParent, value, &OnAltitude));
        EXPECT_EQ(Key(kEventExit), "close 1/2056") << value;
        ASSERT_EQ(gReports.size(), 1u) << value;
        EXPECT_EQ(gReports[0], "1/2040 altitude " + std::to_string(value));
        // Releases this dialog before the next value opens a new one.
        mDialog = nullptr;
    }
}

TEST_F(ValueDialogsTest, EditNameReportsOnEnterAndOnExit) {
    for (int32_t event : {kEventEnter, kEventExit}) {
        gReports.clear();
        Open(MakeRef<tEditNamePage>(mParent, tString("Camp"), 20, &OnName));
        // The press alone must not report. The report and the close come with the release, which
        // is why the two halves are sent separately here instead of through Key.
        mDialog->HandleEvent(event);
        EXPECT_TRUE(gReports.empty());
        mDialog->HandleEvent(event + 1);
        EXPECT_EQ(mGroupManager->Take(), "close 1/2051");
        ASSERT_EQ(gReports.size(), 1u) << event;
        EXPECT_EQ(gReports[0], "1/2040 name Camp");
        mDialog = nullptr;
    }
}

TEST_F(ValueDialogsTest, EditNameHidesTheWaypointControlsAndEndsBelowTheEntry) {
    Open(MakeRef<tEditNamePage>(mParent, tString("Camp"), 20, &OnName));
    EXPECT_FALSE(mDialog->mControls[tEditNamePage::kAddToLookout]->mVisible);
    EXPECT_FALSE(mDialog->mControls[tEditNamePage::kSaveWaypoint]->mVisible);
    EXPECT_TRUE(mDialog->mControls[tEditNamePage::kName]->mVisible);
    // The dialog is cut off 5 below the name entry: with an entry ending at 60, mBottom would be
    // 65. The hidden waypoint controls take no room.
    EXPECT_EQ(mDialog->mBottom, mDialog->mControls[tEditNamePage::kName]->GetRect().bottom + 5);
}

TEST_F(ValueDialogsTest, TrailStyleShowsPatternAndColourAndWritesThemBackOnClose) {
    // The first two fields go in, text and selection are what the page shows, and colorBack is
    // what the colour variable holds after closing.
    struct tCase {
        uint16_t pattern;
        uint8_t color;
        const char* text;
        int16_t selection;
        uint8_t colorBack;
    };
    // Bit 0 is the leftmost character: 0x00FF has its low eight bits set and shows eight stars
    // followed by eight blanks. Colours 0, 7, 8 and 15 stand at rows 0 to 3 of the list.
    const tCase cases[] = {
        {0xFFFF, 0, "****************", 0, 0},
        {0x00FF, 8, "********        ", 2, 8},
        {0x8001, 15, "*              *", 3, 15},
        {0x5555, 7, "* * * * * * * * ", 1, 7},
        // An unknown colour shows "Black" and comes back as 0.
        {0xFFFF, 5, "****************", 0, 0},
    };
    for (const tCase& c : cases) {
        // The page gets the addresses of these two locals and writes through them on closing, so
        // they must outlive it; mDialog is cleared at the end of the pass, while they still exist.
        uint16_t pattern = c.pattern;
        uint8_t color = c.color;
        Open(MakeRef<tTrailStylePage>(mParent, &pattern, &color));
        auto* entry =
            dynamic_cast<tTextEntryControl*>(mDialog->mControls[tTrailStylePage::kPattern].get());
        auto* colors =
            dynamic_cast<tDropDownControl*>(mDialog->mControls[tTrailStylePage::kColor].get());
        ASSERT_TRUE(entry && colors);
        tString text;
        entry->GetText(&text);
        EXPECT_EQ(Plain(text), c.text) << c.pattern;
        EXPECT_EQ(colors->GetSelection(), c.selection) << int(c.color);
        // The close comes first because the write-back checked below happens during it.
        EXPECT_EQ(Key(kEventExit), "close 1/2062");
        EXPECT_EQ(pattern, c.pattern);
        EXPECT_EQ(color, c.colorBack);
        mDialog = nullptr;
    }
}

}  // namespace
