/*
 * Shows the stored trails in a column list sorted by name, and leads from a selector and from the
 * list rows to the pages that edit them. _Fill rebuilds mEntries and the list rows together from
 * the data store, so a row number is also an index into mEntries, which OnFieldEnter relies on. A
 * trail to select is handed over in mTrailToSelect with mSelect as its flag, and ReloadSettings
 * uses the flag up. The arrow keys are overridden so that focus can pass between the selector and
 * the top of the list.
 */
#include "pages/trails/TrailsPage.h"

#include <algorithm>
#include <string>

#include "base/text/Char16.h"
#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "events/generator/EventGenerator.h"
#include "graphics/controls/ColumnList.h"
#include "graphics/controls/SelectorControl.h"
#include "map/settings/MapSettingsRecords.h"
#include "pages/trails/EditTrailPage.h"
#include "pages/trails/TrailOptionsPage.h"
#include "pages/trails/TrailPageLinks.h"
#include "storage/store/DataStorageClient.h"
#include "windows/base/MessageBox.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kEmptyText = NeutralText("");
constexpr tLanguageTexts kTitleText = TranslatedText("Trails");

using P = tTrailsPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type              slot        up          down      left        right       param font pct x   y    w    h  caption      help
    {kLayoutSelector,   P::kActions, P::kActions, P::kList, P::kActions, P::kActions, 1,  11,  0, 3, 15, 175,  23, &kEmptyText, nullptr},
    {kLayoutColumnList, P::kList,    P::kActions, P::kList, P::kList,    P::kList,    1,  11,  0, 3, 41, 174, 196, &kEmptyText, nullptr},
    {kLayoutTitle,      P::kTitle,   -1,          -1,       -1,          -1,          0,  11,  0, 0,  0,   0,   0, &kTitleText, nullptr},
};
// clang-format on

constexpr tUiText kTrailOptionsText = TranslatedText("Trail Options");
constexpr tUiText kNewTrailText = TranslatedText("New Trail");
constexpr tUiText kDeleteAllText = TranslatedText("Delete All");
constexpr tUiText kNoTrails = TranslatedText("(No trails)");
constexpr tUiText kPoint = TranslatedText("Pt");
constexpr tUiText kPoints = TranslatedText("Pts");
constexpr tUiText kNotice = TranslatedText("Notice");
constexpr tUiText kCategoryOff = NeutralText(
    "The trail category is turned off on the map. To see any trails on the map, you must turn "
    "on the category in the Map Categories menu.");
constexpr tUiText kWarning = TranslatedText("Warning");
constexpr tUiText kDeleteAllQuestion = TranslatedText("Delete all trails?");
constexpr tUiText kYes = TranslatedText("Yes");
constexpr tUiText kNo = TranslatedText("No");

constexpr int32_t kListFont = 11;
constexpr int32_t kNoticeSymbol = 70;
constexpr int32_t kQuestionSymbol = 72;
// These follow the order in which kYes and kNo are handed to ShowMessageBox; swapping the buttons
// means swapping the values.
constexpr int16_t kAnswerYes = 1;
constexpr int16_t kAnswerNo = 2;
constexpr int32_t kUserDataChangedEvent = 34;
constexpr int32_t kSystemSymbolSet = 0;
constexpr int32_t kNoSymbol = -1;

}  // namespace

std::span<const tWindowLayoutRecord> tTrailsPage::LayoutTable() { return kLayout; }

tTrailsPage::tTrailsPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 1, args.owner, args.mutex, args.context,
              args.manager, args.language) {}

tRefPtr<tWindow> tTrailsPage::Make(const tWindowArgs& args) { return MakeRef<tTrailsPage>(args); }

// A null page or a window of another type fails the cast and is ignored. The trail and its flag
// are set under the page's mutex, so that a holder of that lock does not see one without the
// other.
void tTrailsPage::SetTrailToSelect(const tRefPtr<tWindow>& page, uint16_t trail) {
    auto* trails = dynamic_cast<tTrailsPage*>(page.Get());
    if (!trails) return;
    tWindowLock lock(trails->Mutex());
    trails->mTrailToSelect = trail;
    trails->mSelect = 1;
}

// The page owns the arrays of controls and focus neighbours. The base gets their addresses and
// size before BuildControls works through the layout table.
void tTrailsPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tTrailsPage::InitControls() {
    tMapObjectOptions options;
    LoadMapObjectOptions(&mOwner, 0, &options);
    // Just a notice: the page is set up and the list filled whether or not the map shows trails.
    if (!options.options[kShowTrails])
        ShowMessageBox(tRefPtr<tWindow>(this), UiText(kNotice, mLanguage),
                       UiText(kCategoryOff, mLanguage), kNoticeSymbol, 0, 1, 0, tString());
    if (auto* selector = dynamic_cast<tSelectorControl*>(mSlots[kActions].get())) {
        selector->Clear();
        selector->AddChoice(UiText(kTrailOptionsText, mLanguage), true);
        selector->AddChoice(UiText(kNewTrailText, mLanguage), true);
        selector->AddChoice(UiText(kDeleteAllText, mLanguage), true);
        selector->mConfirmOnEnter = true;
    }
    if (auto* list = dynamic_cast<tColumnList*>(mSlots[kList].get())) list->mConfirmOnEnter = true;
    // A trail handed over by SetTrailToSelect before this point wins; otherwise the first fill
    // selects the trail that is being recorded. With no active trail the value is 0xFFFF.
    if (!mSelect) {
        mTrailToSelect = TrailPageLinks().ActiveTrail();
        mSelect = 1;
    }
    ReloadSettings();
    // The page starts on the selector, with a full press and release of ENTER sent through the
    // base handling as if the user had made it.
    mFocus = kActions;
    tWindow::OnEnterKey(true);
    tWindow::OnEnterKey(false);
}

// The request to select a trail is good for one fill. Later reloads keep the row the user is on.
void tTrailsPage::ReloadSettings() {
    _Fill(mSelect != 0, mTrailToSelect);
    mSelect = 0;
}

void tTrailsPage::_Fill(bool select, uint16_t trail) {
    auto* list = dynamic_cast<tColumnList*>(mSlots[kList].get());
    if (!list) return;
    tDataStorageClient store(&mOwner);
    uint16_t count = 0;
    store.GetTrailCount(&count);
    mTrailCount = static_cast<int16_t>(count);
    // Scroll position and selection are read before Clear so that they can be put back once the
    // rows are rebuilt.
    const int32_t top = list->mTopRow;
    const int32_t selected = list->mSelection;
    list->Clear();
    // With no trails the list holds one text row that has no entry behind it, so it is made
    // non-interactive and any editing on it is ended.
    list->mInteractive = count > 0;
    if (count == 0) {
        list->AddColumn(0, 0, 460, kListFont, nullptr, nullptr, nullptr);
        list->AddTextCell(0, UiText(kNoTrails, mLanguage), true);
        list->EndEditing();
        if (mFocus == kList) mEditing = 0;
        mEntries.clear();
        return;
    }
    // Read once ahead of the loop, so that every row is compared with the same value and at most
    // one trail number can match.
    const uint16_t active = TrailPageLinks().ActiveTrail();
    mEntries.clear();
    for (int16_t i = 0; i < static_cast<int16_t>(count); ++i) {
        tTrailListEntry entry;
        store.GetTrailIndexAt(i, &entry.trail);
        const int16_t slot = static_cast<int16_t>(entry.trail);
        store.ReadTrailName(slot, &entry.name);
        store.GetTrailPointCount(slot, &entry.points);
        store.GetTrailVisible(slot, &entry.visible);
        entry.active = entry.trail == active ? 1 : 0;
        mEntries.push_back(entry);
    }
    // Equal names stay in the order the store gave them, so rows do not swap places between
    // reloads. The sort must come before the rows are added, since rows and entries share their
    // index.
    std::stable_sort(mEntries.begin(), mEntries.end(),
                     [](const tTrailListEntry& a, const tTrailListEntry& b) {
                         return a.name.CompareNatural(b.name) < 0;
                     });
    list->AddColumn(0, 0, 11, kListFont, nullptr, nullptr, nullptr);
    list->AddColumn(0, 12, 83, kListFont, nullptr, nullptr, nullptr);
    list->AddColumn(0, 84, 144, kListFont, nullptr, nullptr, nullptr);
    list->AddColumn(1, 145, 170, kListFont, nullptr, nullptr, nullptr);
    list->mColumns[3].alignRight = true;
    for (const tTrailListEntry& entry : mEntries) {
        list->AddTextCell(0, entry.visible ? tString(tChar16::Make(kVisibleMark)) : tString(),
                          true);
        list->AddTextCell(1, entry.name, true);
        // The unit is singular for exactly one point: 1 gives "1 Pt", while 0 gives "0 Pts" and 25
        // gives "25 Pts".
        tString points((std::to_string(entry.points) + " ").c_str());
        points += UiText(entry.points == 1 ? kPoint : kPoints, mLanguage);
        list->AddTextCell(2, points, true);
        list->AddSymbolCell(3, kSystemSymbolSet, entry.active ? kActiveSymbol : kNoSymbol);
    }
    const int32_t last = static_cast<int32_t>(mEntries.size()) - 1;
    // The old row is the fallback when no selection is asked for or the wanted trail is not in the
    // list. A wanted trail that sorted into third place gives row 2.
    int32_t row = selected;
    if (select)
        for (int32_t i = 0; i <= last; ++i)
            if (mEntries[i].trail == trail) row = i;
    // The list may have shrunk since the old values were read: with row 4 selected and three
    // trails left, last is 2 and the selection becomes 2. The early return for an empty store
    // keeps last at 0 or above, which std::clamp needs.
    list->ScrollTo(std::clamp(top, 0, last));
    list->SetSelection(std::clamp(row, 0, last), false);
}

int32_t tTrailsPage::SelectedRow() const {
    const auto* list = dynamic_cast<const tColumnList*>(mSlots[kList].get());
    if (!list || mEntries.empty()) return -1;
    return list->mSelection;
}

void tTrailsPage::OnFieldEnter(int16_t slot) {
    const tRefPtr<tWindow> self(this);
    if (slot == kList) {
        const int32_t row = SelectedRow();
        // Covers the "(No trails)" row, for which SelectedRow gives -1, and a list selection
        // beyond the entries.
        if (row < 0 || row >= static_cast<int32_t>(mEntries.size())) return;
        MakeRef<tEditTrailPage>(self, mEntries[row].trail);
        return;
    }
    if (slot != kActions) return;
    const auto* selector = dynamic_cast<const tSelectorControl*>(mSlots[kActions].get());
    if (!selector) return;
    switch (selector->mIndex) {
        case kTrailOptions:
            MakeRef<tTrailOptionsPage>(self);
            return;
        case kNewTrail:
            MakeRef<tEditTrailPage>(self, tEditTrailPage::kNewTrail);
            return;
        case kDeleteAll:
            ShowMessageBox(self, UiText(kWarning, mLanguage), UiText(kDeleteAllQuestion, mLanguage),
                           kQuestionSymbol, 0, 1, kAnswerNo, UiText(kYes, mLanguage),
                           UiText(kNo, mLanguage));
            return;
        default:
            return;
    }
}

// The trails go first, then the recorder's target is cleared, as the trail it named no longer
// exists. The -1 saved here is the 0xFFFF that ActiveTrail() reports for none. The refill then
// finds an empty store, and the event is posted after the data has changed.
void tTrailsPage::OnMessageBoxAnswer(int16_t answer) {
    if (answer != kAnswerYes) return;
    tDataStorageClient(&mOwner).DeleteAllTrails();
    TrailPageLinks().SaveActiveTrail(&mOwner, -1);
    _Fill(false, 0);
    EventGenerator().PostEvent(kUserDataChangedEvent);
    Invalidate();
}

// Each key is sent as a press and a release, calling the base versions by name; the overrides
// below would call _Walk again or close the page.
void tTrailsPage::_Walk(bool down) {
    tWindow::OnExitKey(true);
    tWindow::OnExitKey(false);
    if (down) {
        tWindow::OnDownKey(true);
        tWindow::OnDownKey(false);
    } else {
        tWindow::OnUpKey(true);
        tWindow::OnUpKey(false);
    }
    tWindow::OnEnterKey(true);
    tWindow::OnEnterKey(false);
}

void tTrailsPage::OnUpKey(bool pressed) {
    if (pressed && mFocus == kList) {
        const auto* list = dynamic_cast<const tColumnList*>(mSlots[kList].get());
        // On the top row Up leaves the list for the selector. On lower rows the base handles the
        // key.
        if (list && list->mSelection == 0) return _Walk(false);
    }
    tWindow::OnUpKey(pressed);
}

void tTrailsPage::OnDownKey(bool pressed) {
    // Down on the selector enters the list instead of reaching the base. With no entries to enter,
    // both press and release are dropped.
    if (mFocus == kActions) {
        if (pressed && !mEntries.empty()) _Walk(true);
        return;
    }
    tWindow::OnDownKey(pressed);
}

// The page closes on the release, so the press can still be handled by the base first.
void tTrailsPage::OnExitKey(bool pressed) {
    if (pressed)
        tWindow::OnExitKey(true);
    else
        Close();
}

void tTrailsPage::Close() {
    // Once a close has been requested, further calls stop here and post no second display refresh.
    if (mCloseRequested) return;
    tWindow::Close();
    tGroupManagerClient(mOwner).PostRefreshDisplay();
}
