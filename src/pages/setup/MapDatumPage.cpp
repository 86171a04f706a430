/*
 * Lets the user pick a map datum from a list whose row numbers are the datum numbers. InitControls
 * loads the coordinate settings and selects the stored row; Close puts the selected row back into
 * the same settings, saves and commits them, and asks for a display refresh.
 */
#include "pages/setup/MapDatumPage.h"

#include "base/text/TextCatalogue.h"
#include "gps/coords/Datum.h"
#include "graphics/controls/ListBoxControl.h"
#include "storage/store/DataStorageClient.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

constexpr tLanguageTexts kNoCaption = NeutralText("");
constexpr tLanguageTexts kTitleText = TranslatedText("Map Datum");

using P = tMapDatumPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type           slot       up       down     left     right    param font pct x   y    w    h  caption      help
    {kLayoutListBox, P::kList,  P::kList, P::kList, P::kList, P::kList, 0, 11, 0, 3, 15, 174, 222, &kNoCaption, nullptr},
    {kLayoutTitle,   P::kTitle, -1,       -1,       -1,       -1,       0, 11, 0, 0,  0,   0,   0, &kTitleText, nullptr},
};
// clang-format on

constexpr int32_t kListFont = 11;

}  // namespace

tMapDatumPage::tMapDatumPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {}

tRefPtr<tWindow> tMapDatumPage::Make(const tWindowArgs& args) {
    return MakeRef<tMapDatumPage>(args);
}

std::span<const tWindowLayoutRecord> tMapDatumPage::LayoutTable() { return kLayout; }

void tMapDatumPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tMapDatumPage::InitControls() {
    auto* list = dynamic_cast<tListBoxControl*>(mSlots[kList].get());
    if (!list) return;
    list->SetRowFont(kListFont);
    // The whole record is kept in mSettings, so that Close can write it back with nothing but the
    // datum replaced.
    LoadCoordinateFormat(&mOwner, &mSettings);
    list->Clear();
    // The datum names are the same in every language.
    for (int32_t row = 0; row < kDatumCount; ++row)
        list->AddItem(tString(DatumRow(row).mName), true);
    // Rows were added in table order from 0, so the stored datum number is also its row. Sorting
    // the list would break this and the reverse step in Close.
    list->SetSelection(static_cast<int16_t>(mSettings.mDatum), true);
}

void tMapDatumPage::Close() {
    // A page that is already closing does not save a second time.
    if (mCloseRequested) return;
    tWindow::Close();
    if (auto* list = dynamic_cast<tListBoxControl*>(mSlots[kList].get()))
        mSettings.mDatum = list->mSelection;
    // Saving comes before the commit and the refresh, since both are meant to act on the new
    // datum.
    SaveCoordinateFormat(&mOwner, mSettings);
    tDataStorageClient(&mOwner).CommitSettingsRecord(kCoordinateSettingsRecord, 0);
    tGroupManagerClient(mOwner).PostRefreshDisplay();
}
