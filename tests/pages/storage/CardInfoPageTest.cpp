// The card information page and the unformatted-card question over card images: the label,
// size and free space, the hidden values of an unready card, the label written to the card,
// the numbered labels of the question's format (read back by mlabel) and every format result.
#include "CardPagesFixture.h"
#include "base/streams/ByteStream.h"
#include "base/text/StringFormat.h"
#include "graphics/controls/TextEntryControl.h"
#include "pages/storage/BrowseFilesPage.h"
#include "pages/storage/CardInfoPage.h"
#include "pages/storage/CardPopup.h"
#include "storage/store/DataStorageClient.h"

using namespace cardpages;

namespace {

// Drives the two card pages by hand: a test makes an image, starts storage over it, opens a page,
// then plays button presses and box answers into it. Results are read from three places: the
// page's own texts, the mailbox drained by Take(), and the requests drained by Calls(). Both
// drains empty what they return, so each expectation covers only what happened since the last one.
// The recording storage carries requests out on the device while its result is -1; any result from
// 0 up is returned without touching the card.
class CardInfoPageTest : public tCardPagesTest {
protected:
    void SetUp() override {
        tCardPagesTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked again
        // here; the settings store is not started yet in that case.
        if (IsSkipped()) return;
        // Without the record the numbered labels begin at 1, which the popup tests count on.
        tDataStorageClient().DeleteSettingsRecord(tCardPopup::kLabelRecord);
        tWindowArgs args;
        args.key = tBrowseFilesPage::kKey;
        args.mutex = &mMutex;
        args.context = mContext;
        // The parent is made but never sent the open event; it serves only as the window the card
        // pages are built on.
        mParent = tBrowseFilesPage::Make(args);
    }
    void TearDown() override {
        // The page goes before the parent it was made with, and both go before the base class
        // takes down the storage manager.
        mPage = nullptr;
        mParent = nullptr;
        // TearDown runs after a skipped SetUp too, when there is no store to delete from.
        if (!IsSkipped()) tDataStorageClient().DeleteSettingsRecord(tCardPopup::kLabelRecord);
        tCardPagesTest::TearDown();
    }
    void OpenInfo() {
        mPage = MakeRef<tCardInfoPage>(mParent, 0);
        mPage->HandleEvent(kEventOpen);
        // Drops what opening put in the mailbox, so that the test sees only the effects of its own
        // steps.
        mGroupManager->Take();
    }
    // Unlike OpenInfo this leaves the mailbox alone, because the question pushed on opening is
    // itself something to check.
    void OpenPopup(int16_t device = 0) {
        mPage = MakeRef<tCardPopup>(mParent, device);
        mPage->HandleEvent(kEventOpen);
    }
    tCardInfoPage& Info() { return static_cast<tCardInfoPage&>(*mPage); }
    // Reads the image from outside the program, so call EjectCard() first. Partition() finds the
    // file system whether the card was formatted by mkfs.fat or by the unit, and copies it afresh
    // on each call.
    std::string Label() { return Shell("mlabel -s -i '" + Partition() + "' ::"); }
    // Writes the record that NextLabelNumber reads back: a single 32-bit number, the one the next
    // blank label will use.
    static void StoreCounter(int32_t n) {
        tByteStream stream;
        stream.WriteInt32(n);
        tDataStorageClient().WriteSettingsRecord(tCardPopup::kLabelRecord, 0, stream);
    }

    tRefPtr<tWindow> mParent;
};

TEST_F(CardInfoPageTest, AFormattedCardShowsItsLabelSizeAndFreeSpace) {
    MakeCard(8192, {{"A.BIN", 1000000}});
    ASSERT_EQ(Shell("mlabel -i '" + mImage + "' ::TRAILS"), "");
    StartStorage(true, false);
    OpenInfo();
    EXPECT_EQ(Text(Info().EnteredLabel()), "Trails");
    for (int16_t slot : {tCardInfoPage::kTotalCaption, tCardInfoPage::kTotal,
                         tCardInfoPage::kFreeCaption, tCardInfoPage::kFree})
        EXPECT_TRUE(Info().Shown(slot)) << slot;
    EXPECT_FALSE(Info().Shown(tCardInfoPage::kStatus));
    tDeviceInfo device;
    // The expected texts are worked out from the device record, not written as constants, since
    // the file system's own tables make the capacity smaller than the 8192 KiB image.
    ASSERT_EQ(StorageManager().GetDeviceInfoRecord(0, device), 0);
    tString total, free;
    FormatByteSize(&total, int64_t(device.capacity), tString("MB"), tString("KB"),
                   tString(" bytes"));
    FormatByteSize(&free, int64_t(device.capacity - device.usedBytes), tString("MB"), tString("KB"),
                   tString(" bytes"));
    EXPECT_EQ(Text(Info().LabelText(tCardInfoPage::kTotal)), Text(total));
    EXPECT_EQ(Text(Info().LabelText(tCardInfoPage::kFree)), Text(free));
    // About a megabyte is in use.
    EXPECT_NE(Text(total), Text(free));
}

TEST_F(CardInfoPageTest, AnUnreadyCardShowsOnlyItsState) {
    const struct {
        const char* label;
        bool card;
        const char* status;
    } cases[] = {{"blank card", true, "Not Formatted"}, {"no card", false, "Not Ready"}};
    MakeBlankCard(8192);
    // The blank image stays on disk for both cases; the second one simply starts the reader with
    // no image.
    for (const auto& c : cases) {
        StartStorage(c.card, false);
        OpenInfo();
        for (int16_t slot : {tCardInfoPage::kTotalCaption, tCardInfoPage::kTotal,
                             tCardInfoPage::kFreeCaption, tCardInfoPage::kFree})
            EXPECT_FALSE(Info().Shown(slot)) << c.label << " " << slot;
        EXPECT_TRUE(Info().Shown(tCardInfoPage::kStatus)) << c.label;
        EXPECT_EQ(Text(Info().LabelText(tCardInfoPage::kStatus)), c.status) << c.label;
        mPage = nullptr;
        EjectCard();
    }
}

TEST_F(CardInfoPageTest, AnEditedLabelIsWhatMlabelReads) {
    MakeCard(8192, {});
    StartStorage(true, false);
    OpenInfo();
    auto* entry = dynamic_cast<tTextEntryControl*>(mPage->mControls[tCardInfoPage::kLabel].get());
    ASSERT_NE(entry, nullptr);
    entry->SetText(tString("Harbour"));
    // Plays the entry's change report by hand, which is what makes the page send the label.
    mPage->OnControlChanged(tCardInfoPage::kLabel);
    EXPECT_EQ(Calls(), "label 0 Harbour");
    EXPECT_EQ(mGroupManager->Take(), "");
    mPage = nullptr;
    EjectCard();
    // The label is stored on the card in capitals, hence HARBOUR for the Harbour that was typed.
    EXPECT_NE(Label().find("HARBOUR"), std::string::npos) << Label();
}

TEST_F(CardInfoPageTest, ARefusedLabelShowsItsBox) {
    MakeCard(8192, {});
    StartStorage(true, false);
    OpenInfo();
    // For a label request 3 means an illegal name; for a format the same number means chart files
    // on the card.
    mStorage.result = 3;
    mPage->OnControlChanged(tCardInfoPage::kLabel);
    EXPECT_EQ(Text(Info().BoxText()),
              "The device name you entered is not legal.\nCertain punctuation marks are not "
              "allowed.");
    EXPECT_EQ(mGroupManager->Take().rfind("push 1/2", 0), 0u);
}

TEST_F(CardInfoPageTest, FormatAsksAndReportsItsResult) {
    // A format done, or one that failed once writing had begun (6), refreshes the display.
    const struct {
        int32_t result;
        const char* box;
        bool refresh;
    } cases[] = {
        {0, nullptr, true},
        {3, "Card holds chart files. Format cannot continue.", false},
        {7, "Card is write protected. Format cannot continue.", false},
        {5,
         "The device name you entered is not legal.\nCertain punctuation marks are not "
         "allowed.",
         false},
        {1, "Error formatting card", false},
        {6, "Error formatting card", true},
    };
    MakeCard(8192, {});
    ASSERT_EQ(Shell("mlabel -i '" + mImage + "' ::OLD"), "");
    StartStorage(true, false);
    for (const auto& c : cases) {
        // A new page for each case. The scripted results leave the card as it was, so every page
        // starts with the label Old again.
        OpenInfo();
        mStorage.result = c.result;
        mPage->OnButtonPressed(tCardInfoPage::kFormat);
        EXPECT_EQ(Text(Info().BoxText()),
                  "This will erase all data on the MMC card. Are you sure you wish to continue?");
        mGroupManager->Take();
        // Answer 2 declines: no request may reach the storage, and the button has to ask again
        // before answer 1 formats.
        mPage->OnMessageBoxAnswer(2);
        EXPECT_EQ(Calls(), "");
        mPage->OnButtonPressed(tCardInfoPage::kFormat);
        // Removes the question's own push; otherwise the check for a result box would find it even
        // when the format succeeds.
        mGroupManager->Take();
        mPage->OnMessageBoxAnswer(1);
        EXPECT_EQ(Calls(), "format 0 Old") << c.result;
        const std::string pushed = mGroupManager->Take();
        // Result 6 is the one case with both a box and a refresh; result 0 refreshes without a
        // box.
        EXPECT_EQ(pushed.rfind("push 1/2", 0) == 0, c.box != nullptr) << c.result << pushed;
        EXPECT_EQ(pushed.find("refresh") != std::string::npos, c.refresh) << c.result << pushed;
        if (c.box) {
            EXPECT_EQ(Text(Info().BoxText()), c.box) << c.result;
        }
        // The info page stays open.
        EXPECT_EQ(pushed.find("close"), std::string::npos) << pushed;
    }
}

// A label the format would refuse is refused before the question, without a format, and the
// entry keeps it; a label of letters, digits and the allowed marks is asked about.
TEST_F(CardInfoPageTest, FormatRefusesAnIllegalLabelBeforeItsQuestion) {
    const struct {
        const char* label;
        bool refused;
    } cases[] = {
        {"K.", true},
        {"A/B", true},
        {"K-2 (old)", false},
        {"Harbour 1", false},
    };
    MakeCard(8192, {});
    StartStorage(true, false);
    OpenInfo();
    auto* entry = dynamic_cast<tTextEntryControl*>(mPage->mControls[tCardInfoPage::kLabel].get());
    ASSERT_NE(entry, nullptr);
    for (const auto& c : cases) {
        entry->SetText(tString(c.label));
        mPage->OnButtonPressed(tCardInfoPage::kFormat);
        // The refusal and the question are pushed under the same key, so only the text tells them
        // apart.
        EXPECT_EQ(Text(Info().BoxText()),
                  c.refused ? "The device name you entered is not legal.\nCertain punctuation "
                              "marks are not allowed."
                            : "This will erase all data on the MMC card. Are you sure you wish to "
                              "continue?")
            << c.label;
        EXPECT_EQ(mGroupManager->Take().rfind("push 1/2", 0), 0u) << c.label;
        mPage->OnMessageBoxAnswer(2);
        EXPECT_EQ(Calls(), "") << c.label;
        EXPECT_EQ(Text(Info().EnteredLabel()), c.label);
    }
}

// A blank label field formats the card with the next numbered label, as the question for a
// blank card does; the number is used up only when the format is done.
TEST_F(CardInfoPageTest, ABlankLabelFormatsWithTheNextNumberedLabel) {
    MakeCard(8192, {{"CITY.QV7", 3000}});
    StartStorage(true, false);
    StoreCounter(4);
    OpenInfo();
    EXPECT_EQ(Text(Info().EnteredLabel()), "");
    // Each refused format must leave the stored number at 4, so all four rounds ask for Card 4.
    for (int32_t refused : {3, 5, 6, 7}) {
        mStorage.result = refused;
        mPage->OnButtonPressed(tCardInfoPage::kFormat);
        mPage->OnMessageBoxAnswer(1);
        EXPECT_EQ(Calls(), "format 0 Card 4") << refused;
        EXPECT_EQ(tCardPopup::NextLabelNumber(nullptr), 4) << refused;
    }
    // Back to real requests: this format reaches the device, empties the card of CITY.QV7 and
    // moves the number on to 5.
    mStorage.result = -1;
    mPage->OnButtonPressed(tCardInfoPage::kFormat);
    mGroupManager->Take();
    mPage->OnMessageBoxAnswer(1);
    EXPECT_EQ(Calls(), "format 0 Card 4");
    EXPECT_EQ(mGroupManager->Take().find("push 1/2"), std::string::npos);
    EXPECT_EQ(tCardPopup::NextLabelNumber(nullptr), 5);
    // Starts at -1 so that a count that was never filled in cannot pass for an empty card.
    int16_t files = -1;
    StorageManager().GetFileCount(files);
    EXPECT_EQ(files, 0);
    mPage = nullptr;
    EjectCard();
    EXPECT_NE(Label().find("CARD 4"), std::string::npos) << Label();
    // With -n fsck.fat only checks and writes nothing; its output is dropped and the exit status 0
    // is what counts.
    EXPECT_EQ(Shell("fsck.fat -n '" + Partition() + "' >/dev/null; echo $?"), "0\n");
}

TEST_F(CardInfoPageTest, ThePopupFormatsABlankCardWithTheNextNumberedLabel) {
    MakeBlankCard(8192);
    StartStorage(true, false);
    OpenPopup();
    EXPECT_NE(mGroupManager->Take().find("push 1/2 "), std::string::npos);
    mPage->OnMessageBoxAnswer(1);
    EXPECT_EQ(Calls(), "format 0 Card 1");
    // An exact match: after a successful format the popup closes itself and sends nothing else.
    EXPECT_EQ(mGroupManager->Take(), "close 1/12");
    EXPECT_EQ(tCardPopup::NextLabelNumber(nullptr), 2);
    mPage = nullptr;
    EjectCard();
    EXPECT_NE(Label().find("CARD 1"), std::string::npos) << Label();
    EXPECT_EQ(Shell("fsck.fat -n '" + Partition() + "' >/dev/null; echo $?"), "0\n");
}

TEST_F(CardInfoPageTest, ThePopupLabelsCountModuloAThousand) {
    // Only the label wraps: 1999 gives Card 999, while the stored number goes on to 2000 and is
    // not reset.
    const struct {
        int32_t stored;
        const char* label;
        int32_t next;
    } cases[] = {{1000, "Card 0", 1001}, {1999, "Card 999", 2000}, {7, "Card 7", 8}};
    MakeBlankCard(8192);
    StartStorage(true, false);
    // Reports success without formatting, so the card is still blank for each following case.
    mStorage.result = 0;
    for (const auto& c : cases) {
        StoreCounter(c.stored);
        OpenPopup();
        mPage->OnMessageBoxAnswer(1);
        EXPECT_EQ(Calls(), std::string("format 0 ") + c.label);
        EXPECT_EQ(tCardPopup::NextLabelNumber(nullptr), c.next);
    }
}

TEST_F(CardInfoPageTest, ThePopupFormatsNothingOnNoAndShowsNoResult) {
    MakeBlankCard(8192);
    StartStorage(true, false);
    // Both answers other than 1 close the popup without a request.
    for (int16_t answer : {int16_t{2}, int16_t{0}}) {
        OpenPopup();
        mGroupManager->Take();
        mPage->OnMessageBoxAnswer(answer);
        EXPECT_EQ(Calls(), "");
        EXPECT_EQ(mGroupManager->Take(), "close 1/12");
    }
    // Declining twice used up no number.
    EXPECT_EQ(tCardPopup::NextLabelNumber(nullptr), 1);
    // A write-protected card: the popup closes without a message.
    mStorage.result = 3;
    OpenPopup();
    mGroupManager->Take();
    mPage->OnMessageBoxAnswer(1);
    EXPECT_EQ(Calls(), "format 0 Card 1");
    EXPECT_EQ(mGroupManager->Take(), "close 1/12");
    // Without a device the answer formats nothing.
    OpenPopup(-1);
    mGroupManager->Take();
    mPage->OnMessageBoxAnswer(1);
    // Requests are recorded before the scripted result is returned, so an empty list proves that
    // none was made.
    EXPECT_EQ(Calls(), "");
}

}  // namespace
