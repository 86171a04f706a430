// The Trails page: the empty list, the rows (mark, name, count, active marker) in natural
// order, the notice when trails are hidden on the map, "Delete All" and the selection that Edit
// Trail reports back.
#include <gtest/gtest.h>

#include "graphics/controls/ColumnList.h"
#include "graphics/controls/SelectorControl.h"
#include "map/settings/MapSettingsRecords.h"
#include "pages/trails/EditTrailPage.h"
#include "pages/trails/TrailOptionsPage.h"
#include "pages/trails/TrailPagesFixture.h"
#include "pages/trails/TrailsPage.h"

using namespace trailtest;

namespace {

// Lets the page fill its list from trails put in the store and from the fake recorder's active
// trail, then reads the rows back as text. Trails and flags must be stored before Open(). Choose()
// works the action selector and the page's handlers are called under its lock, while boxes and
// further pages are picked up from the drained window commands. Answers to a box go straight to
// the page's handler.
class TrailsPageTest : public tTrailPagesTest {
protected:
    void TearDown() override {
        mPage = nullptr;
        tTrailPagesTest::TearDown();
    }
    void Open() {
        tWindowArgs args;
        args.key = tTrailsPage::kKey;
        args.mutex = &mMutex;
        args.context = mContext;
        mPage = tTrailsPage::Make(args);
        ASSERT_TRUE(mPage);
        mPage->HandleEvent(kEventOpen);
    }
    // The cast is unchecked and holds because Open() is the only place that sets mPage to a
    // window, and it makes a tTrailsPage.
    tTrailsPage& Page() { return static_cast<tTrailsPage&>(*mPage); }
    tColumnList& List() {
        return *dynamic_cast<tColumnList*>(mPage->ControlAt(tTrailsPage::kList));
    }
    // Each row as "mark|name|count|symbol".
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        tColumnList& list = List();
        // The first column decides the number of rows; a list without columns gives none.
        const size_t count = list.mColumns.empty() ? 0 : list.mColumns[0].textCells.size();
        for (size_t row = 0; row < count; ++row) {
            std::string text;
            for (size_t column = 0; column < list.mColumns.size(); ++column) {
                const tListColumn& c = list.mColumns[column];
                // The bar goes only between columns, so the one-column notice row reads as plain
                // "(No trails)".
                if (column > 0) text += "|";
                if (c.kind == 0 && row < c.textCells.size()) {
                    // A cell holding just the character 0x80 is the mark and is written as "*";
                    // other text is kept as it is.
                    const tString& cell = c.textCells[row].text;
                    text +=
                        cell.Length() == 1 && cell.At(0) == tChar16::Make(0x80) ? "*" : PlainText(cell);
                } else if (row < c.symbolCells.size()) {
                    // A column of another kind gives its symbol number, where -1 means that
                    // nothing is drawn.
                    text += std::to_string(c.symbolCells[row].symbol);
                }
            }
            rows.push_back(text);
        }
        return rows;
    }
    void Choose(int16_t choice) {
        auto* selector = dynamic_cast<tSelectorControl*>(mPage->ControlAt(tTrailsPage::kActions));
        ASSERT_NE(selector, nullptr);
        // Setting the selection doesn't run the action; the Enter call below does.
        selector->SetSelection(choice);
        tWindowLock lock(mPage->Mutex());
        mPage->OnFieldEnter(tTrailsPage::kActions);
    }

    tRefPtr<tWindow> mPage;
};

TEST_F(TrailsPageTest, NoTrailsShowsTheNoticeRowAndDownStaysOnTheSelector) {
    Open();
    EXPECT_EQ(Rows(), std::vector<std::string>{"(No trails)"});
    EXPECT_EQ(mPage->mFocus, tTrailsPage::kActions);
    mPage->HandleEvent(kEventDown);
    // Each key press is followed by its release, so the focus is checked after a whole keystroke.
    mPage->HandleEvent(ReleaseEvent(kEventDown));
    EXPECT_EQ(mPage->mFocus, tTrailsPage::kActions);
}

TEST_F(TrailsPageTest, RowsInNaturalOrderWithMarksCountsAndTheActiveTrail) {
    // Stored out of order on purpose. Compared letter by letter, "Trail 10" would come before
    // "Trail 2"; in natural order 2, 9 and 10 follow each other. This trail is also the hidden
    // one, hence its empty mark, and its single point gives "1 Pt".
    StoreTrail("Trail 10", 1, 2000, false);
    const uint16_t active = StoreTrail("Trail 2", 12);
    StoreTrail("Trail 9", 0);
    mTrails.active = active;
    Open();
    const std::vector<std::string> expected = {
        "*|Trail 2|12 Pts|167",
        "*|Trail 9|0 Pts|-1",
        "|Trail 10|1 Pt|-1",
    };
    EXPECT_EQ(Rows(), expected);
    // Rows without the active marker draw no symbol.
    mPage->HandleEvent(kEventPaintActive);
    // The trail that records is selected on opening.
    EXPECT_EQ(Page().SelectedRow(), 0);
    // With trails in the list, Down moves the focus from the selector into the list, which it does
    // not do when the list is empty.
    mPage->HandleEvent(kEventDown);
    mPage->HandleEvent(ReleaseEvent(kEventDown));
    EXPECT_EQ(mPage->mFocus, tTrailsPage::kList);
}

TEST_F(TrailsPageTest, NoticeWhenTrailsAreHiddenOnTheMap) {
    Open();
    EXPECT_EQ(LastPushed<tMessageBox>(), nullptr);
    Drain();
    // The page is made anew, since the notice is looked for on opening.
    mPage = nullptr;
    tMapObjectOptions options;
    // The record is loaded before it is changed, so only the trail flag differs when it is saved.
    LoadMapObjectOptions(nullptr, 0, &options);
    options.options[kShowTrails] = false;
    SaveMapObjectOptions(nullptr, 0, options);
    Open();
    EXPECT_EQ(BoxText(),
              "Notice: The trail category is turned off on the map. To see any trails on the "
              "map, you must turn on the category in the Map Categories menu.");
}

TEST_F(TrailsPageTest, DeleteAllAfterYesDeletesEveryTrailAndStopsRecording) {
    const uint16_t trail = StoreTrail("A", 2);
    StoreTrail("B", 2);
    mTrails.active = trail;
    Open();
    Choose(tTrailsPage::kDeleteAll);
    EXPECT_EQ(BoxText(), "Warning: Delete all trails?");
    {
        tWindowLock lock(mPage->Mutex());
        // Answer 2 is "No": both trails must still be there.
        mPage->OnMessageBoxAnswer(2);
    }
    EXPECT_EQ(TrailCount(), 2);
    {
        tWindowLock lock(mPage->Mutex());
        // The same handler now gets 1, "Yes". The recorder is told -1, since the trail that was
        // recording is gone, and the list goes back to its notice row.
        mPage->OnMessageBoxAnswer(1);
    }
    EXPECT_EQ(TrailCount(), 0);
    EXPECT_EQ(windowtest::Join(mTrails.calls), "active -1");
    EXPECT_EQ(Rows(), std::vector<std::string>{"(No trails)"});
}

TEST_F(TrailsPageTest, SelectorOpensTrailOptionsAndANewTrail) {
    Open();
    Drain();
    Choose(tTrailsPage::kTrailOptions);
    EXPECT_EQ(Pushed(tTrailOptionsPage::kKey), 1);
    Choose(tTrailsPage::kNewTrail);
    // The comma makes Drain() run first; without it LastPushed() would not yet know the new
    // window.
    tEditTrailPage* edit = (Drain(), LastPushed<tEditTrailPage>());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Trail(), tEditTrailPage::kNewTrail);
}

TEST_F(TrailsPageTest, EditTrailReportsTheTrailToSelectOnClosing) {
    StoreTrail("A", 2);
    StoreTrail("B", 2);
    const uint16_t third = StoreTrail("C", 2);
    Open();
    // No trail records here, so the selection starts on the first row.
    EXPECT_EQ(Page().SelectedRow(), 0);
    // Edit Trail opened from the list reports its trail when it closes.
    auto* list = &List();
    list->SetSelection(2, false);
    {
        tWindowLock lock(mPage->Mutex());
        mPage->OnFieldEnter(tTrailsPage::kList);
    }
    Drain();
    tEditTrailPage* edit = LastPushed<tEditTrailPage>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Trail(), third);
    edit->HandleEvent(kEventOpen);
    // Moved back to row 0, so that row 2 at the end can only come from the trail Edit Trail
    // reported.
    list->SetSelection(0, false);
    {
        tWindowLock lock(edit->Mutex());
        edit->Close();
    }
    // The report takes effect when the list page reloads its settings, not at the moment Edit
    // Trail closes.
    mPage->HandleEvent(kEventReloadSettings);
    EXPECT_EQ(Page().SelectedRow(), 2);
}

}  // namespace
