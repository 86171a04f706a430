/*
 * Lists the places found for a street and shows the chosen one on the map. The page copies the
 * result it is given, so the caller's list may go away once the page is built. ReloadSettings adds
 * one row per item in order, which lets OnFieldEnter use the selected row as an index into the
 * result. No question is asked: ENTER on a row closes the pages at once.
 */
#include "pages/address/StreetsFoundPage.h"

#include <algorithm>

#include "base/text/TextCatalogue.h"
#include "graphics/controls/ColumnList.h"
#include "pages/address/AddressTexts.h"
#include "pages/address/StreetResultActions.h"

namespace {

constexpr tLanguageTexts kEmptyText = NeutralText("");
constexpr tLanguageTexts kTitleText = TranslatedText("Streets Found");

using P = tStreetsFoundPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type              slot       up  down left right param font pct x   y    w    h  caption      help
    {kLayoutColumnList, P::kList,  -1, -1,  -1,  -1,   1,    11,  0, 2, 15, 174, 222, &kEmptyText, nullptr},
    {kLayoutTitle,      P::kTitle, -1, -1,  -1,  -1,   0,    11,  0, 0,  0,   0,   0, &kTitleText, nullptr},
};
// clang-format on

constexpr int32_t kRowFont = 11;
// Larger than the list's width of 174 in kLayout; the rows are added without wrapping.
constexpr int16_t kRowRight = 300;

}  // namespace

tStreetsFoundPage::tStreetsFoundPage(const tRefPtr<tWindow>& parent,
                                     const tStreetResultList& result)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 0), mResult(result) {}

std::span<const tWindowLayoutRecord> tStreetsFoundPage::LayoutTable() { return kLayout; }

tString tStreetsFoundPage::RowText(const tStreetResult& street, int32_t language) {
    return StreetPlaceText(street.mStreet, street.mPlace, street.mPostalCode, language);
}

void tStreetsFoundPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

tColumnList* tStreetsFoundPage::List() const {
    return dynamic_cast<tColumnList*>(mSlots[kList].get());
}

void tStreetsFoundPage::ReloadSettings() {
    tColumnList* list = List();
    if (!list) return;
    list->Clear();
    list->mConfirmOnEnter = true;
    list->AddColumn(0, 0, kRowRight, kRowFont, nullptr, nullptr, nullptr);
    // The smaller of the stated count and the stored items, so 5 stated with 3 stored gives 3
    // rows.
    const int32_t count = std::clamp<int32_t>(mResult.mCount, 0, mResult.mItems.Count());
    for (int32_t i = 0; i < count; ++i) list->AddTextCell(0, RowText(mResult[i], mLanguage), true);
    Invalidate();
}

void tStreetsFoundPage::OnFieldEnter(int16_t slot) {
    const tColumnList* list = List();
    const int32_t count = std::clamp<int32_t>(mResult.mCount, 0, mResult.mItems.Count());
    // The limit must match the one in ReloadSettings; a negative selection or an empty list ends
    // here.
    if (slot != kList || !list || list->mSelection < 0 || list->mSelection >= count) return;
    ShowResultAndClose(*this, mResult[list->mSelection].mPosition);
}
