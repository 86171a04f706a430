// "Map Orientation": the direction the current map window faces (record 30, to both map
// windows while they are linked). Opened while the compass screen is shown, the same page
// chooses the compass orientation (record 101) as "Compass Orientation". Every change is stored
// at once; Up and Down choose as they move the focus.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kernel/memory/RefPtr.h"
#include "plotter/view/MapWindowSettings.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tMapOrientationPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2017};
    enum tSlot : int16_t {
        kNorthUp = 0,
        kTrackUp = 1,
        kCourseUp = 2,  // "Bearing Up" in compass mode
        kHeadingUp = 3,
        kTitle = 4,
    };
    static constexpr int16_t kSlotCount = 5;

    explicit tMapOrientationPage(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    static tRefPtr<tWindow> Make(const tWindowArgs& args);

    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnControlChanged(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;

    bool CompassMode() const { return mCompassMode; }
    // The slot whose button is on; -1 when none is.
    int16_t Chosen() const;

private:
    void _InitMapMode();
    void _InitCompassMode();
    void _Choose(int16_t slot);

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    int16_t mMapWindow = 0;
    tMapWindowSettings mSettings;
    bool mCompassMode = false;
};
