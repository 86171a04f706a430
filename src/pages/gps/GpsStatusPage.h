// The GPS status page: the twelve receiver channels (satellite, elevation, azimuth, tracking,
// signal), the fix state, the estimated position error and the receiver's identification text,
// refreshed with every satellite update. WAYPOINT switches the receiver pass-through to a PC on
// port 1; the flag lasts for the program's run. The satellite page opens it; Down's release
// closes it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/settings/BaseSettings.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tColumnList;

class tGpsStatusPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2031};
    enum tSlot : int16_t {
        kChannels = 0,
        kTitle = 1,
        kFixState = 2,
        kFixCaption = 3,
        kError = 4,
        kErrorCaption = 5,
        kVersion = 6,
        kSpare = 7,
    };
    static constexpr int16_t kSlotCount = 8;
    static constexpr int32_t kSatelliteEvent = 9;
    static constexpr int16_t kPassThroughPort = 1;

    explicit tGpsStatusPage(const tWindowArgs& args);
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    // The receiver pass-through flag of the program's run.
    static bool PassThrough();
    static void SetPassThroughFlag(bool on);
    // The error text's number: "---" at 0 and above 9999.49, one decimal up to 99.9.
    static tString ErrorNumberText(double error);

    void OnDownKey(bool pressed) override;
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnZoomInKey(bool pressed) override;
    void OnZoomOutKey(bool pressed) override;
    void OnWaypointKey(bool pressed) override;
    void CreateControls() override;
    void InitControls() override;
    void Paint() override;
    void OnEvent(int32_t event) override;

    tColumnList* Channels() const;

private:
    void _Refresh();
    void _TogglePassThrough();

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    int32_t mUnits[kUnitChoices] = {};
};
