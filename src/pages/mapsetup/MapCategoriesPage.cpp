/*
 * Runs one page in two modes over a list of categories and a selector of subcategories. Rebuild is
 * the centre: it empties both controls, reads the stored flags again, refills mRowNames and
 * mSubNames beside them and restores the position. Up and down move the list and rebuild; left and
 * right only change the selector. Activate uses the two name lists to turn row and choice back
 * into store keys, then toggles a stored flag or, in the chooser, opens the Find By page.
 */
#include "pages/mapsetup/MapCategoriesPage.h"

#include <algorithm>

#include "base/text/Char16.h"
#include "base/text/TextCatalogue.h"
#include "graphics/controls/ColumnList.h"
#include "graphics/controls/SelectorControl.h"
#include "map/settings/MapSettingsRecords.h"
#include "pages/mapsetup/MapSetupLinks.h"
#include "storage/store/DataStorageClient.h"
#include "windows/base/MessageBox.h"
#include "windows/registry/WindowManagerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kListText = TranslatedText("Category");
constexpr tLanguageTexts kSelectorText = TranslatedText("Subcategory");
constexpr tLanguageTexts kTitleText = NeutralText("");

constexpr tUiText kFixedRows[] = {TranslatedText("My Waypoints"), TranslatedText("My Icons"),
                                  TranslatedText("My Trails")};
constexpr tUiText kOnOff = TranslatedText("Category On/Off");
constexpr tUiText kEntireCategory = TranslatedText("Entire Category");
constexpr tUiText kNames = TranslatedText("Names");
constexpr tUiText kSymbols = TranslatedText("Symbols");
constexpr tUiText kErrorTitle = TranslatedText("Error");
constexpr tUiText kNoCategories = TranslatedText("No map categories found.");
constexpr int32_t kErrorIcon = 71;

using P = tMapCategoriesPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type               slot          up            down          left          right         param font pct  x    y    w    h  caption          help
    {kLayoutColumnList,  P::kList,     P::kList,     P::kList,     P::kList,     P::kList,     0,    11,  0,   3,   4, 174, 190, &kListText,      nullptr},
    {kLayoutTitle,       P::kTitle,    -1,           -1,           -1,           -1,           0,    11,  0,   0,   0,   0,   0, &kTitleText,     nullptr},
    {kLayoutSelector,    P::kSelector, P::kSelector, P::kSelector, P::kSelector, P::kSelector, 0,    11,  0,   5, 197, 170,  39, &kSelectorText,  nullptr},
};
// clang-format on

constexpr int32_t kListFont = 11;
constexpr int16_t kMarkRight = 11;
constexpr int16_t kNameLeft = 12;
constexpr int16_t kNameRight = 171;
// Categories hidden unless the interface variant of record 26 is this one.
constexpr int32_t kAviationVariant = 2;
const tString kAviation("Aviation");
const tString kRunwayExtensions("Runway Extensions");

// The remembered {selected row, top row} of the browser (0) and the chooser (1).
struct tRememberedRow {
    int32_t selected = 0;
    int32_t top = 0;
};
// Kept outside the page, so the values outlive it and are shared by successive pages of the same
// mode. Rebuild writes them; Close does not.
tRememberedRow gRemembered[2];

tString _Mark() { return tString(tChar16::Make(0x80)); }
tString _Marked(bool on, const tString& text) { return on ? _Mark() + text : text; }

// The option of record 31 behind a fixed row and its selector choice.
int32_t _FixedOption(int32_t row, int16_t choice) {
    switch (row) {
        case P::kWaypointsRow:
            // Choices 1 and 2 follow the order in which _FillSelector adds Names and Symbols;
            // changing it there alone would toggle the wrong option. Choice 0 is the whole layer,
            // which Rebuild also asks for when it marks the row.
            return choice == 1 ? kShowWaypointNames : choice == 2 ? kShowWaypointSymbols
                                                                  : kShowWaypoints;
        case P::kIconsRow:
            return kShowIcons;
        default:
            return kShowTrails;
    }
}

}  // namespace

tMapCategoriesPage::tMapCategoriesPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 1, args.owner, args.mutex, args.context,
              args.manager, args.language),
      mChooser(SameWindowKey(args.key, kChooserKey)) {}

tMapCategoriesPage::tMapCategoriesPage(const tRefPtr<tWindow>& parent,
                                       const tPointRequest& request, int32_t flag)
    : tWindow(parent, kChooserKey, tWindowRect{0, 0, 180, 240}, 1),
      mChooser(true),
      mRequest(request),
      mFlag(flag) {}

tRefPtr<tWindow> tMapCategoriesPage::Make(const tWindowArgs& args) {
    return MakeRef<tMapCategoriesPage>(args);
}

void tMapCategoriesPage::MakeChild(const tRefPtr<tWindow>& parent, const tPointRequest& request,
                                   int32_t flag) {
    MakeRef<tMapCategoriesPage>(parent, request, flag);
}

void tMapCategoriesPage::ResetRememberedRows() {
    gRemembered[0] = tRememberedRow();
    gRemembered[1] = tRememberedRow();
}

std::span<const tWindowLayoutRecord> tMapCategoriesPage::LayoutTable() { return kLayout; }

void tMapCategoriesPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

tColumnList* tMapCategoriesPage::List() const {
    return dynamic_cast<tColumnList*>(mSlots[kList].get());
}

tSelectorControl* tMapCategoriesPage::Selector() const {
    return dynamic_cast<tSelectorControl*>(mSlots[kSelector].get());
}

void tMapCategoriesPage::InitControls() {
    mFirstRebuild = true;
    mFocus = kList;
}

void tMapCategoriesPage::AfterOpen() {
    tWindow::AfterOpen();
    // Rebuild can show a message box and close the page, so it runs after the base class has done
    // its part of the opening.
    Rebuild();
}

void tMapCategoriesPage::Rebuild() {
    tColumnList* list = List();
    tSelectorControl* selector = Selector();
    if (!list || !selector) return;
    tRememberedRow& remembered = gRemembered[mChooser ? 1 : 0];
    // On the first rebuild the list does not yet hold the user's row, so the remembered one is
    // left alone. Later rebuilds take the row from the list, and must do so before Clear.
    if (!mFirstRebuild) remembered = {list->mSelection, list->mTopRow};
    mFirstRebuild = false;
    const tString previousRow = mSelectorRow;
    const int16_t previousChoice = selector->mIndex;

    tMapObjectOptions options;
    LoadMapObjectOptions(&mOwner, 0, &options);
    list->Clear();
    selector->Clear();
    mRowNames.clear();
    mSubNames.clear();
    mCategoryRows = 0;
    if (mChooser) {
        list->AddColumn(0, 0, kNameRight, kListFont, nullptr, nullptr, nullptr);
    } else {
        list->AddColumn(0, 0, kMarkRight, kListFont, nullptr, nullptr, nullptr);
        list->AddColumn(0, kNameLeft, kNameRight, kListFont, nullptr, nullptr, nullptr);
        for (int32_t row = 0; row < kFixedRowCount; ++row) {
            const bool on = options.options[_FixedOption(row, 0)];
            // A row that is off still gets a cell in column 0, so both columns hold one cell for
            // each row and stay in step with mRowNames.
            list->AddTextCell(0, on ? _Mark() : tString(), true);
            const tString name = UiText(kFixedRows[row], mLanguage);
            list->AddTextCell(1, name, true);
            mRowNames.push_back(name);
        }
    }

    tInterfaceModes modes;
    tWindowManagerClient::LoadInterfaceModes(&modes);
    tDataStorageClient store(&mOwner);
    uint16_t count = 0;
    store.GetCategoryCount(&count);
    for (int16_t position = 0; position < static_cast<int16_t>(count); ++position) {
        tString name;
        uint8_t on = 0, present = 0, offered = 0;
        if (store.GetCategoryAt(position, &name, &on, &present, &offered) != 0) continue;
        if (!present) continue;
        if (name == kAviation && modes.variant != kAviationVariant) continue;
        if (mChooser && !offered) continue;
        if (mChooser) {
            list->AddTextCell(0, name, true);
        } else {
            list->AddTextCell(0, on ? _Mark() : tString(), true);
            list->AddTextCell(1, name, true);
        }
        // Skipped categories make the row differ from the store position, so names serve as keys.
        // If position 1 is absent and the others are listed, browser row 3 holds position 0 and
        // row 4 holds position 2.
        mRowNames.push_back(name);
        ++mCategoryRows;
    }

    const int32_t rows = static_cast<int32_t>(mRowNames.size());
    // The browser has its three fixed rows, so only the chooser can arrive here with nothing to
    // list; it reports that and closes.
    if (rows == 0) {
        mSelectorRow = tString();
        if (mChooser) {
            ShowMessageBox(tRefPtr<tWindow>(this), UiText(kErrorTitle, mLanguage),
                           UiText(kNoCategories, mLanguage), kErrorIcon, 0, 1, 0, tString());
            Close();
        }
        return;
    }
    const int32_t last = rows - 1;
    // The list may have shrunk since the row was remembered. Selection and top row move up by the
    // same amount, which keeps the row's place on the screen: with last 6, selected 9 and top 5
    // become 6 and 2.
    if (remembered.selected > last) {
        remembered.top = std::max(0, remembered.top - (remembered.selected - last));
        remembered.selected = last;
    }
    remembered.selected = std::max(0, remembered.selected);
    const int32_t visible = std::max(1, list->VisibleRows());
    int32_t top = std::min(remembered.top, std::max(0, rows - visible));
    // Keeps the selected row among the visible ones. With 7 rows, 5 visible and row 6 selected,
    // the lower bound is 6 - 5 + 1 = 2, and top 2 shows rows 2 to 6. The floors of 1 for visible
    // and 0 for the selection keep the lower bound from passing the upper one, as std::clamp
    // requires.
    top = std::clamp(top, std::max(0, remembered.selected - visible + 1), remembered.selected);
    list->SetSelection(remembered.selected, false);
    list->ScrollTo(top);
    remembered.top = top;

    const int32_t row = remembered.selected;
    const tString& rowName = mRowNames[static_cast<size_t>(row)];
    _FillSelector(row, rowName == previousRow, previousChoice);
    mSelectorRow = rowName;
    _UpdateHighlight();
}

// Only appends, so the selector and mSubNames must already be empty. Choice 0 stands for the whole
// row, and a subcategory at choice n sits in mSubNames[n - 1]. Icons and trails get choice 0
// alone; the Names and Symbols choices of waypoints have no mSubNames entry, so Activate passes
// their choice number on instead.
void tMapCategoriesPage::_FillSelector(int32_t row, bool sameRow, int16_t previousChoice) {
    tSelectorControl* selector = Selector();
    selector->AddChoice(UiText(mChooser ? kEntireCategory : kOnOff, mLanguage), true);
    const int32_t fixed = mChooser ? 0 : kFixedRowCount;
    if (!mChooser && row == kWaypointsRow) {
        tMapObjectOptions options;
        LoadMapObjectOptions(&mOwner, 0, &options);
        selector->AddChoice(_Marked(options.options[kShowWaypointNames], UiText(kNames, mLanguage)),
                            true);
        selector->AddChoice(
            _Marked(options.options[kShowWaypointSymbols], UiText(kSymbols, mLanguage)), true);
    } else if (row >= fixed) {
        const tString& category = mRowNames[static_cast<size_t>(row)];
        tDataStorageClient store(&mOwner);
        uint16_t count = 0;
        store.GetCategorySubCount(category, &count);
        for (int16_t position = 0; position < static_cast<int16_t>(count); ++position) {
            tString name;
            uint8_t on = 0, present = 0, offered = 0;
            if (store.GetSubcategoryAt(category, position, &name, &on, &present, &offered) != 0)
                continue;
            if (!present || name == kRunwayExtensions) continue;
            if (mChooser && !offered) continue;
            selector->AddChoice(mChooser ? name : _Marked(on, name), true);
            mSubNames.push_back(name);
        }
    }
    // After a toggle the row is the same and the selector stays on its choice; on another row it
    // starts at 0. The range test covers a list that became shorter: old choice 3 with only 3
    // choices left falls back to 0.
    const int16_t choice =
        sameRow && previousChoice >= 0 && previousChoice < selector->mCount ? previousChoice : 0;
    selector->SetSelection(choice);
}

void tMapCategoriesPage::_UpdateHighlight() {
    tSelectorControl* selector = Selector();
    tColumnList* list = List();
    if (!selector || !list) return;
    // Focus is derived from the selector's index, not moved by the keys: index 0 highlights the
    // list, a higher one the selector.
    const bool onSelector = selector->mIndex > 0;
    mFocus = onSelector ? kSelector : kList;
    selector->mFocused = onSelector;
    list->mFocused = !onSelector;
    Invalidate();
}

void tMapCategoriesPage::OnUpKey(bool pressed) {
    tColumnList* list = List();
    if (!list) return;
    list->OnUpKey(pressed);
    // The list has moved by now, so Rebuild remembers the new row and loads its subcategories. A
    // release goes to the list alone.
    if (pressed) Rebuild();
}

void tMapCategoriesPage::OnDownKey(bool pressed) {
    tColumnList* list = List();
    if (!list) return;
    list->OnDownKey(pressed);
    if (pressed) Rebuild();
}

void tMapCategoriesPage::OnLeftKey(bool pressed) {
    if (tSelectorControl* selector = Selector()) selector->OnLeftKey(pressed);
    _UpdateHighlight();
}

void tMapCategoriesPage::OnRightKey(bool pressed) {
    if (tSelectorControl* selector = Selector()) selector->OnRightKey(pressed);
    _UpdateHighlight();
}

void tMapCategoriesPage::OnEnterKey(bool pressed) {
    if (!pressed) Activate();
}

void tMapCategoriesPage::OnWaypointKey(bool pressed) {
    if (!pressed) Activate();
}

void tMapCategoriesPage::OnExitKey(bool pressed) {
    if (!pressed) Close();
}

void tMapCategoriesPage::_ToggleFixedRow(int32_t row, int16_t choice) {
    const int32_t option = _FixedOption(row, choice);
    tMapObjectOptions options;
    LoadMapObjectOptions(&mOwner, 0, &options);
    options.options[option] = !options.options[option];
    SaveMapObjectOptions(&mOwner, 0, options);
    // The new value is copied here rather than flipped again, so both option sets agree afterwards
    // even if they differed before. Loading this one whole keeps its other options.
    tMapObjectOptions second;
    LoadMapObjectOptions(&mOwner, 1, &second);
    second.options[option] = options.options[option];
    SaveMapObjectOptions(&mOwner, 1, second);
}

void tMapCategoriesPage::Activate() {
    tColumnList* list = List();
    tSelectorControl* selector = Selector();
    if (!list || !selector || mRowNames.empty()) return;
    const int32_t row = list->mSelection;
    if (row < 0 || row >= static_cast<int32_t>(mRowNames.size())) return;
    const int16_t choice = selector->mIndex;
    // This refers into mRowNames, which Rebuild clears, so name must not be used after the Rebuild
    // at the end.
    const tString& name = mRowNames[static_cast<size_t>(row)];
    const bool onSubcategory =
        choice > 0 && choice - 1 < static_cast<int32_t>(mSubNames.size());
    if (mChooser) {
        const tString subcategory =
            onSubcategory ? mSubNames[static_cast<size_t>(choice - 1)] : tString();
        MapSetupLinks().OpenFindBy(tRefPtr<tWindow>(this), name, subcategory, onSubcategory,
                                   mRequest);
    } else if (row < kFixedRowCount) {
        _ToggleFixedRow(row, choice);
    } else {
        tDataStorageClient store(&mOwner);
        uint8_t on = 0, present = 0, offered = 0, absent = 0;
        if (onSubcategory) {
            const tString& subcategory = mSubNames[static_cast<size_t>(choice - 1)];
            // The flag is read again from the store and inverted, so the toggle does not rely on
            // the mark last drawn.
            store.GetSubcategoryFlags(name, subcategory, &on, &present, &offered, &absent);
            store.SetSubcategoryFlag1(name, subcategory, on ? 0 : 1);
        } else {
            store.GetCategoryFlags(name, &on, &present, &offered, &absent);
            store.SetCategoryFlag1(name, on ? 0 : 1);
        }
    }
    mChanged = true;
    Rebuild();
}

void tMapCategoriesPage::Close() {
    // mCloseRequested is tested before the base call, so a repeated Close does not save and post
    // again. The categories are saved before the change is announced.
    if (!mCloseRequested && !mChooser && mChanged) {
        tDataStorageClient(&mOwner).SaveCategories();
        MapSetupLinks().CategoriesChanged();
        MapSetupLinks().PostEvent(kCategoriesChangedEvent);
    }
    tWindow::Close();
}
