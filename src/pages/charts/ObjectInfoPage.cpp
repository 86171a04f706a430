/*
 * Lists the chart objects of a picked item and shows the lines of the selected one. The base
 * page's InitControls drives it: Load fetches the groups into mInfo, ShowEmptyList runs when there
 * are none, and ShowDetails follows in both cases and again on each list change. A control with
 * nothing to show is closed to ENT.
 */
#include "pages/charts/ObjectInfoPage.h"

#include <algorithm>

#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "graphics/controls/ListBoxControl.h"
#include "graphics/controls/TextView.h"
#include "pages/charts/ChartInfoSource.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kObjectsText = TranslatedText("Objects");
constexpr tLanguageTexts kPropertiesText = TranslatedText("Properties");
constexpr tLanguageTexts kTitleText = TranslatedText("Object Information");

using P = tChartInfoListPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type            slot         up       down        left        right       param font pct x   y    w    h  caption           help
    {kLayoutListBox,  P::kList,    P::kList, P::kDetails, P::kList,    P::kList,    0, 11, 0, 6,  14, 169, 113, &kObjectsText,    nullptr},
    {kLayoutTextView, P::kDetails, P::kList, P::kDetails, P::kDetails, P::kDetails, 0, 11, 0, 4, 132, 169, 102, &kPropertiesText, nullptr},
    {kLayoutTitle,    P::kTitle,   -1,       -1,          -1,          -1,          0, 11, 0, 0,   0,   0,   0, &kTitleText,      nullptr},
};
// clang-format on

constexpr tUiText kNoObjects = TranslatedText("No Objects Available");
constexpr int32_t kTextFont = 10;

// A control ENT does not enter.
void _Closed(tControl& control) {
    control.mEnabled = false;
    control.mInteractive = false;
}

}  // namespace

tObjectInfoPage::tObjectInfoPage(const tRefPtr<tWindow>& parent, const tCountedHandle& item)
    : tChartInfoListPage(parent, kKey, 1, item, kLayout) {}

void tObjectInfoPage::Open(const tRefPtr<tWindow>& parent, const tCountedHandle& item) {
    // The reference is not kept, so the caller gets no handle on the page.
    MakeRef<tObjectInfoPage>(parent, item);
}

std::span<const tWindowLayoutRecord> tObjectInfoPage::LayoutTable() { return kLayout; }

void tObjectInfoPage::Load() { ChartPointObjects(mItem, &mInfo); }

void tObjectInfoPage::ShowEmptyList() {
    auto* list = dynamic_cast<tListBoxControl*>(mSlots[kList].get());
    if (list == nullptr) return;
    // This row is text without a group behind it: GroupCount stays 0, so SelectedGroup returns
    // null even if the list selects the row.
    list->AddItem(UiText(kNoObjects, mLanguage), true);
    _Closed(*list);
}

void tObjectInfoPage::ShowDetails() {
    auto* view = dynamic_cast<tTextView*>(mSlots[kDetails].get());
    if (view == nullptr) return;
    view->Clear();
    view->mTextFont = kTextFont;
    view->SetHorizontalScrollAllowed(false);
    view->SetVerticalScrollAllowed(true);
    const tInfoGroup* group = SelectedGroup();
    // The smaller of the stated and the stored line count: 6 stated with 4 stored shows 4.
    const int32_t count =
        group != nullptr ? std::min<int32_t>(group->mLineCount, group->mLines.Count()) : 0;
    if (count == 0) {
        view->AddText(tString(), true, 0);
        _Closed(*view);
        return;
    }
    // Undoes _Closed, since an earlier group without lines may have shut the view; otherwise it
    // would stay shut for this group.
    view->mEnabled = true;
    view->mInteractive = true;
    for (int32_t i = 0; i < count; ++i) view->AddText(group->mLines[i], true, 0);
}
