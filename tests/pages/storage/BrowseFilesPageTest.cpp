// The Browse Files page over a card image in the reader: names and sizes, the empty and absent
// card, the choice of the card device beside the host folder, the selection across refreshes,
// and the row limit of the device's file count.
#include "CardPagesFixture.h"
#include "graphics/controls/ColumnList.h"
#include "pages/storage/BrowseFilesPage.h"

using namespace cardpages;

namespace {

class BrowseFilesPageTest : public tCardPagesTest {
protected:
    void Open() {
        tWindowArgs args;
        args.key = tBrowseFilesPage::kKey;
        args.mutex = &mMutex;
        args.context = mContext;
        mPage = tBrowseFilesPage::Make(args);
        ASSERT_TRUE(mPage);
        mPage->HandleEvent(kEventOpen);
        mGroupManager->Take();
    }
    tBrowseFilesPage& Page() { return static_cast<tBrowseFilesPage&>(*mPage); }
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (const tString& row : Page().RowTexts()) rows.push_back(Text(row));
        return rows;
    }
    bool ButtonEnabled() { return mPage->mControls[tBrowseFilesPage::kCardInfo]->mEnabled; }
};

using tRows = std::vector<std::string>;

TEST_F(BrowseFilesPageTest, ListsTheCardFilesWithTheirSizes) {
    MakeCard(8192, {{"SMALL.BIN", 500}, {"MIDDLE.BIN", 1536}, {"LARGE.BIN", 2000000}});
    MakeMapsFolder();
    StartStorage(true, true);
    Open();
    // The card device lists names with words capitalised; the host folder's file never shows.
    EXPECT_EQ(Rows(), (tRows{"Small.bin\t500 bytes", "Middle.bin\t1.5KB", "Large.bin\t1.91MB"}));
    EXPECT_EQ(Page().CardDevice(), 0);
    EXPECT_TRUE(ButtonEnabled());
}

struct tCardCase {
    const char* label;
    bool card;
    bool maps;
    tRows rows;
    bool button;
};

TEST_F(BrowseFilesPageTest, WithoutFilesOrWithoutACardTheListSaysSo) {
    const tCardCase cases[] = {
        {"empty card beside Maps0", true, true, {"(No files)"}, true},
        {"empty card alone", true, false, {"(No files)"}, true},
        {"only Maps0", false, true, {"(No MMC cards)"}, false},
        {"nothing", false, false, {"(No MMC cards)"}, false},
    };
    MakeCard(8192, {});
    MakeMapsFolder();
    for (const tCardCase& c : cases) {
        StartStorage(c.card, c.maps);
        Open();
        EXPECT_EQ(Rows(), c.rows) << c.label;
        EXPECT_EQ(ButtonEnabled(), c.button) << c.label;
        EXPECT_TRUE(Page().RowFiles().empty()) << c.label;
        // ENT on the single text row opens nothing.
        mPage->OnFieldEnter(tBrowseFilesPage::kFiles);
        EXPECT_EQ(mGroupManager->Take(), "") << c.label;
        mPage = nullptr;
        EjectCard();
    }
}

TEST_F(BrowseFilesPageTest, ARefreshFollowsTheCardAndKeepsTheSelectionInTheList) {
    MakeCard(8192, {{"A.BIN", 10}, {"B.BIN", 20}, {"C.BIN", 30}});
    StartStorage(true, false);
    Open();
    ASSERT_EQ(Rows().size(), 3u);
    Page().List()->SetSelection(2, false);
    // The card changes behind the page: the refresh event builds the list again.
    ASSERT_EQ(mStorage.DeleteFile(IdOf("C.bin")), 0);
    mPage->HandleEvent(kEventReloadSettings);
    EXPECT_EQ(Rows(), (tRows{"A.bin\t10 bytes", "B.bin\t20 bytes"}));
    EXPECT_EQ(Page().List()->mSelection, 1);
}

// A device that reports fewer files than the catalogue holds for it, as while the card changes.
class tShortCountStorage : public tRecordingStorage {
public:
    int32_t DeviceInfo(int16_t slot, tDeviceInfo& info) override {
        const int32_t result = tCardStorage::DeviceInfo(slot, info);
        if (slot == 0 && info.fileCount > 1) info.fileCount = 1;
        return result;
    }
};

TEST_F(BrowseFilesPageTest, RowsStopAtTheDevicesFileCount) {
    MakeCard(8192, {{"A.BIN", 10}, {"B.BIN", 20}, {"C.BIN", 30}});
    StartStorage(true, false);
    tShortCountStorage shortCount;
    SetCardStorage(&shortCount);
    Open();
    EXPECT_EQ(Rows(), (tRows{"A.bin\t10 bytes"}));
    EXPECT_EQ(Page().RowFiles().size(), 1u);
    mPage = nullptr;
    SetCardStorage(&mStorage);
}

TEST_F(BrowseFilesPageTest, EnterOnAFileOpensItsDetailsAndTheButtonTheCardPages) {
    MakeCard(8192, {{"A.BIN", 10}});
    StartStorage(true, false);
    Open();
    // ENT puts the list into its selection mode, the second ENT chooses the row.
    Key(kEventEnter);
    Key(kEventEnter);
    const std::string pushed = mGroupManager->Take();
    EXPECT_NE(pushed.find("push 1/9 "), std::string::npos) << pushed;
    mPage->OnButtonPressed(tBrowseFilesPage::kCardInfo);
    EXPECT_EQ(mGroupManager->Take().rfind("push 1/9", 0), 0u);
    mPage = nullptr;
    EjectCard();

    MakeBlankCard(8192);
    StartStorage(true, false);
    Open();
    EXPECT_EQ(Rows(), (tRows{"(No files)"}));
    mPage->OnButtonPressed(tBrowseFilesPage::kCardInfo);
    EXPECT_EQ(mGroupManager->Take().rfind("push 1/12", 0), 0u);
}

}  // namespace
