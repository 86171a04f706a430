/*
 * Fills a list with group headings and a second control with the lines of the selected group.
 * InitControls empties mInfo, lets the derived page's Load refill it, builds the list and calls
 * ShowDetails. A later change in the list reaches ShowDetails again through OnControlChanged.
 * CreateControls has to run first, since the list is looked up in mSlots.
 */
#include "pages/charts/ChartInfoListPage.h"

#include <algorithm>

#include "graphics/controls/ListBoxControl.h"

tChartInfoListPage::tChartInfoListPage(const tRefPtr<tWindow>& parent, const tWindowKey& key,
                                       uint8_t centred, const tCountedHandle& item,
                                       std::span<const tWindowLayoutRecord> layout)
    : tWindow(parent, key, tWindowRect{0, 0, 180, 240}, centred), mItem(item), mLayout(layout) {}

void tChartInfoListPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(mLayout.data());
}

// The count in mValues[2] is held between 0 and the groups present, so a count of 5 with 3 groups
// gives 3 and indexing mGroups stays in range.
int32_t tChartInfoListPage::GroupCount() const {
    return std::clamp(mInfo.mValues[2], 0, mInfo.mGroups.Count());
}

const tInfoGroup* tChartInfoListPage::SelectedGroup() const {
    const auto* list = dynamic_cast<const tListBoxControl*>(mSlots[kList].get());
    if (list == nullptr || list->mSelection < 0 || list->mSelection >= GroupCount()) return nullptr;
    return &mInfo.mGroups[list->mSelection];
}

void tChartInfoListPage::InitControls() {
    auto* list = dynamic_cast<tListBoxControl*>(mSlots[kList].get());
    if (list == nullptr) return;
    mInfo.Clear();
    Load();
    list->Clear();
    if (GroupCount() == 0) {
        ShowEmptyList();
    } else {
        for (int32_t i = 0; i < GroupCount(); ++i) list->AddItem(mInfo.mGroups[i].mHeading, true);
        list->SetSelection(0, false);
    }
    ShowDetails();
}

void tChartInfoListPage::OnControlChanged(int16_t slot) {
    if (slot != kList) return;
    ShowDetails();
    Invalidate();
}
