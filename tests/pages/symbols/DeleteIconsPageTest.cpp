// The Delete Icons page on the window base with the recording fakes and the real record store:
// deleting by symbol, deleting all after "Yes", and the map-mode guard of "Delete From Map".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/requests/MapPlotterLinks.h"
#include "pages/symbols/DeleteIconsPage.h"
#include "storage/store/DataStorageClient.h"
#include "storage/userdata/Icon.h"
#include "windows/base/WindowTestSupport.h"
#include "windows/registry/WindowManagerStoreFixture.h"

using namespace windowtest;

namespace {

class tFakeMapLinks : public tMapPlotterLinks {
public:
    void ReadMapViewMode(int32_t window, int32_t* mode, int32_t* routeIndex) override {
        notes.push_back("read " + std::to_string(window));
        *mode = viewMode;
        *routeIndex = -1;
    }
    // Just notes the request; viewMode keeps the value the test gave it.
    void SetMapViewMode(int32_t window, int32_t mode) override {
        notes.push_back("set " + std::to_string(window) + " mode " + std::to_string(mode));
    }
    int32_t viewMode = 0;
    std::vector<std::string> notes;
};

class DeleteIconsPageTest : public tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        // The scratch store has to be running before the icons can be cleared.
        ASSERT_TRUE(wmtest::StartScratchStore());
        mStore.DeleteAllIcons();
        RegisterMapPlotterLinks(&mMap);
    }
    // The page is released before the map links are taken away, and these are unregistered because
    // mMap ends with the fixture.
    void TearDown() override {
        mPage = nullptr;
        RegisterMapPlotterLinks(nullptr);
        mStore.DeleteAllIcons();
        tWindowTest::TearDown();
    }
    void Open() {
        tWindowArgs args;
        args.key = tDeleteIconsPage::kKey;
        args.mutex = &mMutex;
        args.context = mContext;
        mPage = tDeleteIconsPage::Make(args);
        ASSERT_TRUE(mPage);
        mPage->HandleEvent(kEventOpen);
        mGroupManager->Take();
    }
    tDeleteIconsPage& Page() { return static_cast<tDeleteIconsPage&>(*mPage); }
    void StoreIcons(std::initializer_list<int32_t> symbols) {
        for (int32_t symbol : symbols) {
            tIcon icon;
            icon.mSymbol = symbol;
            // The symbol number doubles as both coordinates, so icons with different symbols lie
            // at different points.
            icon.mPosition = tMercatorPoint(symbol, symbol);
            uint16_t position = 0;
            ASSERT_EQ(mStore.CreateIcon(icon, &position), 0);
        }
    }
    // Lists the symbols in store order, parted by spaces, such as "10001 10002"; an empty store
    // gives an empty string.
    std::string IconSymbols() {
        uint16_t count = 0;
        mStore.GetIconCount(&count);
        std::string text;
        for (int16_t i = 0; i < count; ++i) {
            tIcon icon;
            mStore.ReadIcon(i, &icon);
            text += (text.empty() ? "" : " ") + std::to_string(icon.mSymbol);
        }
        return text;
    }

    tDataStorageClient mStore;
    tFakeMapLinks mMap;
    tRefPtr<tWindow> mPage;
};

TEST_F(DeleteIconsPageTest, BySymbolDeletesAdjacentIconsAndShowsTheNotice) {
    // Three equal icons in a row and one at the end: positions close up after a delete, so a
    // forward loop that stepped on each time would miss a neighbour.
    StoreIcons({10001, 10005, 10005, 10005, 10002, 10005});
    Open();
    {
        // The handler runs under the window's lock, and the inner block frees it before the
        // results are checked.
        tWindowLock lock(mPage->Mutex());
        Page().DeleteBySymbol(10005);
    }
    EXPECT_EQ(IconSymbols(), "10001 10002");
    const std::string commands = mGroupManager->Take();
    // The order matters: the page closes itself first and then pushes the notice.
    EXPECT_EQ(commands.rfind("close 1/2018, push ", 0), 0u) << commands;
}

TEST_F(DeleteIconsPageTest, NoticeShowsAlsoWhenNoIconHadTheSymbol) {
    StoreIcons({10001, 10002});
    Open();
    {
        tWindowLock lock(mPage->Mutex());
        Page().DeleteBySymbol(10030);
    }
    EXPECT_EQ(IconSymbols(), "10001 10002");
    const std::string commands = mGroupManager->Take();
    EXPECT_EQ(commands.rfind("close 1/2018, push ", 0), 0u) << commands;
}

TEST_F(DeleteIconsPageTest, DeleteBySymbolOpensTheGridOnTheFirstSymbol) {
    Open();
    {
        tWindowLock lock(mPage->Mutex());
        mPage->OnButtonPressed(tDeleteIconsPage::kDeleteBySymbol);
    }
    EXPECT_EQ(mGroupManager->Take().rfind("push 1/2016", 0), 0u);
}

TEST_F(DeleteIconsPageTest, DeleteAllOnlyAfterYes) {
    StoreIcons({10001, 10002});
    Open();
    {
        tWindowLock lock(mPage->Mutex());
        mPage->OnButtonPressed(tDeleteIconsPage::kDeleteAll);
        // Answer 2 must leave the icons alone; the "Yes" further down is answer 1.
        mPage->OnMessageBoxAnswer(2);
    }
    EXPECT_EQ(IconSymbols(), "10001 10002");
    mGroupManager->Take();
    {
        tWindowLock lock(mPage->Mutex());
        mPage->OnMessageBoxAnswer(1);
    }
    EXPECT_EQ(IconSymbols(), "");
    // Unlike deleting by symbol, this closes the page without pushing a notice.
    EXPECT_EQ(mGroupManager->Take(), "close 1/2018");
}

TEST_F(DeleteIconsPageTest, DeleteFromMapCannotBeChosenInMapModesFourToEight) {
    // 0 to 9 takes in both borders: 3 and 9 leave the button enabled, 4 and 8 do not. The page is
    // opened anew for each mode.
    for (int32_t mode = 0; mode <= 9; ++mode) {
        mMap.viewMode = mode;
        Open();
        const bool enabled = mPage->mControls[tDeleteIconsPage::kDeleteFromMap]->mEnabled;
        EXPECT_EQ(enabled, mode < 4 || mode > 8) << mode;
        mPage = nullptr;
    }
}

TEST_F(DeleteIconsPageTest, DeleteFromMapPutsTheMapIntoItsDeleteIconMode) {
    Open();
    // Drops the notes made while opening, so that the button's own call is the single one counted.
    mMap.notes.clear();
    {
        tWindowLock lock(mPage->Mutex());
        mPage->OnButtonPressed(tDeleteIconsPage::kDeleteFromMap);
    }
    ASSERT_EQ(mMap.notes.size(), 1u);
    EXPECT_EQ(mMap.notes[0], "set 0 mode 2");
    EXPECT_EQ(mGroupManager->Take().rfind("close 1/2018", 0), 0u);
}

}  // namespace
