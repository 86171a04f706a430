// "Display Route Data": the dialog in which the user chooses the leg data shown under a
// route's point list (settings record 45). Built by the Edit Route page; the choice is stored
// when the dialog closes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"

class tDisplayRouteDataPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2043};
    enum tSlot : int16_t { kChoices = 0, kTitle = 1 };
    static constexpr int16_t kSlotCount = 2;

    explicit tDisplayRouteDataPage(const tRefPtr<tWindow>& parent);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void Close() override;
    void OnFieldEnter(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;

private:
    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
};
