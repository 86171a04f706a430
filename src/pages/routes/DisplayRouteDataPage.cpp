/*
 * Builds a list box dialog from a layout table and moves one number between the stored setting and
 * the list. InitControls selects the row whose index equals the stored value, and Close writes the
 * selected row back. Enter on the list does nothing but call Close, so every way out that reaches
 * Close stores the choice as well.
 */
#include "pages/routes/DisplayRouteDataPage.h"

#include <algorithm>

#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "graphics/controls/ListBoxControl.h"
#include "pages/routes/RouteDataDisplay.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kEmptyText = NeutralText("");
constexpr tLanguageTexts kTitleText = TranslatedText("Display Route Data");

using P = tDisplayRouteDataPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type           slot         up  down left right param font pct x  y   w    h   caption      help
    {kLayoutListBox, P::kChoices, -1, -1,  -1,  -1,   1,    11,  0,  3, 16, 175, 87, &kEmptyText, nullptr},
    {kLayoutTitle,   P::kTitle,   -1, -1,  -1,  -1,   0,    11,  0,  0, 0,  0,   0,  &kTitleText, nullptr},
};
// clang-format on

// In the order of the stored values.
constexpr tUiText kChoiceTexts[kRouteDataChoices] = {
    TranslatedText("None"),
    TranslatedText("Total Dist/Brg"),
    TranslatedText("Leg Dist/Brg"),
    TranslatedText("Travel Time (ETE)"),
    TranslatedText("Arrival Time (ETA)"),
};

}  // namespace

tDisplayRouteDataPage::tDisplayRouteDataPage(const tRefPtr<tWindow>& parent)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 107}, 1) {}

std::span<const tWindowLayoutRecord> tDisplayRouteDataPage::LayoutTable() { return kLayout; }

void tDisplayRouteDataPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tDisplayRouteDataPage::InitControls() {
    auto* list = dynamic_cast<tListBoxControl*>(mSlots[kChoices].get());
    if (!list) return;
    list->Clear();
    for (const tUiText& text : kChoiceTexts) list->AddItem(UiText(text, mLanguage), true);
    list->SetSelection(static_cast<int16_t>(ReadRouteDataDisplay(&mOwner)), true);
    list->mConfirmOnEnter = true;
}

void tDisplayRouteDataPage::OnFieldEnter(int16_t slot) {
    if (slot == kChoices) Close();
}

void tDisplayRouteDataPage::Close() {
    // Once a close has been requested, further calls neither write the setting nor post another
    // refresh.
    if (mCloseRequested) return;
    // The clamp keeps the stored value a valid row: a selection of -1 is stored as 0, and one past
    // the end as the last choice.
    if (auto* list = dynamic_cast<tListBoxControl*>(mSlots[kChoices].get()))
        WriteRouteDataDisplay(&mOwner,
                              std::clamp<int32_t>(list->mSelection, 0, kRouteDataChoices - 1));
    // Posted after the write, so that a page reloading on the refresh reads the new choice.
    tGroupManagerClient(mOwner).PostRefreshDisplay();
    tWindow::Close();
}
