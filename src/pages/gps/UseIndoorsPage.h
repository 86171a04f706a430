// "Use Indoors?": the navigation monitor opens it when the receiver finds no satellites; it
// offers to stop the receiver's search to save power. Either answer closes the page.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tUseIndoorsPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2058};
    enum tSlot : int16_t {
        kStopSearching = 0,
        kContinueSearch = 1,
        kTitle = 2,
        kQuestion = 3,
    };
    static constexpr int16_t kSlotCount = 4;

    explicit tUseIndoorsPage(const tWindowArgs& args);
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void OnButtonPressed(int16_t slot) override;
    void CreateControls() override;

private:
    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
};
