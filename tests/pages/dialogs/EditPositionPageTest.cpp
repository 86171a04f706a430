// Edit Position on the window base with the recording fakes and the real record store (for the
// coordinate settings): the entry states, the error box and its two answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gps/coords/CoordinateSettings.h"
#include "graphics/controls/CoordinateEntryControl.h"
#include "pages/dialogs/EditPositionPage.h"
#include "windows/base/WindowTestSupport.h"
#include "windows/registry/WindowManagerStoreFixture.h"

using namespace windowtest;

namespace {

// Filled through a plain function pointer, which can carry no fixture, so the list is a global;
// SetUp empties it, and reports cannot pass from one test to the next.
std::vector<std::string> gReports;

// Writes mY before mX, the order of the tMercatorPoint constructor, so tMercatorPoint(4500000,
// -9000000) reads "4500000,-9000000". The pointer is dereferenced at once and must not be null.
void OnPosition(const tRefPtr<tWindow>&, const tMercatorPoint* position) {
    gReports.push_back(std::to_string(position->mY) + "," + std::to_string(position->mX));
}

class EditPositionPageTest : public tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        ASSERT_TRUE(wmtest::StartScratchStore());
        gReports.clear();
        // The format is kept in the record store, so this has to come after StartScratchStore. A
        // test that needs another format calls UseFormat again before Open.
        UseFormat(kFormatDegreesMinutes);
        mParent = MakeRef<tWindow>(tWindowKey{kCategoryPage, 2040}, tWindowRect{0, 0, 180, 240}, 0,
                                   kNoMailbox, &mMutex, mContext, nullptr, 0);
    }
    // The dialog goes before its parent, and both go before the base class tears down. The format
    // is put back because the Mercator test changes the stored one.
    void TearDown() override {
        mDialog = nullptr;
        mParent = nullptr;
        UseFormat(kFormatDegreesMinutes);
        tWindowTest::TearDown();
    }
    // Saves a default tCoordinateSettings with just the primary format changed, so the other
    // coordinate settings return to their defaults too.
    void UseFormat(int32_t format) {
        tCoordinateSettings settings;
        settings.mPrimaryFormat = format;
        SaveCoordinateFormat(nullptr, settings);
    }
    // A null position opens the dialog with flag 0, a given one with flag 1. The final Take throws
    // away the commands of opening, so the next Take shows what the tested step did.
    void Open(const tMercatorPoint* position) {
        mDialog = MakeRef<tEditPositionPage>(mParent, position ? 1 : 0, position, &OnPosition);
        mDialog->HandleEvent(kEventOpen);
        mGroupManager->Take();
    }
    // Gives null when the slot holds a control of another type.
    tCoordinateEntryControl* Part(int16_t part) {
        return dynamic_cast<tCoordinateEntryControl*>(mDialog->mControls[part].get());
    }
    // Sends the release half of the exit key, which is the press event plus one; the dialog reacts
    // to it without having seen a press.
    std::string CloseByExit() {
        mDialog->HandleEvent(kEventExit + 1);
        return mGroupManager->Take();
    }

    tRefPtr<tWindow> mParent;
    tRefPtr<tEditPositionPage> mDialog;
};

TEST_F(EditPositionPageTest, WithoutAPositionClosingAsksToChangeOrCancel) {
    Open(nullptr);
    EXPECT_EQ(mDialog->EntryState(), tEditPositionPage::kIncomplete);
    const std::string commands = CloseByExit();
    EXPECT_EQ(commands.find("close 1/2050"), std::string::npos) << commands;
    // A push without a close means that the error box was put on top and the dialog is still
    // there.
    EXPECT_NE(commands.find("push "), std::string::npos) << commands;
    EXPECT_TRUE(gReports.empty());
    // "Change" keeps the dialog; "Cancel" leaves without a report.
    mDialog->DeliverMessageBoxAnswer(1);
    EXPECT_EQ(mGroupManager->Take(), "");
    mDialog->DeliverMessageBoxAnswer(2);
    EXPECT_EQ(mGroupManager->Take(), "close 1/2050");
    EXPECT_TRUE(gReports.empty());
}

TEST_F(EditPositionPageTest, UnchangedGivenPositionIsReported) {
    const tMercatorPoint position(4500000, -9000000);
    Open(&position);
    EXPECT_EQ(mDialog->EntryState(), tEditPositionPage::kUnchanged);
    // Closing an untouched position still reports it: the parent gets the same numbers back
    // instead of silence.
    EXPECT_EQ(CloseByExit(), "close 1/2050");
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_EQ(gReports[0], "4500000,-9000000");
}

TEST_F(EditPositionPageTest, OutOfRangeDigitsAreInvalid) {
    const tMercatorPoint position(4500000, -9000000);
    Open(&position);
    tString line;
    Part(0)->GetText(&line);
    tString broken;
    // Turns each digit into 9 and copies the other cells as they are. The line keeps its length,
    // letters and separators, and just its values go out of range, for example minutes of 99 where
    // 60 is the limit.
    for (int32_t i = 0; i < line.Length(); ++i) {
        const uint16_t cell = line.At(i);
        // A cell is a 16-bit value, so the bounds are taken from strings built from "0" and "9"
        // and not from char literals.
        const bool digit = cell >= tString("0").At(0) && cell <= tString("9").At(0);
        if (digit)
            broken.AppendChar('9');
        else
            broken += cell;
    }
    Part(0)->SetText(broken);
    // The text was replaced from outside, so the dialog is told by hand that control 0 changed
    // before its state is read.
    mDialog->OnControlChanged(0);
    EXPECT_EQ(mDialog->EntryState(), tEditPositionPage::kInvalid);
    const std::string commands = CloseByExit();
    EXPECT_EQ(commands.find("close 1/2050"), std::string::npos) << commands;
    EXPECT_TRUE(gReports.empty());
}

TEST_F(EditPositionPageTest, MinusIsASignInMercatorMetres) {
    // Has to precede Open, so that the dialog is built with this format; the assertion on Format()
    // stops the test if it was not.
    UseFormat(kFormatMercator);
    const tMercatorPoint position(-4500000, -9000000);
    Open(&position);
    ASSERT_EQ(mDialog->Format(), kFormatMercator);
    // Makes the dialog judge its own unedited text. Both coordinates are negative, so losing a
    // minus would give a different point and the state would not be kUnchanged.
    mDialog->OnControlChanged(0);
    EXPECT_EQ(mDialog->EntryState(), tEditPositionPage::kUnchanged);
}

}  // namespace
