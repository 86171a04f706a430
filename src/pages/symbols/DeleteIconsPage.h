// "Delete My Icons": deletes the user's icons all at once, all icons of one symbol picked in
// the Select Symbol dialog, or one by one on the map (the map page's delete-icon mode).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tDeleteIconsPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2018};
    enum tSlot : int16_t { kDeleteAll = 0, kDeleteBySymbol = 1, kDeleteFromMap = 2, kTitle = 3 };
    static constexpr int16_t kSlotCount = 4;

    explicit tDeleteIconsPage(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    // The window factory's constructor.
    static tRefPtr<tWindow> Make(const tWindowArgs& args);

    void CreateControls() override;
    void InitControls() override;
    void OnButtonPressed(int16_t slot) override;
    void OnMessageBoxAnswer(int16_t answer) override;

    // Deletes every icon of the symbol, closes the page and shows the notice.
    void DeleteBySymbol(int32_t symbol);

private:
    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    uint16_t mMapWindow = 0;
};
