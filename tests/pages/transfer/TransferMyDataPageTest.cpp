// Transfer My Data on the window base with the real query broker fed by a recording DataSearch
// link and a stand-in for the storage manager: the card check, the question, the load list,
// the file-name checks, the overwrite question, progress and results, EXIT while busy and the
// file time.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/text/Char16.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/requests/DataSearchLinks.h"
#include "events/requests/QueryBroker.h"
#include "events/startup/StartupSequenceHooks.h"
#include "graphics/controls/DropDownControl.h"
#include "graphics/controls/ProgressControl.h"
#include "graphics/controls/TextEntryControl.h"
#include "pages/storage/CardStorage.h"
#include "pages/transfer/TransferMyDataPage.h"
#include "search/messages/DataSearchReplies.h"
#include "support/PlainText.h"
#include "windows/base/MessageBox.h"
#include "windows/base/WindowHandle.h"
#include "windows/base/WindowTestSupport.h"

using namespace windowtest;

namespace {

// Runs the transfer page against devices and files that exist only in lists. Open() makes the
// page, BoxText() reads the box it pushed and Answer() gives the choice, 1 for loading and 2 for
// saving; Press() then starts the transfer, which shows up as a post in mSearch. No reply comes by
// itself: Reply() hands one to the broker and delivers the event that makes the page look at it.
// The navigation monitor's clock is shared, so it is saved in SetUp() and put back in TearDown().
struct tDevice {
    // A device of kind 4 is enough for the page to go on, while kinds 1 and 5 are turned down.
    int32_t kind = 4;
    bool present = true;
    bool formatted = true;
};

// Stands in for the card storage with two plain lists. A slot is an index into devices, and a file
// names its device by that slot.
class tFakeCard : public tCardStorage {
public:
    int16_t DeviceCount() override { return static_cast<int16_t>(devices.size()); }
    int32_t DeviceInfo(int16_t slot, tDeviceInfo& info) override {
        // Reset before the range check, so a bad slot returns 1 with an empty record and no values
        // from an earlier call.
        info = tDeviceInfo();
        if (slot < 0 || slot >= DeviceCount()) return 1;
        info.kind = devices[slot].kind;
        info.present = devices[slot].present ? 1 : 0;
        info.formatted = devices[slot].formatted ? 1 : 0;
        return 0;
    }
    int16_t FileCount() override { return static_cast<int16_t>(files.size()); }
    tFileInfo FileInfo(int16_t n) override {
        // A number out of range gives an empty file record, not an error.
        return n >= 0 && n < FileCount() ? files[n] : tFileInfo();
    }
    // The one rule here is the space: "My Data" gives 2 and is refused, "New" gives 0 and is
    // accepted. The slot plays no part.
    int32_t IsValidFileName(int16_t, const tString& name) override {
        return PlainText(name).find(' ') == std::string::npos ? 0 : 2;
    }
    // Only notes the id. The file stays in the list, so a test can see that a deletion was asked
    // for but not its effect.
    int32_t DeleteFile(int32_t fileId) override {
        deleted.push_back(fileId);
        return 0;
    }
    // Kind 3 is what the page lists as user data; the tests use kind 1 for files it has to leave
    // out.
    void AddFile(int32_t id, int16_t slot, const char* name, int32_t kind = 3) {
        tFileInfo info;
        info.fileId = id;
        info.slot = slot;
        info.kind = kind;
        info.name = tString(name);
        files.push_back(info);
    }
    std::vector<tDevice> devices;
    std::vector<tFileInfo> files;
    std::vector<int32_t> deleted;
};

struct tPost {
    int16_t request = 0;
    tSearchQuery query;
};

// Keeps the request id and query of each post and drops the number and the return address. Since
// nothing is answered, a started transfer stays busy until Reply() is called.
class tRecordingSearch : public tDataSearchLinks {
public:
    void PostSearch(int16_t requestId, int16_t, const tSearchQuery& query,
                    const tMailboxAddress&) override {
        posts.push_back({requestId, query});
    }
    std::vector<tPost> posts;
};

class TransferMyDataPageTest : public tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        SetCardStorage(&mCard);
        RegisterDataSearchLinks(&mSearch);
        // Slot 0 is a device the page won't use and slot 1 is one it will, so the files meant for
        // the card are added with slot 1.
        mCard.devices = {{1, true, true}, {4, true, true}};
        // The clock fields are read under the monitor's mutex, which stays held to the end of
        // SetUp().
        tMutexLock lock(NavigationMonitor().Mutex());
        mClockValid = NavigationMonitor().mClockValid;
        mLocalTime = NavigationMonitor().mLocalTime;
    }
    void TearDown() override {
        // The page and the windows it pushed are released while the card and search links are
        // still registered.
        mPage = nullptr;
        mPushed.clear();
        mHeld.clear();
        {
            // The inner block gives the mutex back before the links and the window base are taken
            // down.
            tMutexLock lock(NavigationMonitor().Mutex());
            NavigationMonitor().mClockValid = mClockValid;
            NavigationMonitor().mLocalTime = mLocalTime;
        }
        RegisterDataSearchLinks(nullptr);
        SetCardStorage(nullptr);
        tWindowTest::TearDown();
    }
    void Open() {
        tWindowArgs args;
        args.key = tTransferMyDataPage::kKey;
        args.mutex = &mMutex;
        args.context = mContext;
        mPage = tTransferMyDataPage::Make(args);
        ASSERT_TRUE(mPage);
        mPage->HandleEvent(kEventOpen);
    }
    tTransferMyDataPage& Page() { return static_cast<tTransferMyDataPage&>(*mPage); }
    // Goes straight to the page's handler, without a key press in the box. The meaning depends on
    // the open question: for the direction 1 loads, 2 saves and 0 is leaving with EXIT; for
    // overwriting 1 is "Yes" and 2 is "No".
    void Answer(int16_t answer) {
        tWindowLock lock(mPage->Mutex());
        mPage->OnMessageBoxAnswer(answer);
    }
    // Calls the handler whether or not the button is enabled, so a test can check that the page
    // itself refuses to start a transfer.
    void Press(int16_t slot) {
        tWindowLock lock(mPage->Mutex());
        mPage->OnButtonPressed(slot);
    }
    // Empties the command queue, keeping the pushed windows and all the messages. A command is
    // returned once, so checks that concern the same moment must share one call.
    std::vector<std::string> Drain() {
        std::vector<std::string> lines;
        for (tRefPtr<tMessage> message = mGroupManager->Next(); message;
             message = mGroupManager->Next()) {
            if (message->mId == kGmPushWindow) {
                const auto& push = static_cast<const tGmPushWindowMessage&>(*message);
                if (tRefPtr<tWindow> window = WindowOfHandle(push.mRegistration.mHandle))
                    mPushed.push_back(window);
            }
            if (message->mId != kGmInvalidateWindow && message->mId != kGmRequestRedraw)
                lines.push_back(CommandText(*message));
            mHeld.push_back(message);
        }
        return lines;
    }
    bool Posted(const std::string& command) {
        // The other commands drained along with the wanted one are lost to later calls.
        const std::vector<std::string> lines = Drain();
        return std::find(lines.begin(), lines.end(), command) != lines.end();
    }
    // The last box's title and text, once opened; empty when no box came since the last call.
    std::string BoxText() {
        // Older windows are forgotten first, so only a box pushed since the last drain is found
        // and an old one can't pass for a new one.
        mPushed.clear();
        Drain();
        tMessageBox* box = nullptr;
        for (auto it = mPushed.rbegin(); it != mPushed.rend() && !box; ++it)
            box = dynamic_cast<tMessageBox*>(it->Get());
        if (!box) return "";
        box->HandleEvent(kEventOpen);
        std::string text = PlainText(box->Layout().text);
        std::replace(text.begin(), text.end(), '\n', ' ');
        return PlainText(box->mTitle) + ": " + text;
    }
    void OpenIn(int16_t answer) {
        Open();
        // Reading the question also takes it off the queue, so the next BoxText() reports only
        // what follows the answer.
        EXPECT_EQ(BoxText(), "Question: Transfer data which way?");
        Answer(answer);
    }
    tDropDownControl& Files() {
        return *dynamic_cast<tDropDownControl*>(mPage->ControlAt(tTransferMyDataPage::kFileList));
    }
    bool Enabled(int16_t slot) { return mPage->ControlAt(slot)->mEnabled; }
    void TypeName(const char* name) {
        auto* entry =
            dynamic_cast<tTextEntryControl*>(mPage->ControlAt(tTransferMyDataPage::kFileName));
        ASSERT_NE(entry, nullptr);
        entry->SetText(tString(name));
    }
    tQueryBroker& Broker() { return StartupSequenceHooks().QueryBroker(); }
    void Reply(tDataSearchReply& reply, int32_t value, int32_t event) {
        // Set in both widths, so the reply carries the value whichever of the two fields is read.
        reply.mValue = value;
        reply.mValue16 = static_cast<int16_t>(value);
        // The broker must hold the reply before the event arrives, as the event itself carries no
        // value.
        Broker().OnReply(reply);
        mPage->DeliverEvent(event);
    }

    tFakeCard mCard;
    tRecordingSearch mSearch;
    tRefPtr<tWindow> mPage;
    std::vector<tRefPtr<tWindow>> mPushed;
    std::vector<tRefPtr<tMessage>> mHeld;
    uint8_t mClockValid = 0;
    tDateTime mLocalTime;
};

TEST_F(TransferMyDataPageTest, WithoutACardTheErrorShowsAndThePageCloses) {
    // In turn: no device at all, a kind that doesn't count, a card slot with nothing in it, a card
    // that isn't formatted, and another kind that doesn't count.
    const std::vector<std::vector<tDevice>> cases = {
        {}, {{1, true, true}}, {{4, false, true}}, {{3, true, false}}, {{5, true, true}}};
    for (const auto& devices : cases) {
        mCard.devices = devices;
        Open();
        EXPECT_EQ(BoxText(), "Error: You must first insert an MMC card.");
        // BoxText() has already drained the queue and may have taken the close command with it, so
        // the page's own flag is accepted as well.
        EXPECT_TRUE(Posted("close 1/2045") || mPage->mCloseRequested);
        mPage = nullptr;
    }
}

TEST_F(TransferMyDataPageTest, LeavingTheQuestionWithExitClosesWithoutATransfer) {
    OpenIn(0);
    EXPECT_TRUE(Posted("close 1/2045"));
    EXPECT_TRUE(mSearch.posts.empty());
}

TEST_F(TransferMyDataPageTest, NoUserDataFilesDisablesBothButtons) {
    // The card isn't empty, but its only file is of kind 1, so the list must still say that
    // nothing is saved.
    mCard.AddFile(5, 1, "Maps.img", 1);
    OpenIn(1);
    EXPECT_TRUE(Page().LoadMode());
    EXPECT_EQ(PlainText(Files().GetSelectedText()), "No files saved");
    EXPECT_FALSE(Enabled(tTransferMyDataPage::kLoad));
    EXPECT_FALSE(Enabled(tTransferMyDataPage::kSave));
    // Pressed although it is disabled: the handler must not post a search without a file.
    Press(tTransferMyDataPage::kLoad);
    EXPECT_TRUE(mSearch.posts.empty());
}

TEST_F(TransferMyDataPageTest, LoadsFromTheDeviceOfTheChosenFile) {
    // The first device is a usable card as well, so a page that simply took the first card would
    // send 0 and not the slot of the file.
    mCard.devices = {{2, true, true}, {4, true, true}, {3, true, true}};
    mCard.AddFile(10, 1, "Trip.usr");
    mCard.AddFile(11, 2, "Home.usr");
    mCard.AddFile(12, 1, "Other.img", 1);
    OpenIn(1);
    ASSERT_TRUE(Enabled(tTransferMyDataPage::kLoad));
    // Entry 0 is "Trip.usr", the first file added, so the list keeps the card's order and doesn't
    // sort by name.
    Files().SetSelection(0);
    Press(tTransferMyDataPage::kLoad);
    ASSERT_EQ(mSearch.posts.size(), 1u);
    EXPECT_EQ(mSearch.posts[0].request, 62);
    EXPECT_EQ(PlainText(mSearch.posts[0].query.mFileName), "Trip.usr");
    EXPECT_EQ(mSearch.posts[0].query.mDevice, 1);
    EXPECT_EQ(mSearch.posts[0].query.mSections, 15);
    // No reply has come, so the page is still busy, with the button off and the progress bar
    // showing.
    EXPECT_TRUE(Page().Busy());
    EXPECT_FALSE(Enabled(tTransferMyDataPage::kLoad));
    EXPECT_TRUE(mPage->ControlAt(tTransferMyDataPage::kProgress)->mVisible);
}

TEST_F(TransferMyDataPageTest, IllegalNameShowsTheErrorAndSavesNothing) {
    OpenIn(2);
    EXPECT_FALSE(Page().LoadMode());
    // Saving begins in the name field, ready for typing.
    EXPECT_EQ(mPage->mFocus, tTransferMyDataPage::kFileName);
    TypeName("My Data");
    Press(tTransferMyDataPage::kSave);
    EXPECT_EQ(BoxText(),
              "Error: The file name you entered is not legal. The file name must not contain "
              "spaces and certain punctuation marks are not allowed.");
    EXPECT_TRUE(mSearch.posts.empty());
    // A refused name must leave the page idle, so that the user can correct it and press again.
    EXPECT_FALSE(Page().Busy());
}

TEST_F(TransferMyDataPageTest, SavesTheTypedNameWithItsExtensionOnTheCard) {
    // Slot 0 is no card and slot 1, kind 4, is passed over because a better one follows. Slot 2,
    // kind 3, is taken, and slot 3, kind 2, is not reached.
    mCard.devices = {{1, true, true}, {4, true, true}, {3, true, true}, {2, true, true}};
    OpenIn(2);
    // Nothing has been typed, so the name is the page's own "Data", and ".usr" is added to it.
    Press(tTransferMyDataPage::kSave);
    ASSERT_EQ(mSearch.posts.size(), 1u);
    EXPECT_EQ(mSearch.posts[0].request, 61);
    EXPECT_EQ(PlainText(mSearch.posts[0].query.mFileName), "Data.usr");
    // The first card of kind 2 or 3 ends the search; a host card drive before it is passed.
    EXPECT_EQ(mSearch.posts[0].query.mDevice, 2);
    EXPECT_EQ(mSearch.posts[0].query.mSections, 15);
    EXPECT_TRUE(Page().Busy());
}

// "Yes" deletes nothing: the save replaces the old file once the new one is whole.
TEST_F(TransferMyDataPageTest, OverwriteAsksFirstAndNoLeavesTheFile) {
    mCard.AddFile(40, 1, "Data.usr");
    // The same name in slot 0 as well, where the save does not go.
    mCard.AddFile(41, 0, "Data.usr");
    OpenIn(2);
    Press(tTransferMyDataPage::kSave);
    EXPECT_EQ(BoxText(), "Data.usr: File exists. Do you wish to overwrite?");
    // The transfer waits for the answer, so the page isn't busy while the question is open.
    EXPECT_FALSE(Page().Busy());
    Answer(2);
    EXPECT_TRUE(mCard.deleted.empty());
    EXPECT_TRUE(mSearch.posts.empty());
    // After "No" the page is ready again, and a second press brings it back to the same question,
    // which is now answered with "Yes".
    Press(tTransferMyDataPage::kSave);
    Answer(1);
    EXPECT_TRUE(mCard.deleted.empty());
    ASSERT_EQ(mSearch.posts.size(), 1u);
    EXPECT_EQ(mSearch.posts[0].request, 61);
}

TEST_F(TransferMyDataPageTest, ProgressAndEachResult) {
    // The same number means different things by direction: 1 is a missing file when loading and a
    // full card when saving. Results 7 and 4 have no text, so no box may appear, yet the page must
    // still become idle.
    const struct {
        bool load;
        int32_t result;
        const char* box;
    } cases[] = {
        {true, 0, "Notice: User data loaded successfully."},
        {true, 1, "Error: User data file was not found on the selected MMC card."},
        {true, 2,
         "Error: User data file version is not compatible with the current unit software "
         "version."},
        {true, 3,
         "Error: There is not enough data storage left for all the user data.  Some data was "
         "not loaded."},
        {true, 7, ""},
        {false, 0, "Notice: User data saved successfully."},
        {false, 1,
         "Error: There is not enough space on the selected MMC card to store the user data."},
        {false, 4, ""},
    };
    // Gives the load rounds a file to choose. It stays on the card in the save rounds too.
    mCard.AddFile(10, 1, "Data.usr");
    for (const auto& c : cases) {
        OpenIn(c.load ? 1 : 2);
        // Another name than "Data", which is on the card and would bring up the overwrite question
        // in place of the transfer.
        if (!c.load) TypeName("New");
        Press(c.load ? tTransferMyDataPage::kLoad : tTransferMyDataPage::kSave);
        auto* bar =
            dynamic_cast<tProgressControl*>(mPage->ControlAt(tTransferMyDataPage::kProgress));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(PlainText(bar->mCaption), c.load ? "Loading" : "Saving");
        tRefPtr<tDataSearchReply> progress;
        tRefPtr<tDataSearchReply> done;
        if (c.load) {
            progress = MakeRef<tUserDataLoadProgress>();
            done = MakeRef<tUserDataLoadedReply>();
        } else {
            progress = MakeRef<tUserDataSaveProgress>();
            done = MakeRef<tUserDataSavedReply>();
        }
        // Events 28 and 30 announce progress for loading and saving, 29 and 31 the end; each goes
        // with its own reply type.
        Reply(*progress, 42, c.load ? 28 : 30);
        EXPECT_EQ(bar->mPercent, 42) << c.box;
        // Clears away what the start and the progress pushed, so the box read next belongs to the
        // result.
        Drain();
        mPushed.clear();
        Reply(*done, c.result, c.load ? 29 : 31);
        EXPECT_EQ(BoxText(), c.box);
        EXPECT_FALSE(Page().Busy());
        EXPECT_FALSE(bar->mVisible);
        EXPECT_TRUE(Enabled(c.load ? tTransferMyDataPage::kLoad : tTransferMyDataPage::kSave));
        // Each round starts with a new page and an empty post list, so a result can't carry over
        // into the next one.
        mPage = nullptr;
        mSearch.posts.clear();
    }
}

TEST_F(TransferMyDataPageTest, ExitBeepsWhileBusy) {
    OpenIn(2);
    Press(tTransferMyDataPage::kSave);
    // Drops the commands of the save itself, so the counts below cover only the EXIT key.
    Drain();
    mPage->HandleEvent(kEventExit);
    mPage->HandleEvent(ReleaseEvent(kEventExit));
    const std::vector<std::string> lines = Drain();
    // One beep for the press and release together, and no close command, so the page stays open
    // during the transfer.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "beep"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "close 1/2045"), 0);
}

TEST_F(TransferMyDataPageTest, SaveTimeIsZeroWithoutAValidClock) {
    // 86400 * 365 is 31,536,000 seconds, a time that can't be mistaken for the zero expected
    // without a clock.
    const tDateTime now(86400 * 365);
    for (const bool valid : {false, true}) {
        {
            // Released before the page opens, so the test doesn't hold the monitor's mutex while
            // the page runs.
            tMutexLock lock(NavigationMonitor().Mutex());
            NavigationMonitor().mClockValid = valid ? 1 : 0;
            // The time is set in both rounds, so the valid flag alone decides between zero and the
            // real value.
            NavigationMonitor().mLocalTime = now;
        }
        OpenIn(2);
        Press(tTransferMyDataPage::kSave);
        ASSERT_EQ(mSearch.posts.size(), 1u);
        EXPECT_EQ(mSearch.posts[0].query.mCreationValue, valid ? now.ToSeconds() : 0);
        mSearch.posts.clear();
        mPage = nullptr;
    }
}

}  // namespace
