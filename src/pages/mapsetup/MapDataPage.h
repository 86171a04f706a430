// "Map Data": what the current map window draws: the background map's detail, pop-up
// information, boundaries, grey land, range rings, the grid and the vector chart of the card
// (Map Choice, listed by the charts' titles). Every change is stored at once (records 29 to 32,
// to both map windows while they are linked); a new chart choice asks the Database to rescan.
// The list is rebuilt on every storage change (event 26).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "map/settings/MapDataChoice.h"
#include "map/settings/MapSettingsRecords.h"
#include "plotter/view/MapWindowSettings.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tMapDataPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2044};
    enum tSlot : int16_t {
        kDetail = 0,
        kPopup = 1,
        kBoundaries = 2,
        kLandFill = 3,
        kRangeRings = 4,
        kGrid = 5,
        kMapChoice = 6,
        kTitle = 7,
    };
    static constexpr int16_t kSlotCount = 8;
    // Map Choice keeps at most this many entries, the first being the unit's own maps; chart
    // files beyond them are not listed.
    static constexpr int32_t kMaxChoices = 5120;
    static constexpr int32_t kStorageEvent = 26;

    explicit tMapDataPage(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    static tRefPtr<tWindow> Make(const tWindowArgs& args);

    void Close() override;
    void OnControlChanged(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;
    void OnEvent(int32_t event) override;

    // Reads the records of the current map window and fills every control.
    void Fill();
    int16_t MapWindow() const { return mMapWindow; }
    // The chart file names behind the Map Choice entries (entry 0 unused).
    const std::vector<tString>& ChartNames() const { return mChartNames; }

private:
    void _FillChoices();
    bool _Checked(int16_t slot) const;
    void _SetChecked(int16_t slot, bool on);

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    int16_t mMapWindow = 0;
    tMapDataChoice mChoice;
    tMapObjectOptions mOptions;
    tMapWindowSettings mSettings;
    std::vector<tString> mChartNames;
};
