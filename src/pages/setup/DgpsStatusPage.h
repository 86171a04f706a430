// "DGPS Status": the beacon receiver's state, station, signal and corrections as the navigation
// monitor last heard them, read afresh at every paint (the page repaints on each receiver
// status event). Opened from the menu or as a child of the Configure DGPS page.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tDgpsStatusPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2028};
    enum tSlot : int16_t {
        kTitle = 0,
        kFrequency = 1,
        kSnr = 2,
        kStrength = 3,
        kKhz = 4,
        kBitRate = 5,
        kBps = 6,
        kDb = 7,
        kAge = 8,
        kSec = 9,
        kId = 10,
    };
    static constexpr int16_t kSlotCount = 11;

    explicit tDgpsStatusPage(const tWindowArgs& args);
    explicit tDgpsStatusPage(const tRefPtr<tWindow>& parent);
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void CreateControls() override;
    void InitControls() override;
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;
    void OnEvent(int32_t event) override;
    void Paint() override;

    // The shown text of a slot.
    tString Shown(int16_t slot) const;
    // Fills the fields and the title from the monitor's beacon status (Paint does this first).
    void ShowStatus();

private:
    void _Arrow(bool pressed);

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
};
