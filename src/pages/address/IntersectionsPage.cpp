/*
 * Lists street crossings and acts on the one the user picks. The page keeps its own copy of the
 * result, and ReloadSettings turns it into wrapped rows in the same order, so a row's index is
 * also the index of its crossing. ENTER on a row opens an options box; the answer comes back to
 * OnMessageBoxAnswer, which looks the selection up again and either shows the point or starts
 * navigation.
 */
#include "pages/address/IntersectionsPage.h"

#include <algorithm>

#include "base/text/TextCatalogue.h"
#include "graphics/controls/ColumnList.h"
#include "graphics/text/Font.h"
#include "pages/address/AddressTexts.h"
#include "pages/address/StreetResultActions.h"
#include "pages/exits/StreetNameText.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kEmptyText = NeutralText("");
constexpr tLanguageTexts kTitleText = TranslatedText("Intersections");

using P = tIntersectionsPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type              slot       up  down left right param font pct x   y    w    h  caption      help
    {kLayoutColumnList, P::kList,  -1, -1,  -1,  -1,   1,    11,  0, 3, 15, 174, 222, &kEmptyText, nullptr},
    {kLayoutTitle,      P::kTitle, -1, -1,  -1,  -1,   0,    11,  0, 0,  0,   0,   0, &kTitleText, nullptr},
};
// clang-format on

constexpr int16_t kRowHeight = 36;
constexpr int16_t kTextLift = 17;

}  // namespace

tIntersectionsPage::tIntersectionsPage(const tRefPtr<tWindow>& parent,
                                       const tIntersectionResultList& result)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 0), mResult(result) {}

std::span<const tWindowLayoutRecord> tIntersectionsPage::LayoutTable() { return kLayout; }

// Also serves as the destination's name for navigation, so the place and postal code are added in
// RowText instead.
tString tIntersectionsPage::CrossingName(const tIntersectionResult& crossing, int32_t language) {
    return FormatStreetName(crossing.mFirstStreet, language) + tString(" + ") +
           FormatStreetName(crossing.mSecondStreet, language);
}

tString tIntersectionsPage::RowText(const tIntersectionResult& crossing, int32_t language) {
    return CrossingName(crossing, language) + tString(" ") + ShortPlaceText(crossing.mPlace) +
           tString("  ") + crossing.mPostalCode;
}

void tIntersectionsPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

tColumnList* tIntersectionsPage::List() const {
    return dynamic_cast<tColumnList*>(mSlots[kList].get());
}

void tIntersectionsPage::ReloadSettings() {
    tColumnList* list = List();
    if (!list) return;
    // Emptied first, so that a repeated call rebuilds the rows instead of adding to them.
    list->Clear();
    list->mConfirmOnEnter = true;
    list->AddColumn(0, 0, kRowWidth, kRowFont, nullptr, nullptr, nullptr);
    list->mRowHeight = kRowHeight;
    list->mBaselineShift = kTextLift;
    // Held to the items present: a count of 12 with 10 items gives 10 rows, and a negative count
    // gives none.
    const int32_t count = std::clamp<int32_t>(mResult.mCount, 0, mResult.mItems.Count());
    for (int32_t i = 0; i < count; ++i) {
        tString wrapped;
        tScreenSize size{};
        GraphicsWrapText(kRowFont, RowText(mResult[i], mLanguage), kRowWidth, &wrapped, &size);
        list->AddTextCell(0, wrapped, true);
    }
    Invalidate();
}

// Applies the same limit as ReloadSettings, so an accepted selection has both a row and a
// crossing. An empty result gives null for any selection.
const tIntersectionResult* tIntersectionsPage::_Selected() const {
    const tColumnList* list = List();
    const int32_t count = std::clamp<int32_t>(mResult.mCount, 0, mResult.mItems.Count());
    if (!list || list->mSelection < 0 || list->mSelection >= count) return nullptr;
    return &mResult[list->mSelection];
}

void tIntersectionsPage::OnFieldEnter(int16_t slot) {
    if (slot != kList || !_Selected()) return;
    mFindAnswer = kFindAnswer;
    mGoToAnswer = kGoToAnswer;
    ShowSearchOptions(*this);
}

void tIntersectionsPage::OnMessageBoxAnswer(int16_t answer) {
    const tIntersectionResult* selected = _Selected();
    // An answer of 0 is turned away because mFindAnswer and mGoToAnswer are 0 until the options
    // have been shown, and would match it.
    if (!selected || answer == 0) return;
    // Copied because the calls below close this page, which owns mResult.
    const tIntersectionResult crossing = *selected;
    if (answer == mFindAnswer) {
        ShowResultAndClose(*this, crossing.mPosition);
    } else if (answer == mGoToAnswer) {
        GoToResultAndClose(*this, crossing.mPosition, CrossingName(crossing, mLanguage));
    }
}
