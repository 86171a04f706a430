/*
 * Swaps the data field held by one entry of a screen group for another field picked from a list.
 * The entry index is taken at construction; InitControls then reads the entry's group, position,
 * size and option and fills the list, with mRowFields linking rows to field ids. The page stores
 * nothing until the first Close, which writes the selected field with that same geometry; without
 * filled rows it stores nothing at all.
 */
#include "pages/mapsetup/CustomizeWindowPage.h"

#include "base/text/TextCatalogue.h"
#include "graphics/controls/ListBoxControl.h"
#include "pages/mapsetup/MapSetupLinks.h"
#include "storage/store/DataStorageClient.h"
#include "windows/groups/GroupManager.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

constexpr tLanguageTexts kFieldsHelp = TranslatedText("Select the data you want shown.");
constexpr tLanguageTexts kTitleText = TranslatedText("Customize Window");

using P = tCustomizeWindowPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type             slot       up         down       left       right      param font pct  x    y    w    h  caption      help
    {kLayoutListBox,   P::kFields, P::kFields, P::kFields, P::kFields, P::kFields, 0,  11,  0,   3,  16, 174, 219, nullptr,     &kFieldsHelp},
    {kLayoutTitle,     P::kTitle,  -1,        -1,        -1,        -1,        0,    11,  0,   0,   0,   0,   0, &kTitleText, nullptr},
};
// clang-format on

// Data fields are application windows whose id is the field id.
constexpr int32_t kFieldWindowCategory = 0;

}  // namespace

// mEntry is fixed here and later used both to read the entry and to remove it, so a change of the
// active window meanwhile does not redirect the edit.
tCustomizeWindowPage::tCustomizeWindowPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language),
      mEntry(GroupManager().GetActiveWindowIndex()) {}

tRefPtr<tWindow> tCustomizeWindowPage::Make(const tWindowArgs& args) {
    return MakeRef<tCustomizeWindowPage>(args);
}

std::span<const tWindowLayoutRecord> tCustomizeWindowPage::LayoutTable() { return kLayout; }

void tCustomizeWindowPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tCustomizeWindowPage::InitControls() {
    mDateKnown = MapSetupLinks().DateKnown();
    tDataStorageClient store(&mOwner);
    store.GetCurrentGroup(&mMode);
    if (store.GetGroupActiveWindow(mMode, &mGroup) != 0) mGroup = -1;
    tWindowKey shown{-1, -1};
    store.ReadGroupSlotItem(mMode, mGroup, mEntry, &shown, &mLeft, &mTop, &mWidth, &mHeight,
                            &mOption);
    auto* list = dynamic_cast<tListBoxControl*>(mSlots[kFields].get());
    if (!list) return;
    list->Clear();
    mRowCount = 0;
    // Row 0 stays selected when the entry shows something other than a data field, or a field that
    // is not offered here.
    int16_t selected = 0;
    for (int32_t id = kFirstDataField; id <= kLastDataField; ++id) {
        if (!DataFieldAvailable(id, mGroup, 0, 0, 0, kPlace, mDateKnown)) continue;
        list->AddItem(tString(DataFieldDef(id).name[mLanguage]), true);
        if (shown.mCategory == kFieldWindowCategory && shown.mWindowId == id) selected = mRowCount;
        // Skipped fields get no row, so a row number is not an id offset: if the second id is
        // unavailable, row 1 holds the third.
        mRowFields[mRowCount++] = id;
    }
    list->SetSelection(selected, true);
    // The list takes the arrow keys at once.
    list->SetEditing(true);
    mEditing = 1;
}

void tCustomizeWindowPage::OnExitKey(bool pressed) {
    if (!pressed) Close();
}

void tCustomizeWindowPage::Close() {
    // Read before the base call, since afterwards it could not tell a first close from a repeated
    // one, and the swap must run once.
    const bool first = !mCloseRequested;
    tWindow::Close();
    if (!first) return;
    const auto* list = dynamic_cast<const tListBoxControl*>(mSlots[kFields].get());
    if (!list || list->mSelection < 0 || list->mSelection >= mRowCount) return;
    tDataStorageClient store(&mOwner);
    const tWindowKey key{kFieldWindowCategory, mRowFields[list->mSelection]};
    uint16_t added = 0;
    // The new entry is added before the old one is removed, so when the add fails the old entry
    // stays in place.
    if (store.AddGroupSlotItem(mMode, mGroup, key, mLeft, mTop, mWidth, mHeight, mOption,
                               &added) != 0)
        return;
    store.RemoveGroupSlotItem(mMode, mGroup, mEntry);
    store.SaveGroupSlot(mMode, mGroup);
    tGroupManagerClient manager(mOwner);
    manager.PostSelectGroup(mMode, mGroup);
    manager.PostBeginWindowChoice(mLeft, mTop);
}
