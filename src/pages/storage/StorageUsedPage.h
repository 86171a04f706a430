// "Check Free Storage": a small popup with a bar between "Empty" and "Full" showing how much of
// the unit's data store is in use, read once when it opens. Nothing takes the focus; EXIT
// closes it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tStorageUsedPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 18};
    enum tSlot : int16_t { kTitle = 0, kBar = 1, kEmpty = 2, kFull = 3 };
    static constexpr int16_t kSlotCount = 4;

    explicit tStorageUsedPage(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    static tRefPtr<tWindow> Make(const tWindowArgs& args);

    void CreateControls() override;
    void InitControls() override;

    int16_t Percent() const;

private:
    std::unique_ptr<tControl> mControlArray[kSlotCount];
    tFocusNeighbours mNeighbourArray[kSlotCount];
};
