/*
 * Lists the service categories of a port item and shows the services of the selected one. The base
 * page's InitControls calls Load, then ShowEmptyList if no group came, then ShowDetails; list
 * changes call ShowDetails again. Unlike the object page, it takes its title from the fetched data
 * and leaves its controls enabled when there is nothing to show.
 */
#include "pages/charts/PortInfoPage.h"

#include <algorithm>

#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "graphics/controls/ListBoxControl.h"
#include "graphics/controls/TextView.h"
#include "pages/charts/ChartInfoSource.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kCategoriesText = TranslatedText("Service Categories");
constexpr tLanguageTexts kServicesText = TranslatedText("Detailed Services");
constexpr tLanguageTexts kTitleText = TranslatedText("Port Information");

using P = tChartInfoListPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type            slot         up       down        left        right       param font pct x   y    w    h  caption           help
    {kLayoutListBox,  P::kList,    P::kList, P::kDetails, P::kList,    P::kList,    0, 11, 0, 3,  17, 174, 109, &kCategoriesText, nullptr},
    {kLayoutTextView, P::kDetails, P::kList, P::kDetails, P::kDetails, P::kDetails, 0, 11, 0, 3, 137, 174, 100, &kServicesText,   nullptr},
    {kLayoutTitle,    P::kTitle,   -1,       -1,          -1,          -1,          0, 11, 0, 0,   0,   0,   0, &kTitleText,      nullptr},
};
// clang-format on

constexpr tUiText kNoServices = TranslatedText("No Services Available");
constexpr int32_t kTextFont = 10;
constexpr int16_t kLineHeight = 17;

}  // namespace

tPortInfoPage::tPortInfoPage(const tRefPtr<tWindow>& parent, const tCountedHandle& item)
    : tChartInfoListPage(parent, kKey, 0, item, kLayout) {}

void tPortInfoPage::Open(const tRefPtr<tWindow>& parent, const tCountedHandle& item) {
    MakeRef<tPortInfoPage>(parent, item);
}

std::span<const tWindowLayoutRecord> tPortInfoPage::LayoutTable() { return kLayout; }

void tPortInfoPage::Load() {
    // The request comes first because it fills the title copied on the next line.
    ChartStationInfo(mItem, &mInfo);
    mTitle = mInfo.mTitle;
}

void tPortInfoPage::ShowEmptyList() {
    auto* list = dynamic_cast<tListBoxControl*>(mSlots[kList].get());
    if (list == nullptr) return;
    list->AddItem(UiText(kNoServices, mLanguage), true);
    // No row is highlighted.
    list->mSelection = -1;
}

void tPortInfoPage::ShowDetails() {
    auto* view = dynamic_cast<tTextView*>(mSlots[kDetails].get());
    if (view == nullptr) return;
    view->Clear();
    view->mTextFont = kTextFont;
    view->mLineHeight = kLineHeight;
    view->SetHorizontalScrollAllowed(false);
    view->SetVerticalScrollAllowed(true);
    // Without groups the view gets a single empty line.
    if (GroupCount() == 0) {
        view->AddText(tString(), true, 0);
        return;
    }
    const tInfoGroup* group = SelectedGroup();
    // Groups exist but the list's selection is outside them: the view stays empty after the Clear
    // above.
    if (group == nullptr) return;
    // Neither count is relied on alone: 6 stated lines with 4 stored show 4, so the loop does not
    // read past mLines.
    const int32_t count = std::min<int32_t>(group->mLineCount, group->mLines.Count());
    for (int32_t i = 0; i < count; ++i) view->AddText(group->mLines[i], true, 0);
}
