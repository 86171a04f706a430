// The file details page over a card image: the name before the first full stop, renames that
// keep the extension (read back by mtools), the rename and delete failures, the delete
// question, the empty date and the page closing when its file has gone.
#include "CardPagesFixture.h"
#include "graphics/controls/TextEntryControl.h"
#include "pages/storage/BrowseFilesPage.h"
#include "pages/storage/FileDetailsPage.h"

using namespace cardpages;

namespace {

// Builds a card image, opens the details page on one of its files and calls the page's handlers
// directly, without a real key or message box. What the page did is then read in three places: its
// own texts, the storage calls returned by Calls() and the window commands returned by Take().
// Both of those hand over what has gathered since they were last asked, so a test empties them
// before the step it wants to judge. Setting mStorage.result makes the storage answer with that
// code, while -1 lets the call reach the card.
class FileDetailsPageTest : public tCardPagesTest {
protected:
    // The page takes its file as an index in the catalogue, so the card must be started first. The
    // parent is made but not sent an open event, and the final Take() drops the commands of
    // opening so that later checks see just their own.
    void Open(const std::string& name) {
        tWindowArgs args;
        args.key = tBrowseFilesPage::kKey;
        args.mutex = &mMutex;
        args.context = mContext;
        mParent = tBrowseFilesPage::Make(args);
        ASSERT_TRUE(mParent);
        mPage = MakeRef<tFileDetailsPage>(mParent, IndexOf(name));
        mPage->HandleEvent(kEventOpen);
        mGroupManager->Take();
    }
    // The page goes before its parent, and both go while the fixture whose mutex they were given
    // is still whole.
    void TearDown() override {
        mPage = nullptr;
        mParent = nullptr;
        tCardPagesTest::TearDown();
    }
    tFileDetailsPage& Page() { return static_cast<tFileDetailsPage&>(*mPage); }
    // Types a name into the entry and ends its editing, as ENT does.
    void EnterName(const char* name) {
        // The cast is checked here because a control of another type in the kName slot would
        // otherwise be written to as if it were a text entry.
        auto* entry =
            dynamic_cast<tTextEntryControl*>(mPage->mControls[tFileDetailsPage::kName].get());
        ASSERT_NE(entry, nullptr);
        entry->SetText(tString(name));
        // Editing is ended before the change is reported, so the handler meets the state of a
        // finished entry and goes on to rename.
        mPage->mEditing = 0;
        mPage->OnControlChanged(tFileDetailsPage::kName);
    }

    // Held next to mPage so that a test can let go of both by hand before it ejects the card.
    tRefPtr<tWindow> mParent;
};

TEST_F(FileDetailsPageTest, ShowsTheNameBeforeTheFirstFullStopAndRenamesKeepingTheRest) {
    MakeCard(8192, {{"track.log.bak", 1536}});
    StartStorage(true, false);
    // The card's device shows long names with their words capitalised.
    Open("Track.Log.bak");
    // The split is at the first full stop: "Track.Log.bak" gives "Track" and "Log.bak", where a
    // split at the last one would give "Track.Log" and "bak".
    EXPECT_EQ(Text(Page().EnteredName()), "Track");
    EXPECT_EQ(Text(Page().Extension()), "Log.bak");
    // 1536 bytes / 1024 = 1.5.
    EXPECT_EQ(Text(Page().LabelText(tFileDetailsPage::kSize)), "1.5KB");
    EXPECT_EQ(Text(Page().LabelText(tFileDetailsPage::kKind)), "Unknown file type");
    EXPECT_FALSE(mPage->mControls[tFileDetailsPage::kLoad]->mVisible);
    EnterName("trip");
    // "trip" + "." + "Log.bak" is the name sent to the storage. The id is looked up under the new
    // name after the rename, so this also needs the catalogue to have taken it.
    EXPECT_EQ(Calls(), "rename " + std::to_string(IdOf("Trip.Log.bak")) + " trip.Log.bak");
    EXPECT_EQ(mGroupManager->Take(), "");
    // The windows are released and the card ejected before mdir reads the image from outside.
    mPage = nullptr;
    mParent = nullptr;
    EjectCard();
    std::string listing = Shell("mdir -b -i '" + mImage + "' ::/");
    // The listing is lowered because the comparison is about the letters, not their case. The cast
    // to unsigned char is needed because tolower is undefined for negative values.
    for (char& ch : listing) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(listing.find("trip.log.bak"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("track"), std::string::npos) << listing;
}

TEST_F(FileDetailsPageTest, ANameWithoutExtensionGetsAFullStop) {
    MakeCard(8192, {{"README", 10}});
    StartStorage(true, false);
    Open("Readme");
    EXPECT_EQ(Text(Page().Extension()), "");
    // With success answered by the recorder the card keeps its file, which is why the id can still
    // be found under "Readme" below.
    mStorage.result = 0;
    EnterName("notes");
    // The full stop is added even when the extension is empty: "notes" + "." + "" gives "notes.".
    EXPECT_EQ(Calls(), "rename " + std::to_string(IdOf("Readme")) + " notes.");
}

TEST_F(FileDetailsPageTest, RenameFailuresShowTheirBoxes) {
    // Codes 4 and 6 have a text of their own; an empty text stands for a failure that must open no
    // box, as with code 5.
    const struct {
        int32_t result;
        const char* text;
    } cases[] = {
        {4,
         "The file name you entered is not legal.\nThe file name must not contain spaces and "
         "certain punctuation marks are not allowed."},
        {6, "The file name you entered is already used by another file."},
        {5, ""},
    };
    MakeCard(8192, {{"A.BIN", 10}, {"B.BIN", 10}});
    StartStorage(true, false);
    for (const auto& c : cases) {
        Open("A.bin");
        mStorage.result = c.result;
        EnterName("b");
        EXPECT_EQ(Text(Page().BoxText()), c.text) << c.result;
        const std::string pushed = mGroupManager->Take();
        // Both sides are truth values, so this checks two things: a case with a text must push the
        // box, and the case without one must not.
        EXPECT_EQ(pushed.rfind("push 1/2", 0) == 0, *c.text != 0) << pushed;
        if (*c.text) {
            EXPECT_EQ(Text(Page().BoxTitle()), "Error");
        }
    }
    // With the real card the taken name is refused and the catalogue keeps the old name.
    Open("A.bin");
    mStorage.result = -1;
    EnterName("b");
    EXPECT_EQ(Text(Page().BoxText()), "The file name you entered is already used by another file.");
    // Reloading reads the name from the catalogue again, so the refused "b" in the entry gives way
    // to "A".
    mPage->HandleEvent(kEventReloadSettings);
    EXPECT_EQ(Text(Page().EnteredName()), "A");
}

TEST_F(FileDetailsPageTest, DeleteAsksAndReportsItsResult) {
    // Codes 1 and 2 share one text, and of these four results just 0 closes the page.
    const struct {
        int32_t result;
        const char* box;
        bool closes;
    } cases[] = {
        {0, "", true},
        {3, "Cannot erase read-only file", false},
        {1, "Error erasing file", false},
        {2, "Error erasing file", false},
    };
    MakeCard(8192, {{"A.BIN", 10}});
    StartStorage(true, false);
    for (const auto& c : cases) {
        Open("A.bin");
        mStorage.result = c.result;
        mPage->OnButtonPressed(tFileDetailsPage::kDelete);
        EXPECT_EQ(Text(Page().BoxTitle()), "A.bin");
        EXPECT_EQ(Text(Page().BoxText()), "Are you sure you want to delete this file?");
        // Drops the push of the question, so that the empty result below speaks for the two
        // refusals alone.
        mGroupManager->Take();
        // "No" (and EXIT) delete nothing.
        mPage->OnMessageBoxAnswer(2);
        mPage->OnMessageBoxAnswer(0);
        EXPECT_EQ(Calls(), "");
        EXPECT_EQ(mGroupManager->Take(), "");
        mPage->OnButtonPressed(tFileDetailsPage::kDelete);
        mGroupManager->Take();
        mPage->OnMessageBoxAnswer(1);
        EXPECT_EQ(Calls(), "delete " + std::to_string(IdOf("A.bin"))) << c.result;
        const std::string commands = mGroupManager->Take();
        EXPECT_EQ(commands == "close 1/9", c.closes) << commands;
        if (!c.closes) {
            EXPECT_EQ(Text(Page().BoxText()), c.box);
            // Closing the error box deletes nothing more.
            mPage->OnMessageBoxAnswer(1);
            // Answer 1 means "Yes" to the question but merely closes the error box, so the page
            // must know which of its boxes was answered.
            EXPECT_EQ(Calls(), "");
        }
    }
}

// A catalogue whose file has no date.
class tUndatedStorage : public tRecordingStorage {
public:
    tFileInfo FileInfo(int16_t n) override {
        // Calls the card's own version, past the recorder, and changes nothing but the date.
        tFileInfo info = tCardStorage::FileInfo(n);
        info.date = 0;
        return info;
    }
};

TEST_F(FileDetailsPageTest, ADateOfZeroShowsAnEmptyLine) {
    MakeCard(8192, {{"A.BIN", 10}});
    StartStorage(true, false);
    Open("A.bin");
    EXPECT_NE(Text(Page().LabelText(tFileDetailsPage::kDate)), "");
    EXPECT_NE(Text(Page().LabelText(tFileDetailsPage::kDate)), "12/20/2001");
    tUndatedStorage undated;
    // The page is already open, so the swapped storage shows up through the reload.
    SetCardStorage(&undated);
    mPage->HandleEvent(kEventReloadSettings);
    EXPECT_EQ(Text(Page().LabelText(tFileDetailsPage::kDate)), "");
    // undated is a local object and ends with the test body, before TearDown runs, so the storage
    // pointer must be set back here.
    SetCardStorage(&mStorage);
}

TEST_F(FileDetailsPageTest, TheKindNamesComeFromTheTable) {
    // Russian in glyph set 1 (Windows-1251 codes).
    const char* const kUnknownRussian = "\xCD\xE5\xE8\xE7\xE2\xE5\xF1\xF2\xED\xFB\xE9 \xF2\xE8\xEF";
    // 26 and -1 lie outside the named kinds and must fall back to the same text as kind 0, in both
    // languages.
    const struct {
        int32_t kind;
        int32_t language;
        const char* name;
    } cases[] = {{0, 0, "Unknown file type"},   {10, 0, "Qv7 map"},
                 {12, 0, "SeaChart map"},       {25, 0, "Tessaril Update file"},
                 {26, 0, "Unknown file type"},  {-1, 0, "Unknown file type"},
                 {10, 7, "\xCA\xE0\xF0\xF2\xE0 Qv7"}, {0, 7, kUnknownRussian},
                 {26, 7, kUnknownRussian},       {-1, 7, kUnknownRussian}};
    for (const auto& c : cases)
        EXPECT_EQ(Text(tFileDetailsPage::KindName(c.kind, c.language)), c.name)
            << c.kind << " " << c.language;
}

TEST_F(FileDetailsPageTest, AVanishedFileClosesThePage) {
    MakeCard(8192, {{"A.BIN", 10}});
    StartStorage(true, false);
    Open("A.bin");
    // Deletes behind the page's back, straight through the storage; the page learns of it at the
    // next reload.
    ASSERT_EQ(mStorage.DeleteFile(IdOf("A.bin")), 0);
    mPage->HandleEvent(kEventReloadSettings);
    EXPECT_EQ(mGroupManager->Take(), "close 1/9");
}

}  // namespace
