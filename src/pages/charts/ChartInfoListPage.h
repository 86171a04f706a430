// The common body of the chart information pages: a list of group headings over a text view
// with the lines of the selected group, both filled from the chart host's list of a picked
// item when the page opens.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kernel/memory/CountedHandle.h"
#include "map/charts/StationInfo.h"
#include "windows/base/Window.h"

class tChartInfoListPage : public tWindow {
public:
    enum tSlot : int16_t { kList = 0, kDetails = 1, kTitle = 2 };
    static constexpr int16_t kSlotCount = 3;

    void CreateControls() override;
    void InitControls() override;
    void OnControlChanged(int16_t slot) override;

    const tStationInfo& Info() const { return mInfo; }

protected:
    tChartInfoListPage(const tRefPtr<tWindow>& parent, const tWindowKey& key, uint8_t centred,
                       const tCountedHandle& item, std::span<const tWindowLayoutRecord> layout);

    // Fetches the list into mInfo.
    virtual void Load() = 0;
    // The empty list's one entry; with no groups the page also shows no selection.
    virtual void ShowEmptyList() = 0;
    // The details of the selected group, or of none.
    virtual void ShowDetails() = 0;

    // The group at the list's selection; null with no groups.
    const tInfoGroup* SelectedGroup() const;
    int32_t GroupCount() const;

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tCountedHandle mItem;
    tStationInfo mInfo;
    std::span<const tWindowLayoutRecord> mLayout;
};
