// "Map Datum": the datum of every position shown and entered (record 17), chosen from the 192
// rows of the datum table. The choice is stored, committed and shown everywhere when the page
// closes, even when it did not change.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "gps/coords/CoordinateSettings.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tMapDatumPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2005};
    enum tSlot : int16_t { kList = 0, kTitle = 1 };
    static constexpr int16_t kSlotCount = 2;

    explicit tMapDatumPage(const tWindowArgs& args);
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void CreateControls() override;
    void InitControls() override;
    void Close() override;

private:
    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tCoordinateSettings mSettings;
};
